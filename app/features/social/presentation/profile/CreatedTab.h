#pragma once

#include "core/walls/ClimbScope.h"
#include "core/social/shield/ContentShield.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Snapshots.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex::profile {
class FilteredCreatedList;
class MadeRoutesFeed;
}

namespace vrex::userProfile {

namespace createdTabMetrics {
inline constexpr int topGap = 12;
inline constexpr int bottomGap = 100;
inline constexpr int madeRoutesLimit = 50;
}  // namespace createdTabMetrics

// The routes the user created or co-authors. One stream of them (at most 50, outdoor problems
// included when outdoor content is allowed) is kept and made again only when outdoor access
// changes; a change of the climb scope or of the shield only filters again (the list, with what was
// typed and its sort, stays while it shows). The loader until the first list; then the scope bar
// over the searchable route cards, or userNoCreated when none is left.
class CreatedTab : public QWidget {
    Q_OBJECT
public:
    explicit CreatedTab(QString userId, QWidget* parent = nullptr);

    // The documents listed now (after filtering); none while waiting.
    std::optional<std::vector<firestore::DocumentSnapshot>> listed() const;
    // How many streams were made so far, and the outdoor access the current one was made for.
    int streamsMade() const;
    std::optional<bool> streamOutdoor() const;

private:
    void rebuild();

    QString userId_;
    QVBoxLayout* layout_;
    profile::MadeRoutesFeed* feed_ = nullptr;
    ClimbScope scope_ = ClimbScope::all;
    ContentShield shield_;
    int side_ = 16;
    QPointer<profile::FilteredCreatedList> list_;
    int listSide_ = -1;
};

}  // namespace vrex::userProfile
