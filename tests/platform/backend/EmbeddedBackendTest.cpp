/*
 * Drives a whole embedded backend on a temporary data folder and checks what shows from outside:
 * file modes, the port, installed clients, HTTP answers, log text and database rules. The fixture
 * has a backend running before the test body begins, and start() puts a new one on the same
 * folder, so what is equal afterwards outlived the first backend. Tests that sign in and then
 * write run drainEvents() in between, so that the database client has heard of the new user. The
 * last test builds its own backends, because it damages their folders before they start.
 */
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/functions/Functions.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>

using namespace vrex;
using namespace vrex::testing;

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class EmbeddedBackendTest : public BackendTest {};

// Every message Qt's logging is given while it lives.
class LogCapture {
public:
    // qInstallMessageHandler() returns the handler it replaces. The destructor puts that one back,
    // so captures that overlap must end in the reverse order of their making.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Static because Qt takes a plain function pointer, which carries no object. The text
    // therefore outlives each capture, and a test has to clear it before it relies on it.
    static QString& text()
    {
        static QString all;
        return all;
    }

private:
    // Takes messages of every type and category and does not pass them on to the previous handler,
    // so they are not printed while a capture lives.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { text() += message + '\n'; }
    QtMessageHandler previous_;
};

}  // namespace

TEST_F(EmbeddedBackendTest, TheDataFolderAndItsSecretsAreTheOwnersOnly)
{
    // Signing in first gives the backend an account and a session to store before their files are
    // looked at.
    signInDirectly();
    for (const char* path : {"", "identity", "auth", "storage", "functions", "identity/signing.key", "auth/token.key",
                             "auth/accounts.json", "auth/session.json"}) {
        EXPECT_TRUE(onlyOwnerMayAccess(dir.filePath(path))) << path;
    }
    EXPECT_EQ(identityKey().size(), 32);
}

TEST_F(EmbeddedBackendTest, ARestartKeepsTheKeysThePortAndTheSession)
{
    const QByteArray key = identityKey();
    const quint16 port = backend->port();
    const QString uid = signInDirectly().uid();

    // No port is given here, so an equal port below is the one the folder's last run had.
    start();
    EXPECT_EQ(identityKey(), key);
    EXPECT_EQ(backend->port(), port);
    // An ASSERT, because the next line dereferences the user.
    ASSERT_TRUE(backend->auth().currentUser());
    EXPECT_EQ(backend->auth().currentUser()->uid(), uid);
}

TEST_F(EmbeddedBackendTest, ATakenPortIsReplacedUnlessItWasConfigured)
{
    const quint16 port = backend->port();
    // The backend has to let go of its port before the other server can listen on it. That server
    // lives to the end of the test, so both starts below find the port taken.
    backend.reset();
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, port));

    start();
    EXPECT_NE(backend->port(), port);
    EXPECT_GT(backend->port(), 0);

    // The same port, but now asked for by the settings: moving to another one would break whoever
    // configured it, so the start fails and its error names the port.
    backend::ServiceSettings fixed;
    fixed.dataDir = dir.path();
    fixed.port = port;
    backend::EmbeddedBackend configured(fixed);
    QString error;
    EXPECT_FALSE(configured.start(&error));
    EXPECT_TRUE(error.contains(QString::number(port)));
    EXPECT_FALSE(configured.isRunning());
}

// Every program on a data folder (the app, a seeding tool) serves where its last run did, also when
// that run was told its port: the URLs it wrote name that port.
TEST_F(EmbeddedBackendTest, AConfiguredPortIsTheFoldersPortForTheRunsAfterIt)
{
    // Listening without a port lets the system pick a free one. The inner scope closes the probe
    // again, otherwise the backend could not bind that port.
    quint16 configured = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        configured = probe.serverPort();
    }
    // With equal ports the restart below would prove nothing about the setting.
    ASSERT_NE(configured, backend->port());
    backend::ServiceSettings fixed;
    fixed.port = configured;
    start(fixed);
    ASSERT_EQ(backend->port(), configured);

    // Started without a port, so the number can only come from what the configured run left in the
    // folder.
    start();
    EXPECT_EQ(backend->port(), configured);
    EXPECT_TRUE(onlyOwnerMayAccess(dir.filePath("backend.json")));
}

