#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

class StyledText;

namespace generatorMessageMetrics {
inline constexpr int iconSize = 48;
inline constexpr int gap = 12;
inline constexpr int padding = 32;
inline constexpr double textSize = 15;
}  // namespace generatorMessageMetrics

// A message in place of the generator: a cloud-off icon above the centred text, centred on the page.
class GeneratorMessage : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorMessage(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    StyledText* text_ = nullptr;
};

}  // namespace vrex
