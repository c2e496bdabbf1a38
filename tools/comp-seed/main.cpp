// Seeds a running competition into a data folder of the embedded backend, as the backend itself
// writes it, so a competition can be tried in the app started on that folder:
//   vrex-comp-seed --data <folder> [--id try-cup] [--password chalk42] [--boulders 5] [--spectator <uid>]
// Run it while the app is closed; it prints the competition's link.
#include "platform/backend/DataFolder.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tools/comp-seed/CompSeed.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Seeds a running competition into a Vrex data folder."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The data folder (VREX_DATA_DIR of the app)."),
                                  QStringLiteral("folder"));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("The competition's id."), QStringLiteral("id"),
                                QStringLiteral("try-cup"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("The climbers' password."),
                                      QStringLiteral("password"), QStringLiteral("chalk42"));
    const QCommandLineOption boulders(QStringLiteral("boulders"), QStringLiteral("How many boulders (1-60)."),
                                      QStringLiteral("count"), QStringLiteral("5"));
    const QCommandLineOption spectator(QStringLiteral("spectator"), QStringLiteral("A uid who may watch (repeatable)."),
                                       QStringLiteral("uid"));
    parser.addOptions({data, id, password, boulders, spectator});
    // Prints the help or an option error and ends the process by itself, so the code below sees
    // only options that were parsed.
    parser.process(app);
    // The one option that must be given: it has no default, while the id, password and boulder
    // count do. Wrong usage returns 2; a refusal or failure later on returns 1.
    if (!parser.isSet(data)) {
        std::fputs("vrex-comp-seed: --data <folder> is required\n", stderr);
        return 2;
    }
    vrex::tools::CompSeedOptions options;
    options.id = parser.value(id);
    options.password = parser.value(password);
    options.spectatorIds = parser.values(spectator);
    bool countOk = false;
    options.boulders = parser.value(boulders).toInt(&countOk);
    // Text such as "abc" makes toInt return 0 and clears countOk. The password is measured after
    // trimming because the trimmed form is what gets stored: " ab " counts as 2 characters and is
    // refused.
    if (!countOk || options.boulders < 1 || options.boulders > 60 || options.password.trimmed().size() < 3) {
        std::fputs("vrex-comp-seed: --boulders takes 1 to 60, --password at least 3 characters\n", stderr);
        return 2;
    }

    // Must come before the backend is started, so that a server's data folder is turned away
    // without being opened by this tool.
    if (vrex::backend::isServerDataFolder(parser.value(data))) {
        std::fputs(qPrintable(vrex::backend::serverDataFolderRefusal(QStringLiteral("vrex-comp-seed"))), stderr);
        return 1;
    }

    vrex::backend::ServiceSettings settings = vrex::backend::ServiceSettings::fromEnvironment();
    // Replaces whatever folder the environment settings named, so the seed goes to the folder
    // given on the command line.
    settings.dataDir = parser.value(data);
    vrex::backend::EmbeddedBackend backend(settings);
    QString error;
    if (!backend.start(&error)) {
        std::fprintf(stderr, "vrex-comp-seed: %s\n", qPrintable(error));
        return 1;
    }
    try {
        // Lives until the end of the try block and so covers the commit. The writes are also built
        // inside the block, which turns an id refused by runningCompetitionWrites into a message
        // and exit code 1.
        const vrex::firestore::embedded::AllowUiWaitForSetUp seedingBeforeTheApp;
        backend.firestoreEngine().backend()->commit(vrex::tools::runningCompetitionWrites(options),
                                                    vrex::firestore::embedded::Auth::server());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vrex-comp-seed: %s\n", failure.what());
        return 1;
    }
    // Reached only when the commit did not throw. The link carries the trimmed password, the same
    // text that was hashed; the id and the password are joined by a dot.
    std::printf("Seeded the running competition \"%s\" with %d boulders.\nIts join link in the app: /comp/%s.%s\n",
                qPrintable(options.name), options.boulders, qPrintable(options.id), qPrintable(options.password.trimmed()));
    return 0;
}
