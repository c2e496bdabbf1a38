#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Snapshots.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// The newest routes of every wall ("routes" collection group by "createdAt", newest first), page by
// page: the first page shows from the local cache and is then replaced by the server's, later pages
// are appended. One page request runs at a time. What the screen shows is `state()`; listeners hear
// every change. Loaded routes live in memory only. Work still running when the pager goes is
// dropped on arrival.
class RoutesFeedPager : public ChangeNotifier {
public:
    static constexpr int pageSize = 10;

    // A failed page as the screen tells it: with the error's own text, or the plain "couldn't be
    // loaded" note. A refused read ("permission-denied") tells nothing.
    struct Failure {
        enum class Note { WithReason, Plain, None };
        Note note = Note::Plain;
        std::exception_ptr error;
        // Counts failures, so a screen shows each note once.
        int serial = 0;
    };

    struct State {
        std::vector<firestore::DocumentSnapshot> docs;
        bool loading = false;
        bool hasMore = true;
        bool loaded = false;
        std::optional<Failure> failure;
    };

    // viewerUid: the signed-in user's; empty when nobody is signed in (nothing loads then).
    RoutesFeedPager(firestore::Firestore database, QString viewerUid);
    ~RoutesFeedPager() override;

    const State& state() const;

    // Loads the next page; returns at once while a page loads, when no more pages exist or when
    // nobody is signed in.
    QCoro::Task<void> loadMore();

    // For the full list's end row, which asks on every build while more pages are expected: loads
    // the next page now, or, after failures, once their pause is over (2 s, doubling up to 1 min),
    // on the app's clock. Asking again while a retry waits changes nothing.
    void requestMore();
    // The pause before the next retry after that many failures in a row.
    static std::chrono::milliseconds retryPause(int failuresInARow);
    // Whether a paced retry waits on the clock.
    bool retryWaiting() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace vrex
