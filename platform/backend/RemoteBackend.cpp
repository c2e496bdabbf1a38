/*
 * Connects the app's clients to a server at a configured address. start() checks the address and
 * the certificate and prepares the data folder, then opens the sign-in service first, because the
 * database and the file store ask it for the user. The token reaches the database in three ways:
 * with the channel's opening, from IdTokenFeed afterwards, and from renewLapsedToken() when the
 * server refuses work. installAsDefault() makes these clients the process's, and destroying
 * Services takes them back.
 */
#include "platform/backend/RemoteBackend.h"

#include "platform/async/Timeout.h"
#include "platform/auth/Auth.h"
#include "platform/auth/User.h"
#include "platform/auth/remote/RemoteAuthEngine.h"
#include "platform/backend/BackendLogging.h"
#include "platform/backend/BackendTls.h"
#include "platform/backend/DataFolder.h"
#include "platform/backend/IdTokenFeed.h"
#include "platform/backend/rules/AppIndexes.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/client/CachedDatabase.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "platform/functions/Functions.h"
#include "platform/storage/Storage.h"
#include "platform/storage/remote/RemoteStorageEngine.h"

#include <QDir>
#include <QStandardPaths>

namespace vrex::backend {

namespace {

// The server's own address (https/http) for a setting that may name its channel (wss/ws).
QUrl remoteServerUrlOf(const QUrl& setting)
{
    // The port survives: wss on port 8443 becomes https on port 8443. Path, query, fragment and
    // any user name or password are cut, so they reach neither the endpoints nor the channel
    // address.
    QUrl url = setting.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    if (url.scheme() == QLatin1String("wss")) url.setScheme(QStringLiteral("https"));
    if (url.scheme() == QLatin1String("ws")) url.setScheme(QStringLiteral("http"));
    return url;
}

QUrl remoteChannelUrlOf(const QUrl& server)
{
    QUrl url = server;
    url.setScheme(server.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setPath(QStringLiteral("/v1/channel"));
    return url;
}

}  // namespace

// The document database of a server, made in this one place: the database, what its link to the
// server is, and how it learns who is signed in and their ID token. `folder` (the device's own
// copy of this server's documents) and `uid` (who is signed in now) are for a cache in front of the
// network engine; the network engine alone keeps nothing.
struct RemoteDatabase {
    std::shared_ptr<firestore::client::CachedDatabase> cached;
    std::optional<firestore::Firestore> firestore;
    std::shared_ptr<firestore::ConnectionStateSource> link;
    IdTokenFeed::Deliver userChanged;
};

// The server refused what it allowed before: the signed-in user's token, renewed now, goes to the
// database (a refresh that fails leaves the refused work waiting for the next token).
QCoro::Task<void> renewLapsedToken(std::weak_ptr<auth::Auth> lifetime, std::weak_ptr<firestore::client::CachedDatabase> weak)
{
    const auto auth = lifetime.lock();
    const std::optional<auth::User> user = auth ? auth->currentUser() : std::nullopt;
    if (!user) co_return;
    std::optional<QString> token;
    try {
        token = co_await user->getIdToken(true);
    } catch (const std::exception& e) {
        qCInfo(lcBackend).noquote() << "the ID token could not be renewed:" << e.what();
        co_return;
    }
    // Looked up only after the wait, since the database may have closed meanwhile.
    if (const auto database = weak.lock()) database->userChanged(user->uid(), token);
}

// The document database of the server: the app's engine over a cache of the server's documents
// in `folder`, with the writes not yet sent kept there.
QCoro::Task<RemoteDatabase> makeRemoteDatabase(firestore::remote::RemoteOptions options, QString folder,
                                               std::function<std::optional<QString>()> uid, std::weak_ptr<auth::Auth> lifetime)
{
    firestore::client::CachedDatabaseOptions cacheOptions;
    cacheOptions.remote = std::move(options);
    cacheOptions.folder = std::move(folder);
    cacheOptions.indexes = rules::appIndexes();
    cacheOptions.uid = std::move(uid);
    // The callback has to be in the options before the database it serves exists, so it gets an
    // empty holder that is filled once open() has returned. The holder is weak, as the database
    // could otherwise keep itself alive through its own callback. A token renewed before the
    // holder is filled goes to nobody.
    const auto holder = std::make_shared<std::weak_ptr<firestore::client::CachedDatabase>>();
    cacheOptions.tokenLapsed = [lifetime, holder] { renewLapsedToken(lifetime, *holder); };
    std::shared_ptr<firestore::client::CachedDatabase> cached = co_await firestore::client::CachedDatabase::open(std::move(cacheOptions));
    *holder = cached;
    std::weak_ptr<firestore::client::CachedDatabase> weak = cached;
    RemoteDatabase database{cached, cached->firestore(), cached->remote(),
                            [weak](std::optional<QString> uid, std::optional<QString> token) {
                                if (const auto c = weak.lock()) c->userChanged(std::move(uid), std::move(token));
                            }};
    co_return database;
}

struct RemoteBackend::Services {
    std::shared_ptr<auth::RemoteAuthEngine> authEngine;
    std::unique_ptr<auth::Auth> auth;
    RemoteDatabase database;
    std::shared_ptr<storage::RemoteStorageEngine> storageEngine;
    std::unique_ptr<storage::Storage> storage;
    std::unique_ptr<functions::Functions> functions;
    std::unique_ptr<IdTokenFeed> tokens;
    bool installed = false;
    std::optional<QSslConfiguration> previousDefaultTls;

