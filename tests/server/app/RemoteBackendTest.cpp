// The app's clients of a real vrex-server over TLS, as start-up makes them from VREX_BACKEND_URL and
// VREX_BACKEND_CA: the browser sign-in against the server's identity provider, documents and
// functions through the server, a server certificate nobody vouched for, and the link's state while
// the server goes away and comes back.
#include "core/network/presence/FirestoreResilienceService.h"
#include "features/accounts/data/MacGoogleAuth.h"
#include "platform/async/Completer.h"
#include "platform/auth/Auth.h"
#include "platform/auth/AuthException.h"
#include "platform/backend/RemoteBackend.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/ConnectionState.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "platform/functions/Functions.h"
#include "platform/functions/FunctionsException.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "platform/storage/UploadTask.h"
#include "tests/server/network/TestCertificates.h"
#include "tests/server/support/ServerProcesses.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/PrivatePostgres.h"
#include "tests/support/ScriptedSignInBrowser.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using firestore::ConnectionState;

namespace {

constexpr int kServerWaitMs = 20000;

// The host's side of the browser sign-in: a loopback listener the browser is sent back to; it
// answers the browser and hands over the address it was sent to.
class RedirectListener {
public:
    RedirectListener()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 9\r\nConnection: close\r\n\r\nsigned in");
                    socket->disconnectFromHost();
                    if (requestLine.size() >= 2) landed_.complete(redirectUri().toString() + QString::fromLatin1(requestLine[1]).mid(
                                                                      redirectUri().path().size()));
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl redirectUri() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/oauth2redirect").arg(server_.serverPort()));
    }
    QCoro::Task<QString> landed() const { return landed_.future(); }

private:
    QTcpServer server_;
    Completer<QString> landed_;
};

// What a link went through.
struct LinkStates {
    std::vector<ConnectionState> seen;
    bool last(ConnectionState state) const { return !seen.empty() && seen.back() == state; }
    int count(ConnectionState state) const { return static_cast<int>(std::count(seen.begin(), seen.end(), state)); }
};

class RemoteBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        ASSERT_TRUE(certificates().ok()) << certificates().failure().toStdString();
        ServerProcessesOptions options;
        options.database = pg_->createDatabase();
        options.certificateFile = certificates().certificateFile();
        options.keyFile = certificates().keyFile();
        options.clientTls = certificates().clientConfiguration();
        options.oauthClientId = backend::ServiceSettings().oauthClientId;
        servers_ = std::make_unique<ServerProcesses>(std::move(options));
        QString error;
        ASSERT_TRUE(servers_->initDatabase(&error)) << error.toStdString();
        ASSERT_TRUE(servers_->start(1, &error)) << error.toStdString();
        savedUrl_ = qgetenv("VREX_BACKEND_URL");
        savedCa_ = qgetenv("VREX_BACKEND_CA");
    }

    void TearDown() override
    {
        backend_.reset();
        restore("VREX_BACKEND_URL", savedUrl_);
        restore("VREX_BACKEND_CA", savedCa_);
        servers_.reset();
    }

    static const TestCertificates& certificates() { return TestCertificates::shared(); }

    // The app's backend as start-up makes it from the environment: the server's channel address,
    // and its authority's certificate when `trustTheServer`.
    backend::RemoteBackend& startApp(bool trustTheServer, bool install = true)
    {
        QUrl channel = servers_->server(0).baseUrl();
        channel.setScheme(QStringLiteral("wss"));
        qputenv("VREX_BACKEND_URL", channel.toEncoded());
        if (trustTheServer) qputenv("VREX_BACKEND_CA", certificates().caFile().toUtf8());
        else qunsetenv("VREX_BACKEND_CA");
        backend::ServiceSettings settings = backend::ServiceSettings::fromEnvironment();
        settings.dataDir = appData_.filePath(QStringLiteral("app"));
        backend_ = std::make_unique<backend::RemoteBackend>(settings);
        QString error;
        EXPECT_TRUE(awaitTask(backend_->start(&error))) << error.toStdString();
        if (install) backend_->installAsDefault();
        return *backend_;
    }

    firestore::ConnectionStateSource& link()
    {
        return *backend_->connectionSource();
    }

    // The browser sign-in as the accounts feature runs it, with the browser scripted and the host's
    // loopback listener standing in: the administrator's command makes the account with a
    // password, which the person types on the server's page.
    auth::UserCredential signInThroughTheBrowser(const QString& name, const QString& email)
    {
        const QString password = QStringLiteral("correct horse battery");
        const ServerCommandRun added =
            servers_->runCommand(0, {QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("--email"), email,
                                     QStringLiteral("--name"), name, QStringLiteral("--password-stdin")},
                                 password.toUtf8() + '\n');
        EXPECT_EQ(added.exitCode, 0) << added.errors.toStdString();
        EXPECT_FALSE(added.output.contains(password));
        ScriptedBrowser browser;
        browser.choice = ScriptedBrowser::Choice::signInWithPassword;
        browser.name = name;
        browser.email = email;
        browser.password = password;
        RedirectListener listener;
        MacGoogleAuth::Options options = MacGoogleAuth::defaultOptions();
        options.redirectUri = listener.redirectUri();
        options.browser = [&browser, &listener](QString url, QString) -> QCoro::Task<std::optional<QString>> {
            browser.open(QUrl(url));
            const QString landed = co_await listener.landed();
            co_return std::optional<QString>(landed);
        };
        const std::optional<auth::AuthCredential> credential = awaitTask(MacGoogleAuth::credential(options), kServerWaitMs);
        EXPECT_EQ(browser.pageStatus, 200);
        EXPECT_EQ(browser.formStatus, 303);
        if (!credential) throw std::runtime_error("the browser sign-in ended without a credential");
        return awaitTask(auth::Auth::instance().signInWithCredential(*credential), kServerWaitMs);
    }

    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }

    clock::ManualClock clock_{QDateTime::currentDateTimeUtc()};
    clock::ScopedClock scopedClock_{clock_};
    std::shared_ptr<PrivatePostgres> pg_;
    std::unique_ptr<ServerProcesses> servers_;
    vrex::testing::TemporaryDir appData_;
    std::unique_ptr<backend::RemoteBackend> backend_;
    QByteArray savedUrl_;
    QByteArray savedCa_;
};

