#pragma once

#include "core/theme/AppColors.h"

#include <QWidget>

namespace vrex {

class StyledText;

namespace drawPadHelpLook {
// A light blue box in the light mode, a deep blue one in the dark mode.
inline constexpr QColor lightFill = argb(0xFFE3F2FD);
inline constexpr QColor darkFill = argb(0xFF16304D);
inline constexpr QColor lightIcon = brand::blue;
inline constexpr QColor darkIcon = argb(0xFF64B5F6);
inline constexpr double radius = 12;
inline constexpr int padding = 12;
inline constexpr int iconSize = 22;
inline constexpr int iconGap = 10;
}  // namespace drawPadHelpLook

// The pad's explanation: a gesture icon beside how to draw a line.
class DrawPadHelp : public QWidget {
    Q_OBJECT
public:
    explicit DrawPadHelp(QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* text_ = nullptr;
};

}  // namespace vrex
