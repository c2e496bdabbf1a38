// wall_save_probe <data folder> <photo> <photo> [edit]: the app's wall save in a process of its own,
// for a test to kill at any moment. It starts the embedded backend on the data folder, signs the
// probe's person in, opens the session's upload queue as the app does, and hands over a wall with
// the two photos exactly as the create page does, or with "edit" the edit of the shared wall to edit
// (stored beforehand) that adds them, as the edit page does. Each step goes to stdout on a line of its own as it is
// reached: "ready <uid>", "draft", "copied", "kept", "progress <fraction>", "done". Time stands on
// a manual clock at the same moment as the test's, so no timer of the queue ever fires.
#include "core/upload/UploadJobs.h"
#include "core/utils/UncaughtErrors.h"
#include "features/walls/data/WallsProviders.h"
#include "core/walls/WallProviders.h"
#include "core/walls/WallRepository.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/KeptWallEditSave.h"
#include "platform/auth/Auth.h"
#include "platform/auth/AuthCredential.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/features/walls/kept/WallSaveProbe.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

using namespace vrex;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString& why)
{
    std::fputs(qPrintable(QStringLiteral("failed ") + why + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    std::_Exit(2);
}

QCoro::Task<> probeSave(backend::EmbeddedBackend* backend, QString dataDir, QStringList photos, bool edit)
{
    const QString token = testing::wallSaveProbe::signInToken(dataDir, backend->baseUrl(),
                                                              backend->endpoints().oauthClientId,
                                                              clock::Clock::current().now());
    const auth::AuthCredential credential = auth::GoogleAuthProvider::credential(token);
    const auth::UserCredential signedIn = co_await backend->auth().signInWithCredential(credential);
    const QString uid = signedIn.user.uid();

    std::shared_ptr<preferences::PreferencesStore> store =
        preferences::PreferencesStore::open(dataDir + QStringLiteral("/preferences.json"));
    preferences::PreferencesStore::setInstance(store);
    registerWallUploads();
    std::vector<providers::Override> overrides = wallsSessionOverrides();
    overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
    static std::shared_ptr<providers::ProviderContainer> session;
    session = providers::ProviderContainer::create(std::move(overrides));
    std::shared_ptr<UploadJobs> queue = session->read(uploadJobsProvider.notifier());
    queue->openFor(uid);
    static providers::ProviderSubscription following;
    following = session->listen(uploadJobsProvider, [](const UploadJobList& jobs) {
        for (const UploadJob& job : jobs) {
            if (job.phase == UploadPhase::done) {
                say(QStringLiteral("done"));
                QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
            } else if (job.phase == UploadPhase::failed) {
                fail(QStringLiteral("the save failed"));
            } else if (job.progress > 0) {
                say(QStringLiteral("progress ") + QString::number(job.progress, 'f', 2));
            }
        }
    });
    say(QStringLiteral("ready ") + uid);

    std::function<void(const QString&)> onStep = [](const QString& step) { say(step); };
    if (edit) {
        const std::shared_ptr<WallRepository> walls = session->read(wallRepositoryProvider);
        const std::optional<WallEntity> opened = co_await walls->getById(testing::wallSaveProbe::editedWallId);
        if (!opened) fail(QStringLiteral("no wall to edit"));
        const KeptWallEdit kept = keptWallEditOf(*opened, testing::wallSaveProbe::edit(*opened, photos), std::nullopt, std::nullopt);
        co_await startKeptWallEdit(session, uid, kept, kept.form.name, onStep);
        co_return;
    }
    KeptWallCreation creation;
    creation.createdAt = clock::Clock::current().now();
    creation.creatorId = uid;
    creation.creatorName = QStringLiteral("Probe Climber");
    creation.form = testing::wallSaveProbe::form(photos);
    co_await startKeptWallCreation(session, std::move(creation), QStringLiteral("Probe Boulders"), onStep);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4 && argc != 5) fail(QStringLiteral("usage: wall_save_probe <data folder> <photo> <photo> [edit]"));
    const bool edit = argc == 5 && QByteArray(argv[4]) == "edit";
    const QString dataDir = QString::fromLocal8Bit(argv[1]);

    // The test's manual clock starts at the same moment.
    clock::ManualClock manual;
    clock::ScopedClock scoped(manual);

    backend::ServiceSettings settings;
    settings.dataDir = dataDir;
    backend::EmbeddedBackend backend(settings);
    QString error;
    if (!backend.start(&error)) fail(error);
    backend.installAsDefault();

    const QStringList photos{QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
    runUnawaited([](backend::EmbeddedBackend* backend, QString dataDir, QStringList photos, bool edit) -> QCoro::Task<> {
        try {
            co_await probeSave(backend, dataDir, photos, edit);
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
        }
    }(&backend, dataDir, photos, edit));
    return app.exec();
}