TEST_F(RemoteBackendTest, SignsInThroughTheServersIdentityProviderAndUsesItsDocumentsAndFunctions)
{
    backend::RemoteBackend& app = startApp(true);
    const QUrl server = servers_->server(0).baseUrl();
    EXPECT_EQ(app.serverUrl(), server);
    const auto endpoints = backend::ServiceEndpoints::current();
    ASSERT_TRUE(endpoints);
    EXPECT_EQ(endpoints->authorizationEndpoint, server.resolved(QUrl("/o/oauth2/v2/auth")));
    EXPECT_EQ(endpoints->tokenEndpoint, server.resolved(QUrl("/token")));
    EXPECT_EQ(functions::Functions::instance().urlOf("recordSecurityEvent"),
              server.resolved(QUrl("/vrex-local/europe-west1/recordSecurityEvent")));
    ASSERT_TRUE(serverWaitFor([&] { return link().connectionState() == ConnectionState::online; }, kServerWaitMs));

    // The person signs in in the browser, at the server's identity provider; the app's sign-in
    // service is the server's.
    const auth::UserCredential signedIn = signInThroughTheBrowser(QStringLiteral("Jana Nováková"), QStringLiteral("jana@example.com"));
    EXPECT_TRUE(signedIn.additionalUserInfo.isNewUser);
    const QString uid = signedIn.user.uid();
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_EQ(auth::Auth::instance().currentUser()->email(), "jana@example.com");
    EXPECT_TRUE(QFile::exists(appData_.filePath(QStringLiteral("app/auth/remote-session.json"))));

    // The channel follows the sign-in: the profile is the user's to write, and reads back from the server.
    firestore::Firestore db = firestore::Firestore::instance();
    const firestore::DocumentReference profile = db.doc(QStringLiteral("users/") + uid);
    awaitTask(profile.set(firestore::ValueMap{{"displayName", "Jana Nováková"}}), kServerWaitMs);
    const firestore::DocumentSnapshot read = awaitTask(profile.get(firestore::GetOptions{firestore::Source::Server}), kServerWaitMs);
    ASSERT_TRUE(read.exists());
    EXPECT_EQ(read.get("displayName"), firestore::Value(QStringLiteral("Jana Nováková")));
    // Another user's profile stays closed to her.
    const firestore::DocumentReference stranger = db.doc(QStringLiteral("users/someone-else"));
    EXPECT_THROW(awaitTask(stranger.set(firestore::ValueMap{{"displayName", "Not Jana"}}), kServerWaitMs),
                 firestore::FirestoreException);

    // Her files go to the server's file store and come back from it.
    const QByteArray photo = QByteArray("\xff\xd8\xff\xe0 a small photo", 24).repeated(100);
    const storage::Reference avatar = storage::Storage::instance().ref(QStringLiteral("users/%1/avatar_1.jpg").arg(uid));
    awaitTask(avatar.putData(photo, storage::SettableMetadata{.contentType = QStringLiteral("image/jpeg")}).result(),
              kServerWaitMs);
    EXPECT_EQ(awaitTask(avatar.getData(), kServerWaitMs), photo);
    EXPECT_EQ(QUrl(awaitTask(avatar.getDownloadURL(), kServerWaitMs)).port(), server.port());

    // A function of the server, called with her token, knows her.
    const QString idToken = awaitTask(auth::Auth::instance().currentUser()->getIdToken(), kServerWaitMs);
    const functions::FunctionResponse answer = awaitTask(
        functions::Functions::instance().post(
            QStringLiteral("recordSecurityEvent"), QJsonObject{{"type", "app.login_suspicious"}, {"details", "from the app"}},
            functions::CallOptions{{{"Authorization", "Bearer " + idToken.toLatin1()}}, std::chrono::seconds(20)}),
        kServerWaitMs);
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    QFile events(servers_->dataFolder(0) + QStringLiteral("/functions/security-events.jsonl"));
    ASSERT_TRUE(events.open(QIODevice::ReadOnly));
    const QJsonObject event = QJsonDocument::fromJson(events.readAll().trimmed().split('\n').last()).object();
    EXPECT_EQ(event.value("uid").toString(), uid);
    EXPECT_EQ(event.value("details").toString(), "from the app");

    // Signed out, the channel is signed out too.
    awaitTask(auth::Auth::instance().signOut(), kServerWaitMs);
    ASSERT_TRUE(serverWaitFor([&] {
        try {
            awaitTask(profile.set(firestore::ValueMap{{"displayName", "Signed out"}}), kServerWaitMs);
            return false;
        } catch (const firestore::FirestoreException& e) {
            return e.code() == firestore::ErrorCode::PermissionDenied;
        }
    }, kServerWaitMs));
}

