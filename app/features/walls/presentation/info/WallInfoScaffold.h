#pragma once

// The wall information page's content for one wall, top to bottom in one scrolling list: the app
// bar, the missing-location banner (creator or administrator mode, only for a wall without a place
// and from no competition), the location card, the address, rock and sectors lines, the climbers
// card, the statistics, the wall plan, the opening hours, the owner's tools, "Edit info", an
// indoor wall's photo buttons, "Report", the author and the creation date. Who sees what follows
// the session live; the page keeps nothing of its own.
#include "core/account/AppUser.h"
#include "core/walls/WallEntity.h"
#include "core/widgets/FittedScrollArea.h"
#include "features/walls/domain/info/WallInfoRules.h"

#include <QMargins>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace vrex {

class ActionButton;
class ClimbersOnWallButton;
class FrostedAppBar;
class KeyTapDetector;
class StyledText;
class VrexSoftButton;
class WallInfoLine;
class WallOpeningHoursCard;
class WallOwnerSection;
class WallStatsSection;

namespace wallInfoScaffoldMetrics {
inline constexpr int backIconSize = 20;
inline constexpr int topPadding = 16;
inline constexpr int bottomPadding = 32;
inline constexpr int itemGap = 14;
inline constexpr int lineGap = 10;
inline constexpr double bannerRadius = 14;
inline constexpr double bannerFillOpacity = 0.10;
inline constexpr QMargins bannerPadding{14, 12, 14, 12};
inline constexpr int bannerIconSize = 22;
inline constexpr int bannerGap = 12;
inline constexpr double bannerTextSize = 14;
inline constexpr double bannerActionSize = 14;
inline constexpr int bannerActionWeight = 700;
inline constexpr int tierBadgeSize = 14;
inline constexpr int planButtonIconSize = 18;
}  // namespace wallInfoScaffoldMetrics

class WallInfoScaffold : public QWidget {
    Q_OBJECT
public:
    explicit WallInfoScaffold(WallEntity wall, QWidget* parent = nullptr);
    ~WallInfoScaffold() override;

    const WallEntity& wall() const { return wall_; }
    // The wall's document changed: the page follows it in place (focus and scroll stay).
    void setWall(const WallEntity& wall);
    FrostedAppBar* appBar() const { return bar_; }
    StyledText* titleText() const { return title_; }
    QScrollArea* scrollArea() const { return scroll_; }
    KeyTapDetector* locationBanner() const { return banner_; }
    QWidget* locationCard() const { return locationCard_; }
    WallInfoLine* addressLine() const { return address_; }
    WallInfoLine* rockLine() const { return rock_; }
    WallInfoLine* sectorsLine() const { return sectors_; }
    ClimbersOnWallButton* climbersButton() const { return climbers_; }
    WallStatsSection* statsSection() const { return stats_; }
    QWidget* planView() const { return plan_; }
    WallOpeningHoursCard* openingHours() const { return openingHours_; }
    WallOwnerSection* ownerSection() const { return owner_; }
    VrexSoftButton* editButton() const { return edit_; }
    QWidget* addPhotosView() const { return addPhotos_; }
    VrexSoftButton* googlePhotosButton() const { return googlePhotos_; }
    VrexSoftButton* reportButton() const { return report_; }
    StyledText* authorText() const { return author_; }
    QWidget* authorBadge() const { return badge_; }
    StyledText* createdText() const { return created_; }

    // Where the page leads.
    void openEditor();
    QCoro::Task<> markOnMap();
    QCoro::Task<> report();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWall(const std::optional<WallEntity>& before);
    void refreshViewer();
    void relabel();
    void showAuthor(const std::optional<AppUser>& user);
    void updateMargins();

    WallEntity wall_;
    std::optional<AppUser> authorRecord_;
    WallInfoViewer viewer_;
    FrostedAppBar* bar_ = nullptr;
    QWidget* back_ = nullptr;
    StyledText* title_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* items_ = nullptr;
    QVBoxLayout* locationSlot_ = nullptr;
    QVBoxLayout* planSlot_ = nullptr;
    QVBoxLayout* hoursSlot_ = nullptr;
    KeyTapDetector* banner_ = nullptr;
    StyledText* bannerText_ = nullptr;
    StyledText* bannerAction_ = nullptr;
    QWidget* locationCard_ = nullptr;
    WallInfoLine* address_ = nullptr;
    WallInfoLine* rock_ = nullptr;
    WallInfoLine* sectors_ = nullptr;
    ClimbersOnWallButton* climbers_ = nullptr;
    WallStatsSection* stats_ = nullptr;
    QWidget* plan_ = nullptr;
    ActionButton* addMap_ = nullptr;
    WallOpeningHoursCard* openingHours_ = nullptr;
    WallOwnerSection* owner_ = nullptr;
    VrexSoftButton* edit_ = nullptr;
    QWidget* addPhotos_ = nullptr;
    VrexSoftButton* googlePhotos_ = nullptr;
    VrexSoftButton* report_ = nullptr;
    QWidget* authorRow_ = nullptr;
    StyledText* author_ = nullptr;
    QWidget* badge_ = nullptr;
    StyledText* created_ = nullptr;
};

}  // namespace vrex
