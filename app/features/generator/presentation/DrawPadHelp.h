#pragma once

#include "core/theme/AppColors.h"

#include <QWidget>

namespace vrex {

class StyledText;

namespace drawPadHelpLook {
// The box's fill and icon: drawPadHelpColours of the theme.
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
