#pragma once

// The edit page's visibility card, shown while the route is hidden to its author or in the
// administrator mode: the amber crossed-out eye, "Visible to everyone", the text of why it is
// hidden and a switch that is off. Turning the switch on asks "Publish the route?" and publishes
// (publishHiddenRoute); the switch is disabled while that runs and while the wall itself is hidden,
// whose text then says the route goes public with the wall.
//
// The host shows the card only while the route is hidden, tells it whether the wall is hidden
// (from the wall it reads anyway) and removes it when `onPublished` reports a published route.
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class ToggleSwitch;
class StyledText;
class IconView;
class VrexCard;

namespace routeVisibilityCardMetrics {
inline constexpr QMargins padding{16, 12, 12, 12};
inline constexpr int iconSize = 24;
inline constexpr int gap = 14;
inline constexpr int textGap = 2;
inline constexpr double titleSize = 15;
inline constexpr int titleWeight = 700;
inline constexpr double textSize = 13;
inline constexpr double textLineHeight = 1.35;
}  // namespace routeVisibilityCardMetrics

struct RouteVisibilityCardOptions {
    QString wallId;
    QString routeId;
    bool wallHidden = false;
    // The route was published and the page is still there: the host drops the card.
    std::function<void()> onPublished;
};

class RouteVisibilityCard : public QWidget {
    Q_OBJECT
public:
    explicit RouteVisibilityCard(RouteVisibilityCardOptions options, QWidget* parent = nullptr);

    void setWallHidden(bool hidden);
    // A publish runs.
    bool busy() const { return busy_; }

    ToggleSwitch* toggle() const { return toggle_; }
    StyledText* titleText() const { return title_; }
    StyledText* infoText() const { return info_; }
    VrexCard* card() const { return card_; }

    // As high as its texts wrap at the width (the row's box layout alone misjudges the wrapped text).
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void refresh();
    void publish();

    RouteVisibilityCardOptions options_;
    bool busy_ = false;
    VrexCard* card_ = nullptr;
    IconView* icon_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* info_ = nullptr;
    ToggleSwitch* toggle_ = nullptr;
};

}  // namespace vrex