TEST_F(RemoteBackendTest, AKeptSessionOpensTheChannelAlreadySignedIn)
{
    startApp(true);
    const QString uid = signInThroughTheBrowser(QStringLiteral("Petra"), QStringLiteral("petra@example.com")).user.uid();
    backend_.reset();

    // The next start finds the session in the data folder; the channel's first answer already
    // knows her, so nothing the first page asks for is judged signed out.
    backend::RemoteBackend& again = startApp(true);
    ASSERT_TRUE(auth::Auth::instance().currentUser());
    EXPECT_EQ(auth::Auth::instance().currentUser()->uid(), uid);
    auto* engine = dynamic_cast<firestore::remote::RemoteEngine*>(again.connectionSource().get());
    ASSERT_NE(engine, nullptr);
    std::optional<std::optional<QString>> whoAtFirstAnswer;
    link().addConnectionObserver([&](ConnectionState state) {
        if (state == ConnectionState::online && !whoAtFirstAnswer) whoAtFirstAnswer = engine->sessionUid();
    });
    ASSERT_TRUE(serverWaitFor([&] { return whoAtFirstAnswer.has_value(); }, kServerWaitMs));
    EXPECT_EQ(*whoAtFirstAnswer, std::optional<QString>(uid));
    const firestore::DocumentReference profile = firestore::Firestore::instance().doc(QStringLiteral("users/") + uid);
    awaitTask(profile.set(firestore::ValueMap{{"displayName", "Petra"}}), kServerWaitMs);
}

