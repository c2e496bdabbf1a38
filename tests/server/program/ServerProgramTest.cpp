/*
 * Runs the built server program as a child process and judges it from outside: by its exit code,
 * its output, the files and tables it leaves, and its answers over TLS and the channel. A fixture
 * supplies the settings and a data folder, and ServerRun turns waiting for the port or the end
 * into optionals. The tests that need PostgreSQL each take a database from a shared instance and
 * run --init on it before a server is expected to start, since a start without the schema ends
 * with exit code 1. Settings or arguments that are wrong end with 2, a requested stop with 0.
 */
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "platform/postgres/PgConnection.h"
#include "tests/support/AwaitTask.h"
#include "tests/server/network/RawTlsClient.h"
#include "tests/server/network/TestCertificates.h"
#include "tests/server/support/ServerProcesses.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PrivatePostgres.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;

namespace {

// One run of the vrex-server program with its own environment.
class ServerRun : public ServerProcess {
public:
    explicit ServerRun(const QProcessEnvironment& environment, const QStringList& arguments = {})
        : ServerProcess(builtServerProgram(), environment, arguments)
    {
    }

    // The port of its start line, once it has logged it (none when it ended first).
    std::optional<quint16> listeningPort()
    {
        // port() is read only after the wait succeeded, so a caller has to check the optional
        // before using it and can print errors() when it is empty.
        return waitUntilListening(20000, nullptr) ? std::optional<quint16>(port()) : std::nullopt;
    }
    // Its exit code once it has ended (none when it runs on past the wait).
    std::optional<int> exitCode() { return waitForExit(20000); }
};

// Needs no database: its tests end before the program would connect to one.
class ServerProgramTest : public ::testing::Test {
protected:
    QProcessEnvironment environment(const QString& database) const
    {
        // Starts from this process's variables, and insert() replaces a value of the same name, so
        // the three settings below hold whatever the surrounding shell has set.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VREX_SERVER_DATABASE"), database);
        // Only named here, not created. The test of wrong arguments relies on that when it checks
        // that the folder does not exist.
        env.insert(QStringLiteral("VREX_SERVER_DATA_DIR"), data_.filePath(QStringLiteral("server")));
        // Port 0 lets the system choose a free port, so two servers can run side by side. The real
        // number is known only through listeningPort().
        env.insert(QStringLiteral("VREX_SERVER_PORT"), QStringLiteral("0"));
        return env;
    }

