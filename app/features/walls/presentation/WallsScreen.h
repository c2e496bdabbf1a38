#pragma once

// The walls tab (/walls): every wall and outdoor area the user may see as cards, with running
// competitions above and scheduled ones below, sponsored cards among the indoor walls, a search
// field that filters at every keystroke, the floating indoor/outdoor switch, pull (or F5) to
// reload, and for administrators a delete button with four confirmations. Only the cards in view
// and a prepared margin are widgets: they are made and reused as the list scrolls.
#include "core/analytics/Analytics.h"
#include "core/walls/WallEntity.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "core/competitions/CompetitionsProviders.h"
#include "core/competitions/widgets/PinnedCompCard.h"
#include "core/sponsored/SponsoredSelection.h"
#include "features/walls/presentation/WallCard.h"
#include "features/walls/presentation/WallsListModel.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::router {
struct RouteState;
}
namespace vrex::providers {
class Consumer;
class WidgetRef;
}  // namespace vrex::providers

namespace vrex {

class FrostedAppBar;
class HitArea;
class VrexSearchField;
class WallCard;
class WallsSidePill;

namespace wallsScreenMetrics {
inline constexpr int searchTextSize = 16;
inline constexpr int sidePillBottom = 14;
inline constexpr int actionSize = 48;
inline constexpr int actionIconSize = 24;
inline constexpr int pullThreshold = 80;
inline constexpr double indicatorStroke = 2.5;
inline constexpr int indicatorSize = 28;
inline constexpr std::chrono::milliseconds indicatorTurn{1000};  // one turn of the arc while reloading
inline constexpr std::chrono::seconds refreshLimit{8};
inline constexpr int errorIconSize = 48;
}  // namespace wallsScreenMetrics

// The virtualised list of the walls: scrolling up past the top (wheel, touchpad) pulls it down, and
// a pull beyond the threshold asks for a refresh.
class WallsPullList : public VirtualizedList {
    Q_OBJECT
public:
    explicit WallsPullList(QWidget* parent = nullptr);
    std::function<void()> onPulled;
    std::function<void()> onScrolled;
    int pull() const { return pull_; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int pull_ = 0;
};

class WallsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Showing { skeleton, error, list };
    struct Options {
        // Where events go; none: the process's analytics.
        std::function<void(const QString& name, EventDetails details)> track;
    };

    explicit WallsScreen(Options options, QWidget* parent = nullptr);
    explicit WallsScreen(QWidget* parent = nullptr) : WallsScreen(Options{}, parent) {}
    ~WallsScreen() override;

    Showing showing() const { return showing_; }
    const QString& query() const { return query_; }
    const WallsSections& sections() const { return sections_; }
    const WallsListLayout& layout() const { return layout_; }
    VrexSearchField* searchField() const { return field_; }
    FrostedAppBar* appBar() const { return appBar_; }
    WallsPullList* list() const { return list_; }
    WallsSidePill* sidePill() const { return pill_; }
    QWidget* errorView() const { return error_view_; }
    std::vector<HitArea*> actions() const { return actions_; }
    bool isRefreshing() const { return refreshing_; }

    // The widgets made now for items of the list, in list order.
    std::vector<QWidget*> itemWidgets() const { return list_->itemWidgets(); }
    std::vector<WallCard*> cards() const;
    WallCard* cardOf(const QString& wallId) const;
    // How many item widgets were made in all (reused ones count once).
    int widgetsMade() const { return made_; }

    // Reloads the walls and competitions (as a pull does); stops when both answered or after 8 s.
    void refresh();
    // Runs the delete flow of a wall (administrators).
    QCoro::Task<> deleteWall(WallEntity wall);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build(providers::WidgetRef& ref);
    void fieldChanged(const QString& text);
    void recompute();
    void relayout();
    VirtualizedList::Delegate listDelegate();
    QWidget* makeItem(const WallsListItem& item, QWidget* spare);
    void updateCard(WallCard* card, const WallEntity& wall, int width);
    WallCardData cardDataOf(const WallEntity& wall, int width);
    void findRequested();
    void finishRefresh();
    QString idOf(const WallsListItem& item) const;
    const WallEntity* wallOf(const WallsListItem& item) const;
    double textScale() const;

    Options options_;
    QString query_;
    Showing showing_ = Showing::skeleton;
    // The provider's own list, shared rather than copied.
    std::shared_ptr<const WallList> walls_;
    std::exception_ptr error_;
    WallsSide side_ = WallsSide::indoor;
    std::vector<CompetitionEntity> running_;
    std::vector<CompetitionEntity> scheduled_;
    SponsoredListPlan plan_;
    // Measured heights of the ad entries' cards in one column, by campaign id and width (for plan_).
    std::map<std::pair<QString, int>, int> adHeights_;
    std::optional<QString> uid_;
    bool admin_ = false;
    WallsSections sections_;
    std::vector<Mixed> tiles_;
    WallsListLayout layout_;

    int made_ = 0;
    // A placing made or filled a card (whose favourite is then watched).
    bool newCards_ = false;

    bool refreshing_ = false;
    bool wallsReloading_ = false;
    bool compsReloading_ = false;
    clock::TimerHandle refreshTimer_;

    FrostedAppBar* appBar_ = nullptr;
    QWidget* titleBox_ = nullptr;
    VrexSearchField* field_ = nullptr;
    std::vector<HitArea*> actions_;
    WallsPullList* list_ = nullptr;
    QWidget* skeleton_ = nullptr;
    QWidget* error_view_ = nullptr;
    QWidget* indicator_ = nullptr;
    WallsSidePill* pill_ = nullptr;
    providers::Consumer* consumer_ = nullptr;
    ListenerHandle findListener_;
};

QWidget* makeWallsScreen(const router::RouteState& state);

}  // namespace vrex
