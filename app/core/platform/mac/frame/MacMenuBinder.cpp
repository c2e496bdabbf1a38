#include "core/platform/mac/frame/MacMenuBinder.h"

#include "core/localization/Localization.h"
#include "core/platform/mac/MacNative.h"
#include "core/navigation/ShellNav.h"
#include "core/invites/InvitesProviders.h"
#include "core/router/AppRouter.h"
#include "core/theme/ThemeMode.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/dialogs/OpenLinkDialog.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/NavigatorKey.h"

#include <QVBoxLayout>

namespace vrex {

namespace {

// The session's container above the widget, or none (not placed yet, or being taken down).
providers::ProviderContainer* binderContainerOf(const QWidget* widget)
{
    try {
        return &providers::containerOf(widget);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

MacMenuBinder::MacMenuBinder(QWidget* child, MacUpdateChecks checks, QWidget* parent)
    : QWidget(parent), child_(child), checks_(std::make_shared<MacUpdateChecks>(std::move(checks)))
{
    setObjectName(QStringLiteral("MacMenuBinder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);

    // 1. The host's menu commands.
    commands_ = std::make_unique<MacMenuCommands>(environment());
    menuActions_ = MacNative::menuActions().listen([this](const QString& id) { commands_->handle(id); });

    // 2. The minimum-version check, every six hours on the app's clock.
    updateTimer_ = clock::Clock::current().periodic(kUpdateCheckInterval, [this] { periodicCheck(); });

    // 3. The window's appearance follows the theme mode, from the start.
    providers::listen(
        this, themeModeProvider,
        [](ThemeMode mode) {
            MacNative::unawaited(
                MacNative::setAppearance(mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light")));
        },
        providers::ListenOptions{.fireImmediately = true});

    // 4. The dock badge shows the unseen meetups, from the start; no badge below one.
    providers::listen(
        this, unseenInvitesCountProvider,
        [](int count) {
            MacNative::unawaited(
                MacNative::setBadge(count >= 1 ? std::optional<QString>(QString::number(count)) : std::nullopt));
        },
        providers::ListenOptions{.fireImmediately = true});

    // The titles, at once and whenever the language of this place changes.
    localizationScope.watch(this, [this](const Localization&) { syncTitles(); });
}

MacMenuBinder::~MacMenuBinder()
{
    menuActions_.cancel();
    updateTimer_.cancel();
}

void MacMenuBinder::setUpdateChecks(MacUpdateChecks checks)
{
    *checks_ = std::move(checks);
}

MenuCommandEnvironment MacMenuBinder::environment()
{
    MenuCommandEnvironment env;
    QPointer<MacMenuBinder> self = this;
    env.router = [self]() -> router::Router* {
        providers::ProviderContainer* container = self ? binderContainerOf(self) : nullptr;
        return container ? container->read(routerProvider).get() : nullptr;
    };
    env.shell = [self]() -> std::optional<ShellNavState> {
        providers::ProviderContainer* container = self ? binderContainerOf(self) : nullptr;
        return container ? container->read(shellNavProvider) : std::nullopt;
    };
    env.refreshHome = [self] {
        if (providers::ProviderContainer* container = self ? binderContainerOf(self) : nullptr) {
            container->read(homeRefreshTickProvider.notifier())->update([](int tick) { return tick + 1; });
        }
    };
    env.openLinkDialog = [](QWidget* rootContext) { runUnawaited(showOpenLinkDialog(rootContext)); };
    std::weak_ptr<MacUpdateChecks> checks = checks_;
    env.checkUpdates = [checks](QWidget* rootContext) {
        if (auto c = checks.lock(); c && c->checkNow) c->checkNow(rootContext);
    };
    return env;
}

void MacMenuBinder::syncTitles()
{
    // Until the application has placed its language above the binder there is nothing to say: the
    // catalogue's default would show the wrong language for a moment.
    const std::optional<Localization> place = localizationScope.find(this);
    if (!place || !place->catalogue) return;
    titles_.sync(place->locale, *place->catalogue);
}

void MacMenuBinder::periodicCheck()
{
    QWidget* root = router::rootNavigatorKey.currentContext();
    if (!root || !checks_->checkAndPrompt) return;
    providers::ProviderContainer* container = binderContainerOf(this);
    // Only inside the application proper: not on the sign-in and start pages.
    if (!container || !container->read(shellNavProvider)) return;
    checks_->checkAndPrompt(root);
}

}  // namespace vrex
