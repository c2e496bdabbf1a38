/*
 * Opens what the application needs, one step per method, and takes it down again on destruction.
 * openBackend() must succeed before databaseOpened(), openPreferences(), runViewTree() and
 * startConnectionService(), which use backend_ unchecked. The store from openPreferences() is then
 * handed to the rescue, the reporters and the view tree. Several steps leave a flag or an id
 * behind, from which the destructor knows what to undo. Failures meant for the user are thrown as
 * StartupError.
 */
#include "main/AppStartupSteps.h"

#include "app/VrexApp.h"
#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/holds/detect/HoldDetectNative.h"
#include "core/holds/module/HoldModuleFiles.h"
#include "core/holds/module/HoldModuleNotifier.h"
#include "core/training/KeepAwake.h"
#include "core/training/TrainingNative.h"
#include "core/localization/AppStrings.h"
#include "core/localization/Localization.h"
#include "core/network/presence/FirestoreResilienceService.h"
#include "core/network/presence/PresenceService.h"
#include "core/platform/mac/MacDragArea.h"
#include "core/platform/mac/MacNative.h"
#include "core/router/RouterHooks.h"
#include "core/router/ScreenTracking.h"
#include "core/session/SessionRescue.h"
#include "core/session/SessionRoot.h"
#include "core/theme/SystemUiStyle.h"
#include "core/utils/StartupMarks.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/WindowDrag.h"
#include "main/ErrorHooks.h"
#include "features/routes/data/kept/KeptRouteCreate.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "main/FeatureScreens.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/RemoteBackend.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/scopes/PostFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QStandardPaths>

#include <stdexcept>

