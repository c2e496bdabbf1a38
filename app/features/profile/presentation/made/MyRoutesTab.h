#pragma once

#include "core/walls/ClimbScope.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Snapshots.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class ClimbScopeBar;
class StyledText;

namespace profile {
class FilteredCreatedList;
class MadeRoutesFeed;
class WallNameReads;
}  // namespace profile

namespace myRoutesTabMetrics {
inline constexpr int routesLimit = 100;
inline constexpr int chipsTop = 12;
inline constexpr int listTop = 16;
inline constexpr int listBottom = 100;
inline constexpr int errorIconSize = 48;
inline constexpr int emptyIconSize = 64;
inline constexpr double emptyIconOpacity = 0.2;
inline constexpr int stateGap = 12;
inline constexpr int statePadding = 24;
}  // namespace myRoutesTabMetrics

// The profile's tab of the routes the user made or co-authors, live, searchable and sortable. One
// stream of them (the newest 100, outdoor problems included while outdoor content is allowed) for
// the tab's life, made again only when outdoor access changes; a change of the climb scope only
// filters again. The loader until the first answer (and while there is no uid), the error of the
// stream until a later answer, else the scope chips over the list, or the empty state: alone when
// the user made nothing, under the chips when the routes lie in another scope.
class MyRoutesTab : public QWidget {
    Q_OBJECT
public:
    explicit MyRoutesTab(QString uid, QWidget* parent = nullptr);
    ~MyRoutesTab() override;

    enum class Showing { loader, error, list, empty, emptyUnderChips };
    Showing showing() const { return showing_; }

    // How many streams were made so far, and the outdoor access the current one was made with.
    int streamsMade() const;
    std::optional<bool> streamOutdoor() const;

    // The list while shown, else nullptr; the scope chips while shown, else nullptr.
    profile::FilteredCreatedList* list() const { return list_; }
    ClimbScopeBar* scopeBar() const { return scopeBar_; }
    // The text of the error or empty state while one is shown.
    QString stateText() const;
    profile::WallNameReads* wallNames() const { return wallNames_; }

private:
    void present();
    void clear();
    void showState(QWidget* state, bool underChips);
    QWidget* makeEmptyState();
    QWidget* makeErrorState();

    QString uid_;
    QVBoxLayout* layout_;
    profile::MadeRoutesFeed* feed_ = nullptr;
    ClimbScope scope_ = ClimbScope::all;
    int side_ = 16;
    Showing showing_ = Showing::loader;
    bool built_ = false;
    profile::FilteredCreatedList* list_ = nullptr;
    ClimbScopeBar* scopeBar_ = nullptr;
    StyledText* stateText_ = nullptr;
    profile::WallNameReads* wallNames_;
};

}  // namespace vrex
