#pragma once

#include "core/widgets/VrexCard.h"
#include "core/widgets/Icons.h"

#include <functional>

namespace vrex {
class StyledText;
}

namespace vrex {

namespace statTileMetrics {
inline const QMargins padding(12, 20, 12, 20);
inline constexpr double radius = 20;
inline constexpr int iconBox = 44;
inline constexpr double iconBoxRadius = 12;
inline constexpr double iconTint = 0.08;
inline constexpr int iconSize = 22;
inline constexpr int iconGap = 8;
inline constexpr int valueWeight = 800;
inline constexpr int labelGap = 2;
inline constexpr double labelSize = 12;
}  // namespace statTileMetrics

// One number of the statistics: a card with the icon on a square tinted in the tile's colour, the
// value in large bold figures and the label below; tappable when given an action.
class StatTile : public VrexCard {
    Q_OBJECT
public:
    StatTile(QString value, QString label, Glyph icon, QColor colour, std::function<void()> onTap = {},
             QWidget* parent = nullptr);

    QString value() const;
    QString label() const;

private:
    StyledText* value_;
    StyledText* label_;
};

}  // namespace vrex
