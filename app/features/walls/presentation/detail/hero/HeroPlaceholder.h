#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

// The hero's picture when there is no photo (and the look of a photo still loading or failed): the
// colour at 10 % with a large terrain icon in the colour. Takes no taps.
class HeroPlaceholder : public QWidget {
    Q_OBJECT
public:
    static constexpr double fillOpacity = 0.10;
    static constexpr int iconSize = 64;

    explicit HeroPlaceholder(QColor colour, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// The placeholder's colour: an outdoor area's tint, else the accent.
QColor heroPlaceholderColour(const QString& wallId, std::optional<double> tint);

}  // namespace vrex
