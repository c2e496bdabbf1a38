#pragma once

// The header of one sector's group in a wall's route list grouped by sector: a card in the area's
// tint with the tint bar, the censored name, the route count, a chevron when the sector's page can
// be opened, and the fold button (its arrow turns half round while the group is open, over 150 ms on
// the app's clock). A tap on the card opens the sector when it can, else folds or unfolds.
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

namespace vrex {

class HitArea;
class IconView;
struct AppTheme;
class StyledText;
class VrexCard;

namespace routeSectorHeaderMetrics {
inline const QMargins padding(14, 6, 6, 6);
inline constexpr double radius = 16;
inline constexpr int barWidth = 4;
inline constexpr int barHeight = 22;
inline constexpr double barRadius = 2;
inline constexpr int barGap = 10;
inline constexpr int nameWeight = 800;
inline constexpr int countGap = 8;
inline constexpr double countTextSize = 11;
inline constexpr int countWeight = 700;
inline constexpr double countOpacity = 0.12;
inline constexpr double countRadius = 8;
inline constexpr QMargins countPadding{8, 3, 8, 3};
inline constexpr int chevronSize = 20;
inline constexpr int foldIconSize = 22;
inline constexpr int foldButtonSize = 36;
inline constexpr std::chrono::milliseconds turn{150};
}  // namespace routeSectorHeaderMetrics

struct RouteSectorHeaderData {
    QString name;
    int routeCount = 0;
    bool expanded = false;
    QColor tint;
    // Opens the sector's own page (none: the routes without a known sector).
    std::function<void()> onOpen;
    // Folds or unfolds the group (none while the list holds every group open).
    std::function<void()> onToggle;
};

class RouteSectorHeader : public QWidget {
    Q_OBJECT
public:
    explicit RouteSectorHeader(RouteSectorHeaderData data, QWidget* parent = nullptr);

    // Open or folded: the arrow turns to the new state.
    void setExpanded(bool expanded);
    // The number of routes the group shows now (a search narrows it).
    void setRouteCount(int count);
    // Another fold action (none while the list holds every group open): the button and a tap on
    // the card follow it.
    void setOnToggle(std::function<void()> onToggle);
    bool isExpanded() const { return expanded_; }

    // What a tap on the card does: open, else toggle, else nothing.
    void activate();

    VrexCard* card() const { return card_; }
    StyledText* nameText() const { return name_; }
    QString countText() const;
    // None without an open action.
    IconView* chevron() const { return chevron_; }
    HitArea* foldButton() const { return fold_; }
    // The arrow's turn now: 0 folded … π open.
    double foldAngle() const;

private:
    static std::function<QColor(const AppTheme&)> foldColour(bool canFold);
    void applyToggle();

    RouteSectorHeaderData data_;
    bool expanded_;
    VrexCard* card_ = nullptr;
    StyledText* name_ = nullptr;
    QWidget* count_ = nullptr;
    IconView* chevron_ = nullptr;
    IconView* foldIcon_ = nullptr;
    HitArea* fold_ = nullptr;
    motion::AnimationController turn_{routeSectorHeaderMetrics::turn};
    ListenerHandle turnListener_;
};

}  // namespace vrex