    // googletest makes a new fixture object for each test, so no test sees another's keys or
    // config. As a member it also outlives the ServerRun objects local to a test body.
    vrex::testing::TemporaryDir data_;
};

TEST_F(ServerProgramTest, HelpNamesTheCommandsAndEverySetting)
{
    // Passes no settings, since --help has to succeed without a database or a data folder being
    // named.
    ServerRun run(QProcessEnvironment(), {QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode(), 0);
    const QString help = run.output();
    // The trailing space in one of the names matters: without it, the text would also be found
    // inside the longer name ending in _FILE, and a missing entry would go unnoticed.
    for (const char* part : {"--init", "--config", "role --email", "accounts list", "accounts disable", "VREX_SERVER_DATABASE", "VREX_SERVER_DATA_DIR", "VREX_SERVER_CERTIFICATE",
                             "VREX_SERVER_KEY", "VREX_SERVER_PUBLIC_HOSTS", "VREX_SERVER_OWNER_ACCOUNT_EMAILS",
                             "VREX_SERVER_SIGN_IN_ISSUER", "VREX_SERVER_SIGN_IN_CLIENT_ID", "VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE",
                             "VREX_SERVER_SIGN_IN_CLIENT_SECRET ", "VREX_SERVER_LOCAL_PASSWORDS",
                             "VREX_SERVER_DATABASE_READ_CONNECTIONS"}) {
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
    }
}

TEST_F(ServerProgramTest, WrongArgumentsOrSettingsStopItBeforeAnythingOpens)
{
    const struct {
        QStringList arguments;
        bool withSettings;
        const char* errorPart;
        // Null leaves the variable unset. Only the last case sets it, to 100, which lies outside
        // the accepted 1 to 64.
        const char* readConnections = nullptr;
    } cases[] = {
        {{QStringLiteral("--frobnicate")}, true, "frobnicate"},
        {{QStringLiteral("extra")}, true, "no other arguments"},
        {{}, false, "VREX_SERVER_DATABASE"},
        {{QStringLiteral("--config"), QStringLiteral("/nonexistent/server.json")}, true, "/nonexistent/server.json"},
        {{}, true, "VREX_SERVER_DATABASE_READ_CONNECTIONS is no number of connections (1 to 64)", "100"},
    };
    for (const auto& c : cases) {
        // The database named here is never meant to be contacted. A failed connection ends with 1,
        // so the 2 expected below also shows that the program stopped before trying one.
        QProcessEnvironment env = c.withSettings ? environment(QStringLiteral("dbname=unused")) : QProcessEnvironment();
        if (c.readConnections) env.insert(QStringLiteral("VREX_SERVER_DATABASE_READ_CONNECTIONS"), QString::fromLatin1(c.readConnections));
        ServerRun run(env, c.arguments);
        EXPECT_EQ(run.exitCode(), 2) << c.errorPart;
        EXPECT_TRUE(run.errors().contains(QLatin1String(c.errorPart))) << run.errors().toStdString();
    }
    // Checked once after the loop: the cases share data_, so a folder made by any of them would
    // still be there.
    EXPECT_FALSE(QFileInfo::exists(data_.filePath(QStringLiteral("server"))));
}

// Adds a database per test. One test raises the schema version in its own, which would stop every
// other server if the database were shared.
class ServerProgramOnPostgresTest : public ServerProgramTest {
protected:
    void SetUp() override
    {
        pg_ = PrivatePostgres::shared();
        // Has to come before createDatabase(), which needs a usable instance.
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        database_ = pg_->createDatabase();
    }

    std::shared_ptr<PrivatePostgres> pg_;
    // Connection text, given both to the server as its setting and to PgConnection::open() for
    // looking at the tables directly.
    QString database_;
};

TEST_F(ServerProgramOnPostgresTest, InitThenStartServesOverTlsUntilTerminated)
{
    const TestCertificates& certificates = TestCertificates::shared();
    ASSERT_TRUE(certificates.ok()) << certificates.failure().toStdString();
    QProcessEnvironment env = environment(database_);
    env.insert(QStringLiteral("VREX_SERVER_CERTIFICATE"), certificates.certificateFile());
    env.insert(QStringLiteral("VREX_SERVER_KEY"), certificates.keyFile());

    {
        // The block and the wait for the exit code make --init finish before anything looks at its
        // results or starts the server.
        ServerRun init(env, {QStringLiteral("--init")});
        EXPECT_EQ(init.exitCode(), 0) << init.errors().toStdString();
    }
    // Every store's tables are there, and so are the data folder and its two keys, readable by
    // the server's user alone, so they can be copied to a second server before the first start.
    const auto connection = postgres::PgConnection::open(database_);
    for (const char* table : {"documents", "file_objects", "file_chunks"}) {
        // to_regclass gives NULL for a table that does not exist instead of raising an error, so a
        // missing one reads as "f" and is reported by name.
        EXPECT_EQ(connection->exec("SELECT to_regclass($1::text) IS NOT NULL", {QByteArray(table)}).text(0, 0), "t") << table;
    }
    // Both keys' bytes, signing key first. The loop after the start reads them in the same order,
    // so one comparison covers both.
    QByteArray keysAtInit;
    for (const char* key : {"server/identity/signing.key", "server/auth/token.key"}) {
        QFile file(data_.filePath(QLatin1String(key)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << key;
        // Masks out everything but the read bits of group and others. Mode 0600 leaves nothing and
        // passes; 0640 would leave ReadGroup and fail.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions()) << key;
        keysAtInit += file.readAll();
    }
    // Same environment as --init, hence the same database and data folder, but without arguments:
    // a plain start.
    ServerRun server(env);
    const auto port = server.listeningPort();
    ASSERT_TRUE(port) << server.errors().toStdString();
    // The start line goes to the error output and has to name the port really in use, not the
    // configured 0.
    EXPECT_TRUE(server.errors().contains(QStringLiteral("https://127.0.0.1:%1").arg(*port))) << server.errors().toStdString();
    // The server signs with the keys --init made.
    QByteArray keysAtStart;
    for (const char* key : {"server/identity/signing.key", "server/auth/token.key"}) {
        QFile file(data_.filePath(QLatin1String(key)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << key;
        keysAtStart += file.readAll();
    }
    // Equal bytes mean the start reused the keys. New ones would invalidate a copy already taken
    // to a second server.
    EXPECT_EQ(keysAtStart, keysAtInit);

    // The identity provider's page answers over TLS (here: an authorization request without its
    // parameters), and so does the functions' route (a function that needs the internet, which
    // this server does not reach).
    RawTlsClient client(*port, certificates.clientConfiguration());
    const QByteArray host = "127.0.0.1:" + QByteArray::number(*port);
    // This and the next three requests share one TLS connection, so each answer is read before the
    // following request is sent.
    client.send("GET /o/oauth2/v2/auth HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    auto answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << answer->body.toStdString();
    // Content-Length has to match the body exactly: {"data":{}} is 11 bytes. A larger number would
    // leave the server waiting for the rest.
    client.send("POST /vrex-local/europe-west1/placesProxy HTTP/1.1\r\nHost: " + host +
                "\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"data\":{}}");
    answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503) << answer->body.toStdString();
    EXPECT_TRUE(answer->body.contains("UNAVAILABLE")) << answer->body.toStdString();
    // The file store's uploads want an ID token.
    client.send("POST /v1/files/uploads HTTP/1.1\r\nHost: " + host +
                "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401) << answer->body.toStdString();
    // Its stored objects are the rules' to show: a signed-out reader gets nothing of a person's.
    client.send("GET /v1/files/objects/users%2Fjana%2Favatar.jpg HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    answer = client.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403) << answer->body.toStdString();

    // Its keys are in its data folder, for its owner only.
    const QFileInfo signingKey(data_.filePath(QStringLiteral("server/identity/signing.key")));
    EXPECT_TRUE(signingKey.exists());
    EXPECT_EQ(signingKey.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    server.terminate();
    // Exit code 0 shows that the program handled the request to stop and ended by itself.
    EXPECT_EQ(server.exitCode(), 0) << server.errors().toStdString();
}

TEST_F(ServerProgramOnPostgresTest, AChannelReachesTheDocumentDatabaseThroughTheServer)
{
    const TestCertificates& certificates = TestCertificates::shared();
    ASSERT_TRUE(certificates.ok()) << certificates.failure().toStdString();
    QProcessEnvironment env = environment(database_);
    env.insert(QStringLiteral("VREX_SERVER_CERTIFICATE"), certificates.certificateFile());
    env.insert(QStringLiteral("VREX_SERVER_KEY"), certificates.keyFile());
    {
        ServerRun init(env, {QStringLiteral("--init")});
        ASSERT_EQ(init.exitCode(), 0) << init.errors().toStdString();
    }
    ServerRun server(env);
    const auto port = server.listeningPort();
    ASSERT_TRUE(port) << server.errors().toStdString();
    // The channel uses the same port as the HTTPS routes.
    const QUrl channel(QStringLiteral("wss://127.0.0.1:%1/v1/channel").arg(*port));

    // The client engine trusts the test CA as this process's default.
    const QSslConfiguration systemDefault = QSslConfiguration::defaultConfiguration();
    // Neither the engine nor the raw socket below is given a TLS configuration, so the default has
    // to be in place before they are created.
    QSslConfiguration::setDefaultConfiguration(certificates.clientConfiguration());
    {
        // A signed-out client's read is the rules' to refuse: the request went through the front,
        // the session and its engine to the documents in PostgreSQL and back.
        firestore::remote::RemoteOptions options;
        // Only the address is set. Without an ID token the session is signed out, which the
        // refusal below depends on.
        options.url = channel;
        const auto engine = firestore::remote::RemoteEngine::create(options);
        ASSERT_TRUE(runUntil([&] { return engine->isReady(); }, 10000)) << server.errors().toStdString();
        try {
            // Source::Server asks for the server's own answer. PermissionDenied then comes from
            // the rules, whereas a broken connection would show as a different code.
            awaitTask(engine->getDocument(QStringLiteral("users/nobody/private/account"), firestore::Source::Server), 10000);
            // Without this line a read that succeeded would skip the catch block and the test
            // would pass.
            ADD_FAILURE() << "a signed-out read of an account was served";
        } catch (const firestore::FirestoreException& e) {
            EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied) << e.message().toStdString();
        }

        // A frame that is no message ends that channel alone, with the protocol's code.
        QWebSocket raw;
        raw.open(channel);
        ASSERT_TRUE(runUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; })) << raw.errorString().toStdString();
        raw.sendTextMessage(QStringLiteral("hello?"));
        // The close code is meaningful only once the socket has closed, so this wait comes first.
        ASSERT_TRUE(runUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
        // Codes from 4000 to 4999 are left to applications by the WebSocket standard and have no
        // name in Qt's enum, hence the comparison as int.
        EXPECT_EQ(int(raw.closeCode()), 4000);
        // The engine has its own connection, which the bad frame on the other socket must not
        // disturb.
        EXPECT_TRUE(engine->isReady());
    }
    QSslConfiguration::setDefaultConfiguration(systemDefault);

    server.terminate();
    EXPECT_EQ(server.exitCode(), 0) << server.errors().toStdString();
}

TEST_F(ServerProgramOnPostgresTest, TwoServersServeOneDatabase)
{
    {
        // Prepares the schema using the data folder "server", which neither server below uses.
        // Each of them therefore has to make its own keys when it starts.
        ServerRun init(environment(database_), {QStringLiteral("--init")});
        ASSERT_EQ(init.exitCode(), 0) << init.errors().toStdString();
    }
    // The first from a config file alone, the second from the environment.
    const QString config = data_.filePath(QStringLiteral("server.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The relative dataDir has to end up beside the config file: the check near the end looks for
    // first/identity/signing.key in that folder.
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("database"), database_},
                                         {QStringLiteral("dataDir"), QStringLiteral("first")},
                                         {QStringLiteral("port"), 0}})
                   .toJson());
    // Closing writes out what is buffered, so the first server finds the complete file.
    file.close();
    QProcessEnvironment second = environment(database_);
    second.insert(QStringLiteral("VREX_SERVER_DATA_DIR"), data_.filePath(QStringLiteral("second")));
    ServerRun one(QProcessEnvironment::systemEnvironment(), {QStringLiteral("--config"), config});
    ServerRun two(second);
    const auto onePort = one.listeningPort();
    const auto twoPort = two.listeningPort();
    ASSERT_TRUE(onePort) << one.errors().toStdString();
    ASSERT_TRUE(twoPort) << two.errors().toStdString();
    EXPECT_NE(*onePort, *twoPort);
    for (const quint16 port : {*onePort, *twoPort}) {
        // This test configures no certificate, so there is no test CA to hand to the client, yet
        // the servers are still spoken to over TLS.
        RawTlsClient client(port, std::nullopt);
        client.send("GET /o/oauth2/v2/auth HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
        const auto answer = client.answer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
    }
    EXPECT_TRUE(QFileInfo::exists(data_.filePath(QStringLiteral("first/identity/signing.key"))));
    EXPECT_TRUE(QFileInfo::exists(data_.filePath(QStringLiteral("second/identity/signing.key"))));
    // Both are told to stop before either is waited for, and each has to end with 0 although the
    // other used the same database.
    one.terminate();
    two.terminate();
    EXPECT_EQ(one.exitCode(), 0) << one.errors().toStdString();
    EXPECT_EQ(two.exitCode(), 0) << two.errors().toStdString();
}

// Three stages on one database, in a fixed order: no schema yet, then the schema made by --init,
// then its version raised beyond what this program knows.
TEST_F(ServerProgramOnPostgresTest, ADatabaseWithoutTheSchemaOrOfANewerOneIsNotServed)
{
    {
        ServerRun server(environment(database_));
        EXPECT_EQ(server.exitCode(), 1);
        EXPECT_TRUE(server.errors().contains(QStringLiteral("vrex-server --init"))) << server.errors().toStdString();
    }
    {
        ServerRun init(environment(database_), {QStringLiteral("--init")});
        ASSERT_EQ(init.exitCode(), 0) << init.errors().toStdString();
    }
    // Stands for a database already upgraded by a later program: if --init stored version n, the
    // server now reads n + 1 and has to refuse.
    postgres::PgConnection::open(database_)->exec("UPDATE vrex_schema SET version = version + 1");
    {
        ServerRun server(environment(database_));
        EXPECT_EQ(server.exitCode(), 1);
        EXPECT_TRUE(server.errors().contains(QStringLiteral("newer"))) << server.errors().toStdString();
    }
    {
        // --init does not downgrade it either.
        ServerRun init(environment(database_), {QStringLiteral("--init")});
        EXPECT_EQ(init.exitCode(), 1);
        EXPECT_TRUE(init.errors().contains(QStringLiteral("newer"))) << init.errors().toStdString();
    }
}

TEST_F(ServerProgramOnPostgresTest, AnUnreachableDatabaseIsNamedWithoutItsPassword)
{
    // The socket folder is real, but PostgreSQL names its socket file after the port, so nothing
    // listens under port 1 and the attempt fails quickly. connect_timeout bounds it otherwise.
    const QString unreachable = QStringLiteral("host=%1 port=1 dbname=none user=vrex password=hunter2 connect_timeout=2")
                                    .arg(pg_->socketFolder());
    ServerRun server(environment(unreachable));
    EXPECT_EQ(server.exitCode(), 1);
    EXPECT_TRUE(server.errors().contains(QStringLiteral("cannot connect to the database"))) << server.errors().toStdString();
    // The password is part of the connection text, so an error that quoted the setting as it
    // stands would put it in the log.
    EXPECT_FALSE(server.errors().contains(QStringLiteral("hunter2")));
}

}  // namespace
