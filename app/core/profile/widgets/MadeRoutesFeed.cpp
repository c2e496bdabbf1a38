/*
 * Keeps one subscription to a climber's made routes and passes each change on through a callback.
 * The outdoor gate and restart() both go through remake(), which drops the old stream and its
 * results before listening to a new one.
 */
#include "core/profile/widgets/MadeRoutesFeed.h"

#include "core/routes/RouteProviders.h"
#include "core/walls/OutdoorAccess.h"
#include "platform/providers/WidgetRef.h"

#include <QWidget>

namespace vrex::profile {

MadeRoutesFeed::MadeRoutesFeed(QWidget* owner, QString uid, int limit, std::function<void()> changed)
    : QObject(owner), owner_(owner), uid_(std::move(uid)), limit_(limit), changed_(std::move(changed))
{
    if (uid_.isEmpty()) return;
    providers::watch(owner_, outdoorAllowedProvider, [this](bool allowed) {
        // The optional starts empty and an empty optional differs from false as well as true, so
        // the first value always makes a stream.
        if (streamOutdoor_ != allowed) remake(allowed);
    });
}

void MadeRoutesFeed::restart()
{
    if (!uid_.isEmpty()) remake(streamOutdoor_.value_or(false));
}

void MadeRoutesFeed::remake(bool outdoor)
{
    streamOutdoor_ = outdoor;
    ++streamsMade_;
    // Cancelled before the state is cleared, so the old stream cannot put its list back.
    subscription_.cancel();
    routes_.reset();
    error_ = nullptr;
    subscription_ = providers::read(owner_, routeRepositoryProvider)
                        ->watchMadeRoutes(uid_, limit_, outdoor)
                        .listen(
                            [this](const std::vector<firestore::DocumentSnapshot>& routes) {
                                routes_ = routes;
                                error_ = nullptr;
                                if (changed_) changed_();
                            },
                            [this](std::exception_ptr error) {
                                // The last list stays in place, so the owner can have both routes
                                // and an error.
                                error_ = error;
                                if (changed_) changed_();
                            });
    if (changed_) changed_();
}

}  // namespace vrex::profile
