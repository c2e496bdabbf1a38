#include "core/platform/mac/frame/StandInShellNav.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/router/AppRouter.h"
#include "core/account/AccountProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

namespace vrex {

namespace {
constexpr int kHomeTab = 0;
}  // namespace

std::optional<ShellNavState> ShellNavNotifier::build()
{
    const std::shared_ptr<router::Router> router = ref().watch(routerProvider);
    routerListener_.remove();
    if (!router) return std::nullopt;
    // The notifier lives as long as this build; the router's notifications after that are dropped.
    std::weak_ptr<NotifierBase> weak = weak_from_this();
    routerListener_ = router->addListener([weak] {
        if (auto self = std::static_pointer_cast<ShellNavNotifier>(weak.lock()); self && self->mounted()) self->follow();
    });
    ref().onDispose([weak] {
        if (auto self = std::static_pointer_cast<ShellNavNotifier>(weak.lock())) self->routerListener_.remove();
    });
    shownBranch_ = router->currentBranch();
    return stateFor(shownBranch_);
}

void ShellNavNotifier::follow()
{
    const std::shared_ptr<router::Router> router = ref().read(routerProvider);
    const int branch = router ? router->currentBranch() : -1;
    // Published only when the tab (or whether the shell is shown) changes, as the shell does.
    if (branch == shownBranch_) return;
    shownBranch_ = branch;
    setState(stateFor(branch));
}

std::optional<ShellNavState> ShellNavNotifier::stateFor(int branch)
{
    if (branch < 0) return std::nullopt;
    std::weak_ptr<NotifierBase> weak = weak_from_this();
    ShellNavState state;
    state.currentIndex = branch;
    state.tapTab = [weak](int index) {
        auto self = std::static_pointer_cast<ShellNavNotifier>(weak.lock());
        if (!self || !self->mounted()) return;
        const std::shared_ptr<router::Router> router = self->ref().read(routerProvider);
        if (!router || router->currentBranch() < 0) return;
        if (index == kHomeTab) {
            self->ref().read(homeRefreshTickProvider.notifier())->update([](int tick) { return tick + 1; });
        }
        // A tap on the current tab goes back to its first page.
        router->goBranch(index, index == router->currentBranch());
    };
    return state;
}

void openCompetitionPanel(QWidget* context)
{
    if (!context) return;
    // The session's router: the side bar that asks sits beside the routed pages, not inside them.
    const std::shared_ptr<router::Router> router = providers::read(context, routerProvider);
    if (!router) return;
    const bool organiser = providers::read(context, isOrganizerProvider);
    const auto competitions = providers::read(context, coAuthoredCompetitionsProvider);
    const QStringList* coAuthored = competitions.valueOrNull();
    if (organiser || (coAuthored && !coAuthored->isEmpty())) {
        router->push(QStringLiteral("/comp-panel"));
        return;
    }
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(context);
    InfoDialogOptions sheet;
    sheet.title = l->compAccessTitle();
    sheet.paragraphs = {l->compAccessIntro(), l->compAccessFacts()};
    runUnawaited(showInfoDialog(std::move(sheet)));
}

}  // namespace vrex
