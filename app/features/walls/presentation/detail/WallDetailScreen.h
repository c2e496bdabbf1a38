#pragma once

#include "core/account/AppUser.h"
#include "core/theme/AppColors.h"
#include "core/walls/WallEntity.h"
#include "core/widgets/CollapsingHeaderPage.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "features/walls/presentation/detail/RouteSearchBar.h"
#include "features/walls/presentation/detail/WallDetailTitleRow.h"
#include "platform/async/ChangeNotifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace vrex {

namespace router {
struct RouteState;
}

class RouteSearchController;

namespace wallDetailScreenMetrics {
inline constexpr int chromeSize = 40;
inline constexpr int chromeIconSize = 20;
inline constexpr double pinAngle = 0.35;
inline constexpr QColor pinnedColour = brand::lightBlue;
// The pin of a signed-out viewer, who cannot pin.
inline constexpr double disabledOpacity = 0.5;
inline constexpr int actionMargin = 16;
inline constexpr int competitionTop = 14;
inline constexpr int endSpace = 100;
inline constexpr int loaderSize = 56;
}  // namespace wallDetailScreenMetrics

// The page of one indoor wall, outdoor area or sector of an area (/walls/:wallId, with `tag` and
// `sector`): the wall from the walls the user may see (allWallsProvider), the climber loader while
// they load, the error under an empty bar, "Wall not found" under an empty bar when the wall is not
// among them. Shown, a page under a collapsing header (the hero and its action row, back to the
// walls, the pin) with the competition label, the route search, the "Routes" row, the route list
// and 100 px of space at the end. The sector is the wall's of that id; an unknown one shows the
// whole area. Every scroll notification of the page goes to its search controller, and the menu's
// Find opens the search while the page is on top of its navigator.
class WallDetailScreen : public QWidget {
    Q_OBJECT
public:
    enum class Showing { loading, error, notFound, wall };

    WallDetailScreen(QString wallId, std::optional<QString> initialTag = std::nullopt,
                     std::optional<QString> sectorId = std::nullopt, QWidget* parent = nullptr);
    ~WallDetailScreen() override;

    // The page of the router's wall location: the wall id of the path, the tag of the query (else a
    // text handed over with the navigation) and the sector of the query.
    static WallDetailScreen* fromRoute(const router::RouteState& state);

    Showing showing() const { return showing_; }
    const QString& wallId() const { return wallId_; }
    RouteSearchController* search() const { return search_; }
    // The wall and sector shown (with data only).
    const std::optional<WallEntity>& wall() const { return wall_; }
    const std::optional<WallSector>& sector() const { return sector_; }
    QString heroKey() const;

    CollapsingHeaderPage* page() const { return page_; }
    HitArea* backButton() const { return back_; }
    HitArea* pinButton() const { return pin_; }
    IconView* pinIcon() const { return pinIcon_; }
    QWidget* hero() const { return hero_; }
    QWidget* actionRow() const { return actions_; }
    QWidget* competitionSection() const { return competition_; }
    RouteSearchBar* searchBar() const { return searchBar_; }
    WallDetailTitleRow* titleRow() const { return titleRow_; }
    QWidget* routeList() const { return list_; }
    int heroRightInset() const { return heroInset_; }
    double sidePadding() const { return side_; }
    int columns() const;

    // Leaves a sector page for its area: back to the area page it came from, else replaced by it.
    void backToArea(const QString& areaId);
    // The menu's Find: opens the search while the page is on top.
    void findRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class HeroStack;

    void present(QWidget* view, Showing showing);
    void showLoading();
    void showError(std::exception_ptr error);
    void showNotFound();
    void showWall(const WallEntity& wall, const std::optional<AppUser>& user, bool favorite);
    void buildPage();
    void showHeader(const WallEntity& wall, const std::optional<WallSector>& sector);
    void showCompetition(const WallEntity& wall);
    void showList(const WallEntity& wall, const std::optional<WallSector>& sector);
    void showPin();
    void togglePin();
    void openInfo();
    void openNewRoute();
    void openGenerator();
    void applyWidth();

    QString wallId_;
    std::optional<QString> initialTag_;
    std::optional<QString> sectorId_;
    RouteSearchController* search_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> current_;
    Showing showing_ = Showing::loading;

    std::optional<WallEntity> wall_;
    std::optional<WallSector> sector_;
    std::optional<AppUser> user_;
    bool favorite_ = false;
    int heroInset_ = 0;
    double side_ = 0;

    QPointer<CollapsingHeaderPage> page_;
    QPointer<HitArea> back_;
    QPointer<HitArea> pin_;
    QPointer<IconView> pinIcon_;
    QPointer<HeroStack> heroStack_;
    QPointer<QWidget> hero_;
    QPointer<QWidget> actions_;
    QPointer<QWidget> competition_;
    QVBoxLayout* competitionLayout_ = nullptr;
    // The competition id and wall name shown in the label, none without one.
    std::optional<std::optional<std::pair<QString, QString>>> shownCompetition_;
    QPointer<RouteSearchBar> searchBar_;
    QPointer<WallDetailTitleRow> titleRow_;
    QPointer<QWidget> listSlot_;
    QVBoxLayout* listLayout_ = nullptr;
    QPointer<QWidget> list_;
    // What the header and the list were built from, so a new snapshot rebuilds only what changed.
    std::optional<std::pair<WallEntity, std::optional<WallSector>>> builtHeader_;
    std::optional<std::pair<std::optional<QString>, std::vector<WallSector>>> builtList_;
    ListenerHandle findListener_;
};

}  // namespace vrex
