#include "features/competitions/presentation/gate/CompGateScreens.h"

#include "features/competitions/presentation/gate/CompGateScreen.h"
#include "features/competitions/presentation/gate/CompJoinLinkScreen.h"
#include "platform/router/RouteState.h"

namespace vrex {

void registerCompetitionGateScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("CompGateScreen"), [](const router::RouteState& state) -> QWidget* {
        // The route gives no password: only the join link fills one in and joins by itself.
        return new CompGateScreen(state.param(QStringLiteral("compId")));
    });
    screens.registerScreen(QStringLiteral("CompJoinLinkScreen"), [](const router::RouteState& state) -> QWidget* {
        return new CompJoinLinkScreen(state.param(QStringLiteral("token")));
    });
}

}  // namespace vrex