namespace vrex {

namespace {

// Why start-up could not go on, in words for the person in front of the window.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// Shared by both kinds of backend and by a database that fails to open later; the backend's own
// error text is appended.
const QString kDataServiceFailed = QStringLiteral("The data service could not start: ");

// The server named in the preferences file of the data folder, read before the store is opened for
// good (the backend decides where that folder is used from).
void applyStartupBackendPreferences(backend::ServiceSettings& settings)
{
    const QString folder = settings.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                                      : settings.dataDir;
    const QString path = QDir(folder).filePath(QStringLiteral("preferences.json"));
    // Without a file, as on a first run, the settings stay as the environment gave them.
    if (!QFileInfo::exists(path)) return;
    // This store serves only to read two values and is not made the shared instance;
    // openPreferences() opens that one once the backend has settled the data folder.
    const auto store = preferences::PreferencesStore::open(path);
    settings.applyBackendPreferences(
        store->getString(QString::fromLatin1(backend::ServiceSettings::kBackendUrlPreference)),
        store->getString(QString::fromLatin1(backend::ServiceSettings::kBackendCertificatePreference)));
}

// Why the server's clients could not start, in the desktop's language.
QString remoteStartupFailure(const backend::RemoteBackend& remote, const QString& error)
{
    // The strings must be chosen here, because a backend that fails to start does so before
    // openPreferences() has set up the shared store.
    AppStrings::update(std::nullopt);
    const auto strings = AppStrings::current();
    const QString url = remote.settings().backendUrl.toString();
    switch (remote.failure()) {
    case backend::RemoteBackend::Failure::badUrl:
        return strings->backendAddressInvalid(url);
    case backend::RemoteBackend::Failure::insecureUrl:
        return strings->backendAddressInsecure(url);
    case backend::RemoteBackend::Failure::badCertificate:
        return strings->backendCertificateUnreadable(remote.settings().backendCertificate, remote.failureDetail());
    // These two have no sentence of their own and get the general text with the error. Listing
    // them instead of using a default lets the compiler warn when an enumerator is added.
    case backend::RemoteBackend::Failure::dataFolder:
    case backend::RemoteBackend::Failure::none:
        break;
    }
    return kDataServiceFailed + error;
}

constexpr auto kCoverHold = std::chrono::milliseconds(250);
constexpr auto kCoverFade = std::chrono::milliseconds(350);

}  // namespace

AppStartupSteps::AppStartupSteps(channels::BinaryMessenger& messenger, QWidget* root, engine::LaunchTimes launch)
    : messenger_(messenger), root_(root), launch_(launch)
{
}

// The order matters. The session's views go first, while the wiring, the reporters and the backend
// they were built on still exist; backend_ itself is a member and is released only after this body
// has run.
AppStartupSteps::~AppStartupSteps()
{
    delete sessionRoot_.data();
    // The reporter's callback calls both the crash reporter and analytics, so it is removed before
    // either of them ends.
    if (screenReporter_) ScreenTracking::removeReporter(*screenReporter_);
    if (viewWiring_) {
        RouterHooks::removeRootObserver(TapGuardObserver::instance());
        setCatalogueLookup({});
        setWindowDragInstaller({});
    }
    // No flag guards these calls: they also run when start-up stopped before attachHostChannel().
    MacNative::detach();
    HoldDetectNative::detach();
    TrainingNative::detach();
    KeepAwake::disable();
    // The hooks send their errors to the crash reporter, so they are taken out before it ends.
    if (hooksInstalled_) removeErrorHooks();
    if (analyticsStarted_) Analytics::instance().end();
    if (crashReporterStarted_) CrashReporter::instance().end();
    // backend_ serves as the flag here: openPreferences() cannot install a store without it.
    if (backend_) preferences::PreferencesStore::setInstance(nullptr);
}

void AppStartupSteps::startStopwatch()
{
    stopwatchStartMs_ = clock::Clock::current().monotonicMs();
}

std::int64_t AppStartupSteps::elapsedMs() const
{
    // Gives 0 until startStopwatch() has run. A start at 1200 and a clock now at 1850 give 650;
    // being monotonic, the clock is not moved by changes of the system time.
    return stopwatchStartMs_ ? clock::Clock::current().monotonicMs() - *stopwatchStartMs_ : 0;
}

void AppStartupSteps::installErrorHooks()
{
    // The qualifier is needed: the bare name would find this method and call it without end.
    vrex::installErrorHooks();
    hooksInstalled_ = true;
}

void AppStartupSteps::attachHostChannel()
{
    MacNative::init(messenger_);
    HoldDetectNative::init(messenger_);
    TrainingNative::init(messenger_);
}

QCoro::Task<> AppStartupSteps::openBackend()
{
    backend::ServiceSettings settings = backend::ServiceSettings::fromEnvironment();
    applyStartupBackendPreferences(settings);
    QString error;
    // Tested only after the preferences were applied, so an address from either source selects the
    // remote backend.
    if (settings.backendUrl.isEmpty()) {
        auto embedded = std::make_unique<backend::EmbeddedBackend>(std::move(settings));
        // With this start mode success does not yet mean that the database is open;
        // databaseOpened() waits for that and reports its failure.
        if (!embedded->start(&error, backend::EmbeddedBackend::Start::firstPageFirst)) {
            throw StartupError(kDataServiceFailed + error);
        }
        embedded->installAsDefault();
        // Assigned only after a successful start, so backend_ stays null when this step throws and
        // the local pointer destroys the failed backend.
        backend_ = std::move(embedded);
        co_return;
    }
    // An unreachable server does not stop the start: its clients keep trying on their own.
    auto remote = std::make_unique<backend::RemoteBackend>(std::move(settings));
    // error lives in the coroutine's frame, so its address stays valid across the suspension. The
    // message is composed before the throw destroys remote, from which it is read.
    if (!co_await remote->start(&error)) throw StartupError(remoteStartupFailure(*remote, error));
    remote->installAsDefault();
    backend_ = std::move(remote);
}

QCoro::Task<> AppStartupSteps::databaseOpened()
{
    try {
        co_await backend_->databaseOpened();
    } catch (const firestore::FirestoreException& e) {
        // Only Firestore's exception is reworded for the user; others pass through unchanged.
        throw StartupError(kDataServiceFailed + e.message());
    }
}

QCoro::Task<std::shared_ptr<preferences::PreferencesStore>> AppStartupSteps::openPreferences()
{
    const QString path = QDir(backend_->dataDir()).filePath(QStringLiteral("preferences.json"));
    const QFileInfo existing(path);
    // A missing file is fine, since it can be created later, but one that exists must allow both
    // reading and writing.
    if (existing.exists() && (!existing.isReadable() || !existing.isWritable())) {
        throw StartupError(QStringLiteral("The settings file cannot be read or written: ") + path);
    }
    // absolutePath() is the folder holding the file. It is checked even when the file exists, so a
    // folder that cannot be written to stops start-up here instead of at a later save.
    if (!QFileInfo(existing.absolutePath()).isWritable()) {
        throw StartupError(QStringLiteral("The settings cannot be saved in ") + existing.absolutePath());
    }
    std::shared_ptr<preferences::PreferencesStore> store = preferences::PreferencesStore::open(path);
    // Makes the store reachable for code that is not handed it as an argument. The destructor
    // clears it again.
    preferences::PreferencesStore::setInstance(store);
    co_return store;
}

void AppStartupSteps::startSessionRescue(const std::shared_ptr<preferences::PreferencesStore>& store)
{
    SessionRescue::start(store);
}

void AppStartupSteps::startCrashReporter(const std::shared_ptr<preferences::PreferencesStore>& store)
{
    CrashReporter::instance().init(store);
    // Set after init(), so the destructor does not end a reporter whose init() threw.
    crashReporterStarted_ = true;
}

void AppStartupSteps::startAnalytics(const std::shared_ptr<preferences::PreferencesStore>& store)
{
    AnalyticsContext context;
    // A function instead of a value, so that a language changed while the app runs is seen at the
    // next call.
    context.displayLanguage = [] { return AppStrings::locale().languageCode(); };
    Analytics::instance().init(store, std::move(context));
    analyticsStarted_ = true;
}

void AppStartupSteps::setSystemUiStyle(bool dark)
{
    applySystemUiStyle(systemOverlayFor(dark));
}

QWidget* AppStartupSteps::runViewTree(const std::shared_ptr<preferences::PreferencesStore>& store)
{
    // What every session's views and router are given: their language, the window drag strips, the
    // tap guard's view of the navigator, and where the visible location is reported (masked) to the crash reporter and
    // analytics.
    viewWiring_ = true;
    // viewWiring_ is already set at this point, unlike the flags of the reporters, so wiring that
    // stops halfway is still undone by the destructor.
    setCatalogueLookup([](const QWidget* widget) { return l10nOf(widget); });
    // The window has no title bar of its own: app bars are where it is moved and zoomed.
    setWindowDragInstaller([](QWidget* strip) { new WindowDragBehaviour(strip); });
    RouterHooks::addRootObserver(TapGuardObserver::instance());
    // The returned id is the only handle for removing this reporter, hence screenReporter_.
    screenReporter_ = ScreenTracking::addReporter([](const QString& maskedLocation) {
        CrashReporter::instance().setRoute(maskedLocation);
        Analytics::instance().screen(maskedLocation);
    });

    // Kept saves of walls and routes resume in the sessions of their users.
    registerWallUploads();
    registerRouteUploads();

    SessionRootOptions options;
    options.store = store;
    // A factory, so each call yields a new VrexApp instead of one shared widget.
    options.makeApp = [] { return new VrexApp; };
    // The hold-detection module is kept with the rest of what the app keeps on this computer, in the
    // data folder the backend was given.
    const QString moduleFolder = holdModuleFiles::folderIn(backend_->dataDir());
    // The folder is captured by value, so the function depends on neither this object nor backend_
    // when it is called later. The list is built anew on each call, with the folder added after
    // the features' overrides.
    options.sessionOverrides = [moduleFolder] {
        std::vector<providers::Override> overrides = featureSessionOverrides();
        overrides.push_back(holdModuleFolderProvider.overrideWithValue(moduleFolder));
        return overrides;
    };
    options.coverHold = kCoverHold;
    options.coverFade = kCoverFade;
    options.presence = &PresenceService::instance();
    // The kept-save registrations and the wiring above come before this line so that the first
    // session already finds them. root_ becomes the parent; the QPointer turns null if the parent
    // deletes the view first.
    sessionRoot_ = new SessionRoot(std::move(options), root_);
    if (root_ && root_->layout()) root_->layout()->addWidget(sessionRoot_);
    // Needed when root_ has no layout: a child added to a parent that is already visible stays
    // hidden until it is shown.
    sessionRoot_->show();
    return sessionRoot_;
}

void AppStartupSteps::afterFirstFrame(QWidget* view, std::function<void()> callback)
{
    scopes::afterNextFrame(view, std::move(callback));
}

void AppStartupSteps::afterHomeFilled(std::function<void()> callback)
{
    whenHomeFilled(std::move(callback));
}

void AppStartupSteps::markReady(std::int64_t elapsedMs)
{
    Analytics::instance().markReady(elapsedMs);
}

void AppStartupSteps::loadDateFormats()
{
    // Qt carries the date formats of every locale in its own data: nothing to load.
}

void AppStartupSteps::startConnectionService()
{
    FirestoreResilienceService& service = FirestoreResilienceService::instance();
    // The source is connected before start(), so the service has a connection to follow from the
    // beginning.
    service.followConnection(backend_->connectionSource());
    service.start();
}

void AppStartupSteps::publishBackendSeeds()
{
    // Does nothing when no backend was opened.
    if (backend_) backend_->publishSeeds();
}

void AppStartupSteps::closeSession()
{
    // Deleting clears the QPointer, so sessionRoot() returns null afterwards and the destructor's
    // own delete has no effect. The wiring, hooks and reporters stay until destruction.
    delete sessionRoot_.data();
}

}  // namespace vrex
