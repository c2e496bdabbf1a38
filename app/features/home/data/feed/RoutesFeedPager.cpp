/*
 * Loads a feed of routes page by page and paces the retries after failures. requestMore() decides
 * whether to load now, wait on a timer or do nothing; Impl::load() fetches a page and leaves its
 * result in the state through append() or failed(). The state is shared with coroutines and timers
 * that may outlast the pager, so they hold the Impl and look at its owner before they touch
 * anything after a wait. The loading flag keeps two requests from fetching the same page.
 */
#include "features/home/data/feed/RoutesFeedPager.h"

#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"

#include <algorithm>
#include <utility>

namespace vrex {

namespace routesFeedPacing {
constexpr std::chrono::milliseconds firstPause{2000};
constexpr std::chrono::milliseconds longestPause{60000};
}  // namespace routesFeedPacing

struct RoutesFeedPager::Impl : std::enable_shared_from_this<RoutesFeedPager::Impl> {
    firestore::Firestore database;
    QString viewerUid;
    State state;
    RoutesFeedPager* owner = nullptr;  // none once the pager is gone
    int failuresInARow = 0;
    int failureSerial = 0;
    std::int64_t nextTryAtMs = 0;  // monotonic; requestMore waits until then after failures
    clock::TimerHandle retry;

    void changed()
    {
        if (owner) owner->notifyListeners();
    }

    firestore::Query pageQuery() const
    {
        firestore::Query query =
            database.collectionGroup(QStringLiteral("routes")).orderBy(QStringLiteral("createdAt"), true).limit(pageSize);
        // The last document held is the cursor for the next page; with none held the query asks
        // for the first page.
        if (!state.docs.empty()) query = query.startAfter(state.docs.back());
        return query;
    }

    void append(const firestore::QuerySnapshot& page)
    {
        const auto& docs = page.docs();
        state.docs.insert(state.docs.end(), docs.begin(), docs.end());
        // Only a full page suggests that more follow. With 23 routes the third page brings 3 and
        // ends the feed; with exactly 20 a third, empty page is needed to find the end.
        state.hasMore = static_cast<int>(docs.size()) == pageSize;
        state.loaded = true;
    }

    // Rethrows the stored error only to sort it by type, then records it and sets the pause.
    // loaded becomes true here too, so a failed first page also counts as an answer.
    void failed(std::exception_ptr error)
    {
        Failure failure;
        failure.error = error;
        try {
            std::rethrow_exception(error);
        } catch (const firestore::FirestoreException& exception) {
            failure.note = exception.code() == firestore::ErrorCode::PermissionDenied ? Failure::Note::None
                                                                                       : Failure::Note::WithReason;
        } catch (...) {
            failure.note = Failure::Note::Plain;
        }
        failure.serial = ++failureSerial;
        state.failure = failure;
        state.loaded = true;
        ++failuresInARow;
        // Counted before the pause is worked out: a second failure in a row at 5000 ms gives 5000
        // + 4000 = 9000 as the earliest next try.
        nextTryAtMs = clock::Clock::current().monotonicMs() + RoutesFeedPager::retryPause(failuresInARow).count();
    }

    static QCoro::Task<void> load(std::shared_ptr<Impl> self)
    {
        if (!self->owner || self->state.loading || !self->state.hasMore || self->viewerUid.isEmpty()) co_return;
        // Set before the first wait, so a call that comes in while this one is suspended turns
        // back at the check above.
        self->state.loading = true;
        self->changed();
        // This flag and the query are fixed before the cached page is appended. Built afterwards,
        // the query would start behind the cached routes, and the server would send the second
        // page in place of the first.
        const bool first = self->state.docs.empty();
        const firestore::Query query = self->pageQuery();
        std::exception_ptr error;
        try {
            if (first) {
                try {
                    firestore::GetOptions cacheOnly;
                    cacheOnly.source = firestore::Source::Cache;
                    const firestore::QuerySnapshot cached = co_await query.get(cacheOnly);
                    // The owner is checked again after each wait, as the pager may have gone in
                    // the meantime.
                    if (self->owner && !cached.docs().empty() && !self->state.loaded) {
                        self->append(cached);
                        self->changed();
                    }
                } catch (...) {
                    // The cache may hold nothing yet; the server answers next.
                }
            }
            const firestore::QuerySnapshot page = co_await query.get();
            if (self->owner) {
                if (first) self->state.docs.clear();  // the cached page gives way to the server's
                self->append(page);
                self->state.failure.reset();
                self->failuresInARow = 0;
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (!self->owner) co_return;
        // The failure and its pause are recorded before loading is cleared and listeners are told,
        // so a listener that calls requestMore() at once already meets the pause.
        if (error) self->failed(error);
        self->state.loading = false;
        self->changed();
    }
};

RoutesFeedPager::RoutesFeedPager(firestore::Firestore database, QString viewerUid) : impl_(std::make_shared<Impl>())
{
    impl_->database = std::move(database);
    impl_->viewerUid = std::move(viewerUid);
    impl_->owner = this;
}

RoutesFeedPager::~RoutesFeedPager()
{
    impl_->owner = nullptr;
    impl_->retry.cancel();
}

const RoutesFeedPager::State& RoutesFeedPager::state() const
{
    return impl_->state;
}

QCoro::Task<void> RoutesFeedPager::loadMore()
{
    return Impl::load(impl_);
}

void RoutesFeedPager::requestMore()
{
    const State& state = impl_->state;
    // An active retry already stands for this request, so the repeated calls of a list being
    // rebuilt do not stack up timers.
    if (state.loading || !state.hasMore || impl_->retry.isActive()) return;
    const std::int64_t wait = impl_->nextTryAtMs - clock::Clock::current().monotonicMs();
    if (impl_->failuresInARow == 0 || wait <= 0) {
        Impl::load(impl_);  // runs on by itself; the state tells how it went
        return;
    }
    // Weak, so a waiting retry does not keep the Impl alive; the destructor cancels the timer as
    // well.
    const std::weak_ptr<Impl> weak = impl_;
    impl_->retry = clock::Clock::current().singleShot(std::chrono::milliseconds(wait), [weak] {
        if (const auto impl = weak.lock()) Impl::load(impl);
    });
}

std::chrono::milliseconds RoutesFeedPager::retryPause(int failuresInARow)
{
    if (failuresInARow <= 0) return std::chrono::milliseconds(0);
    std::chrono::milliseconds pause = routesFeedPacing::firstPause;
    // Doubles once per failure after the first: 1 gives 2 s, 2 gives 4 s, 5 gives 32 s, and 6
    // reaches 64 s, which is cut to 60 s below. Stopping at the longest pause also keeps a long
    // row of failures from overflowing the value.
    for (int i = 1; i < failuresInARow && pause < routesFeedPacing::longestPause; ++i) pause *= 2;
    return std::min(pause, routesFeedPacing::longestPause);
}

bool RoutesFeedPager::retryWaiting() const
{
    return impl_->retry.isActive();
}

}  // namespace vrex
