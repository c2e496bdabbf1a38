// Gives an account of a data folder of the embedded backend the organizer role (or admin, or takes
// the role away), as the backend itself writes it, so the competition panel can be tried by hand:
//   vrex-organizer-role --data <folder> (--email <address> | --uid <uid>) [--role organizer|admin|none]
// The account must have signed in once with the app on that folder. Run it while the app is closed.
#include "platform/backend/DataFolder.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tools/organizer-role/OrganizerRole.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gives an account of a Vrex data folder the organizer or admin role, or takes it away."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The data folder (VREX_DATA_DIR of the app)."),
                                  QStringLiteral("folder"));
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("The account's e-mail address."),
                                   QStringLiteral("address"));
    const QCommandLineOption uid(QStringLiteral("uid"), QStringLiteral("The account's uid."), QStringLiteral("uid"));
    const QCommandLineOption role(QStringLiteral("role"), QStringLiteral("organizer, admin or none (takes the role away)."),
                                  QStringLiteral("role"), QStringLiteral("organizer"));
    parser.addOptions({data, email, uid, role});
    parser.process(app);
    if (!parser.isSet(data) || parser.isSet(email) == parser.isSet(uid)) {
        std::fputs("vrex-organizer-role: --data <folder> and one of --email <address> or --uid <uid> are required\n", stderr);
        return 2;
    }
    const std::optional<vrex::tools::GrantedRole> granted = vrex::tools::grantedRoleNamed(parser.value(role));
    if (!granted) {
        std::fputs("vrex-organizer-role: --role takes organizer, admin or none\n", stderr);
        return 2;
    }

    // Starting the backend would make a folder that is not there; a mistyped folder has nobody in it.
    if (!QFileInfo(parser.value(data)).isDir()) {
        std::fputs("vrex-organizer-role: the data folder does not exist\n", stderr);
        return 1;
    }
    if (vrex::backend::isServerDataFolder(parser.value(data))) {
        std::fputs(qPrintable(vrex::backend::serverDataFolderRefusal(QStringLiteral("vrex-organizer-role"))), stderr);
        return 1;
    }
    // Nobody to find: the backend is not started, so nothing is made in the folder.
    if (!vrex::tools::hasSignedInAccounts(parser.value(data))) {
        std::fputs("vrex-organizer-role: no account has signed in with this data folder yet; nothing was written\n", stderr);
        return 1;
    }
    vrex::backend::ServiceSettings settings = vrex::backend::ServiceSettings::fromEnvironment();
    settings.dataDir = parser.value(data);
    vrex::backend::EmbeddedBackend backend(settings);
    QString error;
    if (!backend.start(&error)) {
        std::fprintf(stderr, "vrex-organizer-role: %s\n", qPrintable(error));
        return 1;
    }
    const vrex::tools::RoleChange change =
        vrex::tools::changeRole(backend.dataDir(), *backend.firestoreEngine().backend(),
                                vrex::tools::RoleAccount{parser.value(email), parser.value(uid)}, *granted);
    if (!change.done) {
        std::fprintf(stderr, "vrex-organizer-role: %s\n", qPrintable(change.error));
        return 1;
    }
    const QString before = change.before.isEmpty() ? QStringLiteral("climber") : change.before;
    const QString after = *granted == vrex::tools::GrantedRole::none ? QStringLiteral("climber") : vrex::tools::storedRoleName(*granted);
    // The uid names the account without repeating its address.
    std::printf("The account %s was %s and is now %s.\n", qPrintable(change.uid), qPrintable(before), qPrintable(after));
    return 0;
}