TEST_F(RemoteBackendTest, EachClientTrustsTheNamedCertificateItselfNotThroughTheProcesssDefault)
{
    // Not installed: Qt's default configuration still trusts the system's certificates alone.
    backend::RemoteBackend& app = startApp(true, false);
    EXPECT_FALSE(QSslConfiguration::defaultConfiguration().caCertificates().contains(
        QSslCertificate::fromPath(certificates().caFile()).value(0)));
    ASSERT_TRUE(serverWaitFor([&] { return link().connectionState() == ConnectionState::online; }, kServerWaitMs));
    const functions::FunctionResponse answer =
        awaitTask(app.functions().post(QStringLiteral("recordSecurityEvent"), QJsonObject{{"type", "app.login_suspicious"}, {"details", "trusted"}}),
                  kServerWaitMs);
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    // The sign-in service answers for itself: a credential it cannot check is its refusal, not a
    // request that got nowhere.
    try {
        awaitTask(app.auth().signInWithCredential(auth::GoogleAuthProvider::credential(QStringLiteral("unchecked"))),
                  kServerWaitMs);
        ADD_FAILURE() << "an unchecked credential signed in";
    } catch (const auth::AuthException& e) {
        EXPECT_NE(e.code(), auth::codes::kNetworkRequestFailed) << e.what();
    }
}

TEST_F(RemoteBackendTest, AServerCertificateNobodyVouchedForIsRefusedEverywhere)
{
    // The system's certificates alone: the test authority is not among them. The start goes on
    // (a server out of reach does not stop the app), but nothing is sent to that server.
    startApp(false);
    LinkStates states;
    // The first attempt may have failed already while the app started.
    states.seen.push_back(link().connectionState());
    link().addConnectionObserver([&](ConnectionState state) { states.seen.push_back(state); });
    ASSERT_TRUE(serverWaitFor([&] { return states.last(ConnectionState::offline); }, kServerWaitMs));
    // Again at each retry.
    clock_.advance(std::chrono::seconds(30));
    ASSERT_TRUE(serverWaitFor([&] { return states.count(ConnectionState::offline) >= 2; }, kServerWaitMs));
    EXPECT_EQ(states.count(ConnectionState::online), 0);

    try {
        awaitTask(functions::Functions::instance().post(QStringLiteral("recordSecurityEvent"),
                                                        QJsonObject{{"type", "app.login_suspicious"}}),
                  kServerWaitMs);
        ADD_FAILURE() << "the function was called";
    } catch (const functions::FunctionsException& e) {
        EXPECT_EQ(e.code(), functions::codes::kUnavailable);
    }
    // The sign-in service is not reached either: no answer, rather than the server's refusal of a
    // credential it never saw.
    try {
        awaitTask(auth::Auth::instance().signInWithCredential(auth::GoogleAuthProvider::credential(QStringLiteral("unchecked"))),
                  kServerWaitMs);
        ADD_FAILURE() << "signed in through an untrusted server";
    } catch (const auth::AuthException& e) {
        EXPECT_EQ(e.code(), auth::codes::kNetworkRequestFailed) << e.what();
    }
    EXPECT_FALSE(auth::Auth::instance().currentUser());
}

TEST_F(RemoteBackendTest, TheConnectionStateFollowsTheServerAwayAndBack)
{
    backend::RemoteBackend& app = startApp(true);
    FirestoreResilienceService resilience(app.firestore());
    resilience.followConnection(app.connectionSource());
    LinkStates published;
    ListenerHandle listening = resilience.connectionState().addListener(
        [&] { published.seen.push_back(resilience.connectionState().value().link); });
    awaitTask(resilience.start());
    ASSERT_TRUE(serverWaitFor([&] { return resilience.connectionState().value().link == ConnectionState::online; },
                              kServerWaitMs));
    published.seen.clear();

    // The server stops: offline, and it stays so while the retries find nobody.
    ASSERT_TRUE(servers_->stop(0));
    ASSERT_TRUE(serverWaitFor([&] { return published.last(ConnectionState::offline); }, kServerWaitMs));
    clock_.advance(std::chrono::seconds(1));
    ASSERT_TRUE(serverWaitFor([&] { return published.count(ConnectionState::offline) >= 2; }, kServerWaitMs));
    EXPECT_TRUE(resilience.connectionState().value().networkEnabled);

    // It comes back on its port: the next retry finds it.
    QString error;
    ASSERT_TRUE(servers_->restart(0, &error)) << error.toStdString();
    clock_.advance(std::chrono::seconds(30));
    ASSERT_TRUE(serverWaitFor([&] { return published.last(ConnectionState::online); }, kServerWaitMs));
    EXPECT_EQ(published.seen.front(), ConnectionState::offline);
    EXPECT_GE(published.count(ConnectionState::connecting), 2);
    EXPECT_EQ(published.count(ConnectionState::online), 1);
    EXPECT_EQ(link().connectionState(), ConnectionState::online);
}

}  // namespace
