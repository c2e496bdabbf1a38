// vrex-server: the shared backend for many machines, on PostgreSQL.

#include "server/ServerLogging.h"
#include "server/StopSignals.h"
#include "server/VrexServer.h"
#include "server/commands/ServerCommands.h"
#include "server/network/ServerEventLoop.h"
#include "server/network/ServerFront.h"
#include "server/settings/ServerSettings.h"
#include "server/workers/WorkerProcesses.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

#include <fcntl.h>

namespace {

// The exit code when --init, the start or a worker's tie to its parent fails; a command returns
// its own.
constexpr int kExitFailed = 1;
constexpr int kExitBadSettings = 2;

// printUsage() puts the commands' help in place of %COMMANDS% and reads this text as Latin-1, so
// characters outside that set would come out wrong.
const char* const kUsageText =
    "Usage: vrex-server [--config <file>] [--init | <command>]\n"
    "\n"
    "Serves the document database, sign-in, files and functions to many Vrex apps over one TLS\n"
    "port, with documents, accounts and files in PostgreSQL.\n"
    "\n"
    "  --config <file>  a JSON object of settings (keys below); the environment wins over it\n"
    "  --init           creates what is missing of the database's schema, the data folder and its\n"
    "                   two keys (identity/signing.key, auth/token.key), then exits\n"
    "  --help           shows this text\n"
    "\n"
    "%COMMANDS%"
    "\n"
    "Settings (config key, environment):\n"
    "  database               VREX_SERVER_DATABASE             PostgreSQL connection string (required)\n"
    "  address                VREX_SERVER_ADDRESS              listen address (127.0.0.1)\n"
    "  port                   VREX_SERVER_PORT                 listen port (8443; 0: any free one)\n"
    "  publicHosts            VREX_SERVER_PUBLIC_HOSTS         names clients use (commas in the environment)\n"
    "  certificate            VREX_SERVER_CERTIFICATE          PEM certificate chain\n"
    "  key                    VREX_SERVER_KEY                  PEM private key, owner-only (chmod 600)\n"
    "  dataDir                VREX_SERVER_DATA_DIR             the server's keys and files (required)\n"
    "  ownerAccountEmails     VREX_SERVER_OWNER_ACCOUNT_EMAILS owner accounts' e-mail addresses\n"
    "  projectId              VREX_SERVER_PROJECT_ID\n"
    "  storageBucket          VREX_SERVER_STORAGE_BUCKET\n"
    "  functionsRegion        VREX_SERVER_FUNCTIONS_REGION\n"
    "  oauthClientId          VREX_SERVER_OAUTH_CLIENT_ID\n"
    "  storageQuotaMegabytes  VREX_SERVER_STORAGE_QUOTA_MB\n"
    "  databaseReadConnections VREX_SERVER_DATABASE_READ_CONNECTIONS connections reads run on (8; 1 to 64)\n"
    "  processes              VREX_SERVER_PROCESSES            processes serving the port side by side (1; 1 to 64)\n"
    "\n"
    "Sign-in through an OpenID Connect provider (issuer, client id and secret together):\n"
    "  signInIssuer           VREX_SERVER_SIGN_IN_ISSUER       the provider's issuer URL (https)\n"
    "  signInClientId         VREX_SERVER_SIGN_IN_CLIENT_ID    the desktop client registered with it\n"
    "  signInClientSecretFile VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE\n"
    "                                                          a file holding its secret, owner-only\n"
    "                         VREX_SERVER_SIGN_IN_CLIENT_SECRET or the secret itself (never in the file)\n"
    "  signInProviderName     VREX_SERVER_SIGN_IN_PROVIDER_NAME \"Continue with <name>\" (the issuer's host)\n"
    "  signInScopes           VREX_SERVER_SIGN_IN_SCOPES       openid email profile\n"
    "  localPasswords         VREX_SERVER_LOCAL_PASSWORDS      true; false: only the provider signs people in\n"
    "\n"
    "Without a certificate the server listens on a loopback address only.\n";

// The bytes of toLocal8Bit() are a temporary that lives until fputs() returns; a pointer from
// constData() kept in a variable would dangle.
void printUsage(FILE* to)
{
    std::fputs(QString::fromLatin1(kUsageText)
                   .replace(QLatin1String("%COMMANDS%"), QLatin1String(vrex::server::kServerCommandsUsage))
                   .toLocal8Bit()
                   .constData(),
               to);
}

// The text is an argument and not the format, so percent signs in an error or a path print as they
// are.
void printLine(FILE* to, const QString& text)
{
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

// Arguments are checked first and the settings loaded next; then the process does one thing: run a
// command, prepare with --init, or serve. A serving process is either a worker, on a socket it was
// given, or the first one, which also starts the workers when `processes` is above 1.
int main(int argc, char** argv)
{
    // Comes before the application object, because Qt sets up the main thread's event dispatcher
    // while constructing it.
    vrex::server::choosePollEventLoop();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vrex-server"));

    // The options carry no descriptions and help is a plain option, since the text shown is
    // kUsageText and not the parser's own.
    QCommandLineParser parser;
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("file"));
    const QCommandLineOption init(QStringLiteral("init"));
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption email(QStringLiteral("email"), QString(), QStringLiteral("address"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("name"));
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"));
    // Given only by a serving vrex-server to the workers it starts.
    const QCommandLineOption workerSocket(QLatin1String(vrex::server::kWorkerSocketOption), QString(), QStringLiteral("descriptor"));
    const QCommandLineOption workerNumber(QLatin1String(vrex::server::kWorkerNumberOption), QString(), QStringLiteral("number"));
    const QCommandLineOption workerParent(QLatin1String(vrex::server::kWorkerParentOption), QString(), QStringLiteral("process"));
    parser.addOptions({config, init, help, email, name, passwordStdin, workerSocket, workerNumber, workerParent});
    // parse() reports an error by returning false, where process() would print it and exit by
    // itself.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    const QStringList words = parser.positionalArguments();
    const bool command = vrex::server::isServerCommand(words);
    const bool worker = parser.isSet(workerSocket);
    // The three worker options come together or not at all: a socket without a number compares
    // true with false, and the check below refuses it.
    const bool workerOptionsWhole = worker == parser.isSet(workerNumber) && worker == parser.isSet(workerParent);
    // Refuses unknown options or words, --init with a command, a command's options without a
    // command, and a worker told to do anything but serve. The parser has no error text for a
    // combination it could parse, hence the general sentence.
    if (!parsed || (!words.isEmpty() && !command) || (command && parser.isSet(init)) ||
        (!command && (parser.isSet(email) || parser.isSet(name) || parser.isSet(passwordStdin))) || !workerOptionsWhole ||
        (worker && (command || parser.isSet(init)))) {
        printLine(stderr, parser.errorText().isEmpty() ? QStringLiteral("vrex-server takes no other arguments")
                                                       : parser.errorText());
        printUsage(stderr);
        return kExitBadSettings;
    }
    // Stands before the settings are loaded, so help works with no database set, and after the
    // check, so --help beside a wrong argument still ends with code 2.
    if (parser.isSet(help)) {
        printUsage(stdout);
        return 0;
    }

    const vrex::server::ServerSettingsLoad load =
        vrex::server::loadServerSettings(parser.value(config), QProcessEnvironment::systemEnvironment());
    for (const QString& warning : load.warnings) printLine(stderr, QStringLiteral("vrex-server: warning: ") + warning);
    if (!load.settings) {
        for (const QString& error : load.errors) printLine(stderr, QStringLiteral("vrex-server: ") + error);
        return kExitBadSettings;
    }

    // A command gets the settings and the schema directly and ends here, before a VrexServer
    // exists.
    if (command) {
        return vrex::server::runServerCommand(vrex::server::ServerCommand{words, parser.value(email), parser.value(name),
                                                                              parser.isSet(passwordStdin)}, *load.settings,
                                              vrex::server::serverSchema(), stdout, stderr);
    }

    vrex::server::VrexServer server(*load.settings, vrex::server::serverSchema());
    QString error;
    if (parser.isSet(init)) {
        if (!server.initDatabase(&error)) {
            printLine(stderr, QStringLiteral("vrex-server: ") + error);
            return kExitFailed;
        }
        printLine(stdout, QStringLiteral("vrex-server: the database's schema, the data folder and its keys are in place"));
        return 0;
    }
    if (worker) {
        // A worker serves while the process that started it does, on the socket it listens on.
        if (!vrex::server::followParentProcess(parser.value(workerParent).toLongLong())) return kExitFailed;
        // The number is that of a descriptor inherited across exec. Marked close-on-exec from here
        // on, it is not passed to programs this worker might run. The server has to get it before
        // start().
        const int socket = parser.value(workerSocket).toInt();
        ::fcntl(socket, F_SETFD, FD_CLOEXEC);
        server.serveListeningSocket(socket);
        // Its lines say whose they are (QT_MESSAGE_PATTERN, when set, still wins).
        qSetMessagePattern(QStringLiteral("worker %1: %{if-category}%{category}: %{endif}%{message}")
                               .arg(parser.value(workerNumber).toInt()));
    }
    if (!server.start(&error)) {
        printLine(stderr, QStringLiteral("vrex-server: ") + error);
        return kExitFailed;
    }
    // Written only once start() has succeeded. Output into a pipe is fully buffered, so without
    // the flush the line could stay in this process while it runs.
    if (worker) {
        std::fputs(vrex::server::kWorkerServingLine, stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    // The first arg() fills %1 to %3 in one go; the next two fill the lowest markers left, %4 and
    // then %5. The port is asked of the server, as the setting may be 0 for any free one.
    QString started = QStringLiteral("%1 %2 (address %3 port %4 %5)")
                          .arg(worker ? QStringLiteral("vrex-server serving") : QStringLiteral("vrex-server listening on"),
                               server.baseUrl().toString(), load.settings->address.toString())
                          .arg(server.port())
                          .arg(server.front().isSecure() ? QStringLiteral("TLS") : QStringLiteral("plain, loopback only"));
    if (!worker && load.settings->processes > 1) started += QStringLiteral(" in %1 processes").arg(load.settings->processes);
    qCInfo(vrex::server::lcServer).noquote() << started;
    // Declared after `server` and so destroyed before it, as the callback set below refers to the
    // server. It stays null in a worker or with a single process, which the stop handler checks
    // for.
    std::unique_ptr<vrex::server::WorkerProcesses> workers;
    // A worker reads the same settings, number of processes included, so without !worker each
    // would start workers of its own.
    if (!worker && load.settings->processes > 1) {
        vrex::server::WorkerProcessesOptions options;
        options.program = QCoreApplication::applicationFilePath();
        // The same settings: the same file and, inherited, the same environment.
        options.arguments = QCoreApplication::arguments().mid(1);
        options.listeningSocket = server.listeningSocket();
        // This process serves too: 4 processes are this one and 3 workers.
        options.count = load.settings->processes - 1;
        workers = std::make_unique<vrex::server::WorkerProcesses>(std::move(options));
        // The first connections wait until the workers serve too, so that clients that connect at
        // once (every app after a restart) spread over all of them.
        server.front().pauseAccepting();
        // Set before start(), so that it is in place however soon the workers are up.
        workers->setOnAllStarted([&server] { server.front().resumeAccepting(); });
        workers->start();
    }
    // Holds references to the server and the workers, so it is declared after both and destroyed
    // first.
    const vrex::server::StopSignals stopSignals([&server, &workers] {
        // The workers drain their connections while this one does its own.
        if (workers) workers->beginStop();
        server.stop();
        if (workers) workers->finishStop();
        // Comes last, since it makes exec() return, after which main() destroys the objects used
        // above.
        QCoreApplication::quit();
    });
    return app.exec();
}
