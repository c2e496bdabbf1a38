#pragma once

#include <QColor>
#include <QWidget>

namespace vrex {

// The opaque cover the session root lays over the window while it swaps sessions: the theme's
// cover colour at the given opacity with the logo in the middle. It takes pointer input while it is
// at least half opaque and lets it through below that; at 0 it is hidden.
class SessionCover : public QWidget {
public:
    explicit SessionCover(QWidget* parent = nullptr);

    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    bool takesInput() const { return opacity_ >= 0.5; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_ = 0;
    QColor colour_;
};

}  // namespace vrex