TEST_F(EmbeddedBackendTest, SettingsComeFromTheEnvironment)
{
    // The last two values are unusable on purpose: one is no URL, and 70000 is above 65535, the
    // highest port.
    qputenv("VREX_PROJECT_ID", "vrex-prod");
    qputenv("VREX_OAUTH_CLIENT_ID", "123-abc.apps.googleusercontent.com");
    qputenv("VREX_OAUTH_AUTHORIZATION_HOST", "https://accounts.google.com");
    qputenv("VREX_FUNCTIONS_HOST", "not a url");
    qputenv("VREX_BACKEND_PORT", "70000");
    const backend::ServiceSettings settings = backend::ServiceSettings::fromEnvironment();
    // The environment belongs to the whole process, so the variables are removed before anything
    // is checked and later tests do not see them.
    for (const char* name : {"VREX_PROJECT_ID", "VREX_OAUTH_CLIENT_ID", "VREX_OAUTH_AUTHORIZATION_HOST",
                             "VREX_FUNCTIONS_HOST", "VREX_BACKEND_PORT"}) {
        qunsetenv(name);
    }
    EXPECT_EQ(settings.projectId, "vrex-prod");
    EXPECT_EQ(settings.oauthClientId, "123-abc.apps.googleusercontent.com");
    // An out-of-range port reads as 0, not as its low 16 bits, which would be 70000 - 65536 =
    // 4464.
    EXPECT_EQ(settings.port, 0);
    EXPECT_TRUE(settings.functionsHost.isEmpty());

    const auto endpoints = backend::ServiceEndpoints::resolve(settings, QUrl("http://127.0.0.1:4000"));
    EXPECT_EQ(endpoints.authorizationEndpoint.toString(), "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(endpoints.tokenEndpoint.toString(), "http://127.0.0.1:4000/token");
    EXPECT_EQ(endpoints.functionsBaseUrl.toString(), "http://127.0.0.1:4000/vrex-prod/europe-west1");
    // The scheme is the client id with its host part turned round and put in front:
    // 123-abc.apps.googleusercontent.com becomes com.googleusercontent.apps.123-abc.
    EXPECT_EQ(backend::IdentityProvider::redirectSchemeFor(settings.oauthClientId), "com.googleusercontent.apps.123-abc");
}

TEST_F(EmbeddedBackendTest, InstalledClientsAreTheProcesssUntilTheBackendGoes)
{
    backend->installAsDefault();
    // Addresses are compared, as the process-wide clients must be the backend's own objects and
    // not copies.
    EXPECT_EQ(&auth::Auth::instance(), &backend->auth());
    EXPECT_EQ(&storage::Storage::instance(), &backend->storage());
    EXPECT_EQ(&functions::Functions::instance(), &backend->functions());
    EXPECT_TRUE(firestore::Firestore::isInstalled());
    backend.reset();
    EXPECT_FALSE(firestore::Firestore::isInstalled());
    EXPECT_FALSE(auth::Auth::hasInstance());
    EXPECT_FALSE(storage::Storage::hasInstance());
    EXPECT_FALSE(functions::Functions::hasInstance());
    // Asking for a client after the backend has gone throws instead of returning a reference to a
    // destroyed object.
    EXPECT_THROW(auth::Auth::instance(), std::logic_error);
}

TEST_F(EmbeddedBackendTest, RequestsForAnotherHostAreRefused)
{
    // A page whose own name was made to point at 127.0.0.1 sends its own Host header.
    QTcpSocket socket;
    // A raw socket lets the test write a Host header that differs from the address it connects to.
    socket.connectToHost(QHostAddress::LocalHost, backend->port());
    ASSERT_TRUE(runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("GET /o/oauth2/v2/auth HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(backend->port()) +
                 "\r\n\r\n");
    QByteArray answer;
    // The answer may arrive in pieces, so they are collected until the blank line that ends the
    // headers.
    ASSERT_TRUE(runUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 421")) << answer.toStdString();

    // The name localhost passes the host check: 404 instead of 421 means the request got as far as
    // looking up its path.
    EXPECT_EQ(http.get(QUrl(QString("http://localhost:%1/nothing").arg(backend->port()))).status, 404);
}

TEST_F(EmbeddedBackendTest, NoSecretReachesTheLog)
{
    // Installed before start(), so that the messages of the start itself are captured too.
    LogCapture capture;
    LogCapture::text().clear();
    start();
    const QString idToken = awaitTask(signInDirectly().getIdToken());
    const auto read = [&](const char* path) {
        QFile file(dir.filePath(path));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    for (const QByteArray& secret : {read("identity/signing.key"), read("auth/token.key")}) {
        // A file that could not be read gives an empty array, and every text contains an empty
        // string; the size check makes that failure plain.
        ASSERT_EQ(secret.size(), 32);
        // A key is raw bytes, so the log is searched for the text forms it could have been written
        // in.
        for (const QByteArray& form : {secret.toBase64(), secret.toHex(), crypto::base64Url(secret)}) {
            EXPECT_FALSE(LogCapture::text().contains(QString::fromLatin1(form)));
        }
    }
    EXPECT_FALSE(LogCapture::text().contains(idToken));
}

TEST_F(EmbeddedBackendTest, TheDatabaseChecksItsRulesAgainstTheSignedInUser)
{
    firestore::Firestore db = backend->firestore();
    const auto write = [&](const QString& path) {
        return awaitTask(db.doc(path).set(firestore::ValueMap{{"displayName", "Jana"}}, firestore::SetOptions::merge()));
    };
    // Signed out, nobody's profile can be written.
    EXPECT_THROW(write("users/someone"), firestore::FirestoreException);

    const auth::User user = signInDirectly();
    vrex::testing::drainEvents();
    EXPECT_NO_THROW(write("users/" + user.uid()));
    // A plain try instead of EXPECT_THROW, because the error code matters: an unavailable database
    // would throw the same type.
    try {
        write("users/someone-else");
        ADD_FAILURE() << "another user's document was written";
    } catch (const firestore::FirestoreException& e) {
        EXPECT_EQ(e.codeName(), QStringLiteral("permission-denied"));
    }
    const auto stored = awaitTask(db.doc("users/" + user.uid()).get());
    EXPECT_EQ(stored.get("displayName"), firestore::Value("Jana"));
}

// The owner accounts are the verified e-mail addresses of the setting: the rules let only them
// complete an imported outdoor area.
TEST_F(EmbeddedBackendTest, OwnerAccountsAreKnownByTheirVerifiedAddress)
{
    backend::ServiceSettings settings;
    settings.ownerAccountEmails = {QStringLiteral("owner@example.com")};
    start(settings);
    firestore::Firestore db = backend->firestore();
    // The area is written straight to the engine with the server's authority, since a signed-in
    // user's rules do not apply to it. It has no creatorId, which is what complete() adds; merging
    // keeps the name.
    backend->firestoreEngine().backend()->commit(
        {firestore::Write::set(QStringLiteral("outdoorAreas/sk-borova"), firestore::ValueMap{{"name", "Borová"}})},
        firestore::embedded::Auth::server());
    const auto complete = [&](const QString& uid) {
        return awaitTask(db.doc(QStringLiteral("outdoorAreas/sk-borova"))
                             .set(firestore::ValueMap{{"creatorId", uid}}, firestore::SetOptions::merge()));
    };

    const auth::User jana = signInDirectly();
    vrex::testing::drainEvents();
    EXPECT_THROW(complete(jana.uid()), firestore::FirestoreException) << "jana@example.com is no owner";
    // Jana's session has to end, so that the second attempt is judged by the other account alone.
    awaitTask(backend->auth().signOut());

    const auth::User owner = awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(
                                           providerToken({{"sub", "100000000000000000002"}, {"email", "Owner@Example.com"}, {"email_verified", true}}))))
                                 .user;
    vrex::testing::drainEvents();
    EXPECT_NO_THROW(complete(owner.uid()));
}

// Started for the first page first, the backend is up at once and the document database and the
// file store's index open meanwhile on threads of their own: work handed to either waits for its
// opening, and fails as it did.
TEST_F(EmbeddedBackendTest, StartedForTheFirstPageTheStoresOpenMeanwhileAndFailAsTheirOpening)
{
    // One state of the data folder before the start; both fields are null for the intact one.
    struct Case {
        const char* broken;  // a folder where this store's file should be: SQLite cannot open it
        const char* reason;  // how databaseOpened() fails then
    };
    const Case cases[] = {
        {nullptr, nullptr},
        {"database/documents.sqlite", "cannot open the document database: "},
        {"storage/index.sqlite", "cannot open the file store: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken ? c.broken : "nothing broken");
        // Each case has its own folder, declared before its backend, so the backend is destroyed
        // first and the folder outlives it.
        vrex::testing::TemporaryDir data;
        if (c.broken) ASSERT_TRUE(QDir(data.path()).mkpath(QString::fromLatin1(c.broken)));
        backend::ServiceSettings settings;
        settings.dataDir = data.path();
        backend::EmbeddedBackend started(settings);
        QString error;
        // The start succeeds even with a broken store, because the opening is not waited for here.
        ASSERT_TRUE(started.start(&error, backend::EmbeddedBackend::Start::firstPageFirst)) << error.toStdString();

        // A read's failure, by its code: the rules may refuse it, the database must be there.
        firestore::Firestore db = started.firestore();
        const auto readFailure = [&]() -> QString {
            try {
                awaitTask(db.doc("walls/w1").get());
                return {};
            } catch (const firestore::FirestoreException& e) {
                return e.codeName();
            }
        };
        // Returns an empty string when the call succeeds, also if the object does not exist.
        const auto fileFailure = [&]() -> QString {
            try {
                started.storageEngine().holdsObject(QStringLiteral("users/u1/photo.jpg"));
                return {};
            } catch (const storage::StorageException& e) {
                return e.code();
            }
        };
        // The broken path tells which store must fail: for storage/index.sqlite the file store
        // does, and the database must still answer.
        const bool databaseBroken = c.broken && QByteArray(c.broken).startsWith("database/");
        const bool filesBroken = c.broken && QByteArray(c.broken).startsWith("storage/");
        // Nobody is signed in, so another code such as a refusal by the rules still shows that the
        // database opened.
        EXPECT_EQ(readFailure() == QStringLiteral("unavailable"), databaseBroken);
        EXPECT_EQ(fileFailure(), filesBroken ? QStringLiteral("unknown") : QString());
        if (!c.broken) {
            EXPECT_NO_THROW(awaitTask(started.databaseOpened()));
            continue;
        }
        try {
            // This one task reports both stores: a broken file store also arrives as a
            // FirestoreException, told apart by the start of its message.
            awaitTask(started.databaseOpened());
            ADD_FAILURE() << "a folder was opened as a store";
        } catch (const firestore::FirestoreException& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(c.reason))) << e.message().toStdString();
        }
    }
}
