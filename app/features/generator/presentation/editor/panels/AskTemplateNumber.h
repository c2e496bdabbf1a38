#pragma once

// The template editor's number prompt: a dialog with a text field in metres, shown and read with a
// decimal comma.
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace vrex {

namespace templateNumberMetrics {
inline constexpr int width = 360;
inline constexpr int fieldPaddingH = 16;
inline constexpr int fieldPaddingV = 12;
inline constexpr int suffixGap = 8;
}  // namespace templateNumberMetrics

// The value to one decimal place with a decimal comma: 3.5 as "3,5".
QString templateNumberText(double value);
// The typed text trimmed, every "," read as ".": the number, or none when it is not one.
std::optional<double> parseTemplateNumber(const QString& text);

// A dialog titled `title`, its field prefilled with the value and focused; "OK" and Enter give
// the parsed number (none for text that is not a number), Cancel and Escape none. The caller
// applies its own limits.
QCoro::Task<std::optional<double>> askTemplateNumber(QWidget* context, QString title, double value);

}  // namespace vrex
