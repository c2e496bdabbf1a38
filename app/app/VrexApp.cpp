#include "app/VrexApp.h"

#include "app/TapBreadcrumbs.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/AppStrings.h"
#include "core/localization/LocaleNotifier.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/network/presence/FirestoreResilienceService.h"
#include "core/platform/mac/frame/MacFrame.h"
#include "core/providers/SignedInUidProvider.h"
#include "core/router/AppRouter.h"
#include "core/services/AccountDisplaySyncProvider.h"
#include "core/theme/SystemUiStyle.h"
#include "core/theme/ThemeMode.h"
#include "core/theme/ThemeScope.h"
#include "core/update/MacUpdateFlow.h"
#include "core/update/UpdateCheckService.h"
#include "core/upload/UploadJobs.h"
#include "core/upload/UploadStatusOverlay.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/GlobalTapHapticListener.h"
#include "core/widgets/TextRoot.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/NoteView.h"
#include "platform/router/RouterView.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace vrex {

VrexApp::VrexApp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vrexApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Outside in: text defaults, the desktop frame with the menu binder, then the page stack: the
    // routed content with the tap haptics on it, and the upload status overlay above it.
    pageStack_ = new QWidget;
    pageStack_->setObjectName(QStringLiteral("pageStack"));
    auto* stackLayout = new QGridLayout(pageStack_);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("routedContent"));
    auto* contentLayout = new QVBoxLayout(content_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->addWidget(content_, 0, 0);
    uploadOverlay_ = new UploadStatusOverlay(pageStack_);
    // The notes float above the upload pills, which share the bottom of the page stack.
    uploadOverlay_->setOnClearanceChanged([this](int clearance) {
        if (routerView_) routerView_->noteView()->setBottomClearance(clearance);
    });
    MacUpdateChecks updateChecks;
    updateChecks.checkNow = [](QWidget* root) { runUnawaited(MacUpdateFlow::checkNow(root)); };
    updateChecks.checkAndPrompt = [](QWidget* root) { runUnawaited(UpdateCheckService::checkAndPrompt(root)); };
    desktopFrame_ = new DesktopFrame(pageStack_, std::move(updateChecks));
    layout->addWidget(new VrexTextRoot(desktopFrame_));
    // Around the whole app, so that a press on the desktop frame's side bar, beside the routed
    // content, leaves its breadcrumb too; positions are the window's.
    new TapBreadcrumbs(this, [](const QString& category, const QString& message) {
        CrashReporter::instance().breadcrumb(category, message);
    });
    new GlobalTapHapticListener(content_);

    themeHost_ = new ThemeHost(this);

    providers::watch(this, localeProvider, [this](const std::optional<l10n::Locale>& chosen) {
        AppStrings::update(chosen);
        localizationScope.provide(this, Localization::of(AppStrings::locale()));
    });
    // The window's own appearance follows the mode through the menu binder.
    providers::watch(this, themeModeProvider,
                     [](ThemeMode mode) { applySystemUiStyle(systemOverlayFor(mode == ThemeMode::dark)); });
    providers::watch(this, profanityFilterProvider, [this](bool enabled) { profanityScope.provide(this, enabled); });
    providers::watch(this, gradeScaleProvider, [this](GradeScale scale) { gradeScaleScope.provide(this, scale); });
    // Watched only to keep the account's display-settings sync running for this session.
    providers::watch(this, accountDisplaySyncProvider, [](const auto&) {});
    providers::watch(this, routerProvider,
                     [this](const std::shared_ptr<router::Router>& router) { showRouter(router); });
    FirestoreResilienceService::instance();
    // The session's user brings back the uploads a previous session of theirs left unfinished. The
    // container belongs to one user, so only the first known value counts.
    providers::watch(this, signedInUidProvider, [this](const providers::AsyncValue<std::optional<QString>>& uid) {
        if (uploadsOpened_ || uid.isLoading()) return;
        uploadsOpened_ = true;
        if (const std::optional<QString> owner = signedInUidOf(uid)) {
            providers::read(this, uploadJobsProvider.notifier())->openFor(*owner);
        }
    });
}

VrexApp::~VrexApp()
{
    escapeBack_.reset();
    delete routerView_.data();
}

router::Router* VrexApp::router() const
{
    return router_.get();
}

void VrexApp::showRouter(const std::shared_ptr<router::Router>& router)
{
    if (router == router_) return;
    escapeBack_.reset();
    delete routerView_.data();
    router_ = router;
    if (!router_) return;
    routerView_ = new router::RouterView(*router_, content_);
    content_->layout()->addWidget(routerView_);
    routerView_->noteView()->setBottomClearance(uploadOverlay_->clearance());
    escapeBack_ = std::make_unique<router::EscapeBack>(*router_);
}

}  // namespace vrex
