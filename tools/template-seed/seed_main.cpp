// Seeds the sample wall template (a made photo with about 300 holds) onto a wall of a data folder
// of the embedded backend, as the backend itself stores what a route setter saves, so the
// generator screens can be tried before a template was drawn by hand:
//   vrex-template-seed --data <folder> --wall <wallId> [--author <uid or e-mail>] [--id <templateId>] [--name <name>]
// The author defaults to the wall's creator. Run it while the app is closed; it prints the
// template's id.
#include "platform/backend/DataFolder.h"
#include "platform/backend/EmbeddedBackend.h"
#include "tools/template-seed/TemplateSeed.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Seeds the sample wall template onto a wall of a Vrex data folder."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The data folder (VREX_DATA_DIR of the app)."),
                                  QStringLiteral("folder"));
    const QCommandLineOption wall(QStringLiteral("wall"), QStringLiteral("The id of the wall the template is of."),
                                  QStringLiteral("wallId"));
    const QCommandLineOption author(QStringLiteral("author"),
                                    QStringLiteral("The template's author: a uid, or the e-mail address of an account "
                                                   "that signed in with the folder (default: the wall's creator)."),
                                    QStringLiteral("uid or e-mail"));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("The template's id (default: a new one)."),
                                QStringLiteral("templateId"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The template's name (default: the sample's)."),
                                  QStringLiteral("name"));
    parser.addOptions({data, wall, author, id, name});
    parser.process(app);
    if (!parser.isSet(data) || !parser.isSet(wall)) {
        std::fputs("vrex-template-seed: --data <folder> and --wall <wallId> are required\n", stderr);
        return 2;
    }
    // Starting the backend would make a folder that is not there; a mistyped folder has no walls.
    if (!QFileInfo(parser.value(data)).isDir()) {
        std::fputs("vrex-template-seed: the data folder does not exist\n", stderr);
        return 1;
    }
    if (vrex::backend::isServerDataFolder(parser.value(data))) {
        std::fputs(qPrintable(vrex::backend::serverDataFolderRefusal(QStringLiteral("vrex-template-seed"))), stderr);
        return 1;
    }

    vrex::backend::ServiceSettings settings = vrex::backend::ServiceSettings::fromEnvironment();
    settings.dataDir = parser.value(data);
    vrex::backend::EmbeddedBackend backend(settings);
    QString error;
    if (!backend.start(&error)) {
        std::fprintf(stderr, "vrex-template-seed: %s\n", qPrintable(error));
        return 1;
    }
    const vrex::tools::TemplateSeedResult seeded = vrex::tools::seedSampleTemplate(
        backend, vrex::tools::TemplateSeedRequest{parser.value(wall), parser.value(author), parser.value(id), parser.value(name)});
    if (!seeded.done) {
        std::fprintf(stderr, "vrex-template-seed: %s\n", qPrintable(seeded.error));
        return 1;
    }
    std::printf("Seeded the template \"%s\" (%s) onto the wall %s for %s.\nIts photo: %s\n", qPrintable(seeded.name),
                qPrintable(seeded.templateId), qPrintable(parser.value(wall).trimmed()), qPrintable(seeded.authorId),
                qPrintable(seeded.photoPath));
    return 0;
}
