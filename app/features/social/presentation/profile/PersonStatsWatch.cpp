/*
 * Turns two session settings and a stream into one State that is handed to the view. Either
 * setting calls relisten(), which drops the old subscription, reports waiting and subscribes again
 * with the current values; lists and errors then arrive through the same callback.
 */
#include "features/social/presentation/profile/PersonStatsWatch.h"

#include "core/walls/OutdoorAccess.h"
#include "platform/providers/WidgetRef.h"

namespace vrex::userProfile {

PersonStatsWatch::PersonStatsWatch(QWidget* view, QString userId, bool sentOnly, std::function<void(const State&)> onState)
    : QObject(view), view_(view), userId_(std::move(userId)), sentOnly_(sentOnly), onState_(std::move(onState))
{
    providers::watch(view_, outdoorAllowedProvider, [this](bool allowed) {
        // The first answer has to get through even when it equals the member's default, or
        // listening would not start. Once started, an unchanged value is ignored.
        if (started_ && allowed == outdoorAllowed_) return;
        outdoorAllowed_ = allowed;
        relisten();
    });
    providers::watch(view_, effectiveClimbScopeProvider, [this](ClimbScope scope) {
        if (started_ && scope == scope_) return;
        scope_ = scope;
        relisten();
    });
}

void PersonStatsWatch::relisten()
{
    started_ = true;
    ++listens_;
    // Cancelling before the reset keeps a late result of the old settings from replacing the
    // waiting state.
    subscription_.cancel();
    state_ = State{};
    onState_(state_);
    subscription_ = personStatMaps(userId_, outdoorAllowed_, scope_, sentOnly_)
                        .listen(
                            [this](const std::vector<firestore::ValueMap>& maps) {
                                state_ = State{maps, nullptr};
                                onState_(state_);
                            },
                            [this](std::exception_ptr error) {
                                state_ = State{std::nullopt, error};
                                onState_(state_);
                            });
}

}  // namespace vrex::userProfile
