#pragma once

// A tappable card of the deletion sheet: a 40 × 40 rounded square tinted with the colour at 10 %
// holding the 20-point icon, the label in semibold type in that colour, and a chevron at the end.
// Without a colour the square is the brand blue and the label the primary text colour. A click,
// Enter or Space runs the action (it opens no page, so the tap guard stays out of it).
#include "core/theme/AppTheme.h"
#include "core/widgets/Icons.h"

#include <QWidget>

#include <functional>

namespace vrex {

class StyledText;
class VrexCard;

namespace actionTileMetrics {
inline constexpr int badgeSize = 40;
inline constexpr double badgeRadius = 12;
inline constexpr double badgeOpacity = 0.10;
inline constexpr int iconSize = 20;
inline constexpr int padding = 14;
inline constexpr int gap = 14;
inline constexpr double labelSize = 15;
inline constexpr int labelWeight = 600;
inline constexpr int chevronSize = 22;
inline constexpr double radius = 16;
}  // namespace actionTileMetrics

class ActionTile : public QWidget {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;

    ActionTile(Glyph icon, std::function<void()> action, ColourOf colour = {}, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    VrexCard* card() const { return card_; }
    StyledText* labelText() const { return label_; }

private:
    VrexCard* card_ = nullptr;
    StyledText* label_ = nullptr;
};

}  // namespace vrex