    ~Services()
    {
        // The feed stops first, as it delivers into the database dropped below.
        tokens.reset();
        // The process-wide defaults point at objects released below, so they are withdrawn first.
        // A backend that was never installed leaves them as they are.
        if (installed) {
            firestore::Firestore::uninstall();
            auth::Auth::install(nullptr);
            storage::Storage::install(nullptr);
            functions::Functions::install(nullptr);
            ServiceEndpoints::setCurrent(std::nullopt);
            if (previousDefaultTls) QSslConfiguration::setDefaultConfiguration(*previousDefaultTls);
        }
        // The database and the storage engine were given callbacks that ask the sign-in client for
        // the user, so they go before it.
        database = {};
        functions.reset();
        storage.reset();
        storageEngine.reset();
        auth.reset();
    }
};

RemoteBackend::RemoteBackend(ServiceSettings settings) : settings_(std::move(settings)) {}

RemoteBackend::~RemoteBackend() = default;

bool RemoteBackend::isRunning() const
{
    return services_ != nullptr;
}

// Records why start() failed and returns false, so that a caller can fail in one statement.
// `detail` is the bare cause where `reason` wraps it in a sentence; left empty, the reason serves
// as both.
bool RemoteBackend::fail(Failure failure, const QString& reason, QString* error, const QString& detail)
{
    failure_ = failure;
    failureDetail_ = detail.isEmpty() ? reason : detail;
    if (error) *error = reason;
    services_.reset();
    return false;
}

// Builds everything in a local Services and moves it into services_ only at the end, so
// isRunning() stays false during the waits and a failure simply drops what was built. The address
// and the certificate are checked before the data folder is prepared, so a bad setting is reported
// before that folder is created.
QCoro::Task<bool> RemoteBackend::start(QString* error)
{
    if (services_) co_return true;
    const QUrl setting = settings_.backendUrl;
    // A path is refused here rather than silently cut by remoteServerUrlOf(): an address ending in
    // /api is an error, one with a bare / is not.
    if (!setting.isValid() || setting.host().isEmpty() ||
        !(setting.path().isEmpty() || setting.path() == QLatin1String("/"))) {
        co_return fail(Failure::badUrl, QStringLiteral("%1 is not a server address").arg(setting.toString()), error);
    }
    switch (backendUrlProblem(setting)) {
    case BackendUrlProblem::none:
        break;
    case BackendUrlProblem::unsupportedScheme:
        co_return fail(Failure::badUrl, QStringLiteral("%1 is not a server address").arg(setting.toString()), error);
    case BackendUrlProblem::insecureRemote:
        co_return fail(Failure::insecureUrl,
                       QStringLiteral("%1 is not encrypted: only this machine is reached without TLS").arg(setting.toString()),
                       error);
    }
    QString why;
    const auto tls = backendTlsConfiguration(settings_.backendCertificate, &why);
    if (!tls) {
        co_return fail(Failure::badCertificate, QStringLiteral("cannot read %1: %2").arg(settings_.backendCertificate, why),
                       error, why);
    }
    tls_ = *tls;
    serverUrl_ = remoteServerUrlOf(setting);
    endpoints_ = ServiceEndpoints::resolve(settings_, serverUrl_);

    dataDir_ = settings_.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                           : settings_.dataDir;
    if (!prepareDataFolder(dataDir_, &why)) co_return fail(Failure::dataFolder, why, error);

    auto services = std::make_unique<Services>();
    auth::RemoteAuthOptions authOptions;
    authOptions.baseUrl = serverUrl_;
    authOptions.folder = QDir(dataDir_).filePath(QStringLiteral("auth"));
    authOptions.tls = tls_;
    std::unique_ptr<auth::RemoteAuthEngine> authEngine = auth::RemoteAuthEngine::open(std::move(authOptions), &why);
    if (!authEngine) co_return fail(Failure::dataFolder, why, error);
    services->authEngine = std::move(authEngine);
    services->auth = std::make_unique<auth::Auth>(services->authEngine);

    // A kept session's first hello carries its token; without an answer in time the channel starts
    // signed out and the token follows as soon as it comes.
    firestore::remote::RemoteOptions databaseOptions;
    databaseOptions.url = remoteChannelUrlOf(serverUrl_);
    databaseOptions.tls = tls_;
    IdTokenFeed::Options tokenOptions;
    // A token obtained here goes two ways: into the channel's options, and to the feed as already
    // given, so that it is not sent twice. After a timeout or an error both stay empty, and the
    // feed delivers the token once it has one.
    if (const auto user = services->auth->currentUser()) {
        try {
            // The wait may end before the request does; an error that arrives after that has
            // nobody left to catch it and is dropped here.
            const LateErrorHandler dropLate = [](std::exception_ptr) {};
            databaseOptions.idToken = co_await withTimeout(user->getIdToken(), kFirstTokenWait, dropLate);
            tokenOptions.alreadyGivenUid = user->uid();
            tokenOptions.alreadyGiven = databaseOptions.idToken;
        } catch (const std::exception& e) {
            qCInfo(lcBackend).noquote() << "starting signed out on the channel until the sign-in service answers:" << e.what();
        }
    }
    // Each server's copy apart: another server's documents are never taken for this one's.
    const QString cacheFolder = QDir(dataDir_).filePath(
        QStringLiteral("database/server-%1-%2").arg(serverUrl_.host(), QString::number(serverUrl_.port(443))));
    // This opens the copy kept on this device, so its errors count as a data folder failure.
    try {
        services->database = co_await makeRemoteDatabase(std::move(databaseOptions), cacheFolder, services->auth->uidSource(),
                                                         services->auth->lifetime());
    } catch (const firestore::FirestoreException& e) {
        co_return fail(Failure::dataFolder, e.message(), error);
    }
    // Made after the database, because the feed delivers into it.
    services->tokens = std::make_unique<IdTokenFeed>(*services->auth, services->database.userChanged, tokenOptions);

    storage::RemoteStorageOptions storageOptions;
    storageOptions.baseUrl = serverUrl_;
    storageOptions.bucket = settings_.storageBucket;
    storageOptions.folder = QDir(dataDir_).filePath(QStringLiteral("storage/uploads"));
    storageOptions.tls = tls_;
    // Asks the sign-in client at each call instead of keeping a token, so a renewed one is picked
    // up by the next call. Signed out, or with the client gone, it gives none; a failed fetch
    // throws to the caller.
    storageOptions.idToken = [lifetime = services->auth->lifetime()]() -> QCoro::Task<std::optional<QString>> {
        const auto auth = lifetime.lock();
        const std::optional<auth::User> user = auth ? auth->currentUser() : std::nullopt;
        if (!user) co_return std::nullopt;
        co_return std::optional<QString>(co_await user->getIdToken());
    };
    services->storageEngine = storage::RemoteStorageEngine::open(std::move(storageOptions), &why);
    if (!services->storageEngine) co_return fail(Failure::dataFolder, why, error);
    services->storage = std::make_unique<storage::Storage>(services->storageEngine);

    services->functions = std::make_unique<functions::Functions>(endpoints_.functionsBaseUrl);
    services->functions->setTlsConfiguration(tls_);
    services_ = std::move(services);
    failure_ = Failure::none;
    co_return true;
}

// start() has already waited for the database to open, so there is nothing left to wait for and no
// failure to report.
QCoro::Task<void> RemoteBackend::databaseOpened()
{
    co_return;
}

void RemoteBackend::installAsDefault()
{
    // A second call must do nothing: it would save this backend's own TLS settings as the previous
    // default, and the earlier ones could not be restored.
    if (!services_ || services_->installed) return;
    auth::Auth::install(services_->auth.get());
    functions::Functions::install(services_->functions.get());
    storage::Storage::install(services_->storage.get());
    firestore::Firestore::install(*services_->database.firestore);
    ServiceEndpoints::setCurrent(endpoints_);
    services_->previousDefaultTls = QSslConfiguration::defaultConfiguration();
    // Reaches beyond the clients above: new TLS connections in this process that set no
    // configuration of their own use this one from here on.
    QSslConfiguration::setDefaultConfiguration(tls_);
    services_->installed = true;
}

// Usable only after start() has succeeded: services_ is not checked here or in the accessors
// below, except in connectionSource(), which answers null instead.
firestore::Firestore& RemoteBackend::firestore()
{
    return *services_->database.firestore;
}

std::shared_ptr<firestore::ConnectionStateSource> RemoteBackend::connectionSource() const
{
    return services_ ? services_->database.link : nullptr;
}

storage::Storage& RemoteBackend::storage()
{
    return *services_->storage;
}

auth::Auth& RemoteBackend::auth()
{
    return *services_->auth;
}

auth::RemoteAuthEngine& RemoteBackend::authEngine()
{
    return *services_->authEngine;
}

functions::Functions& RemoteBackend::functions()
{
    return *services_->functions;
}

}  // namespace vrex::backend
