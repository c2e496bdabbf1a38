#pragma once

#include "core/ascents/RouteStat.h"

#include <vector>

#include <QWidget>

namespace vrex {

class StyledText;
class VrexCard;

namespace inProgressTileMetrics {
inline constexpr int padding = 16;
inline constexpr int iconBox = 40;
inline constexpr int icon = 22;
inline constexpr double iconBoxRadius = 12;
inline constexpr double iconBoxTint = 0.12;
inline constexpr int gap = 14;
inline constexpr int pillHeight = 26;
inline constexpr int pillPaddingH = 10;
inline constexpr double pillTextSize = 13;
inline constexpr int chevron = 20;
}  // namespace inProgressTileMetrics

// The overview's card of the routes in progress: the count, and the sheet of them on a tap. At a
// count of 0 it says so and cannot be tapped.
class InProgressTile : public QWidget {
    Q_OBJECT
public:
    InProgressTile(int count, std::vector<RouteStat> inProgress, QWidget* parent = nullptr);

    int count() const { return count_; }
    bool isTappable() const;
    VrexCard* card() const { return card_; }
    QString title() const;
    QString subtitle() const;
    // Opens the sheet (as a tap does); nothing at a count of 0.
    void open();

private:
    int count_;
    std::vector<RouteStat> inProgress_;
    VrexCard* card_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* subtitle_ = nullptr;
};

}  // namespace vrex
