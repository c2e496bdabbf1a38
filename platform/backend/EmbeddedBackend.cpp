/*
 * Opens the data folder, the keys, the loopback server and then each service in turn, and ties
 * them together in start(). The order matters: the port settles the base URL, which becomes the
 * identity provider's issuer, and the sign-in service supplies the user id that the database and
 * the file store check their rules against. What is opened lives in one Services object, so
 * dropping it closes everything after a failed start as well as at the end of a run.
 * installAsDefault() is a separate step after start().
 */
#include "platform/backend/EmbeddedBackend.h"

#include "platform/auth/Auth.h"
#include "platform/auth/OwnerAccounts.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/backend/DataFolder.h"
#include "platform/backend/DocumentJobs.h"
#include "platform/backend/functions/FunctionRegistry.h"
#include "platform/backend/functions/FunctionsRoute.h"
#include "platform/backend/functions/SecurityEventRecorder.h"
#include "platform/backend/functions/StandardFunctions.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/backend/jobs/PhotoBackupJob.h"
#include "platform/backend/jobs/holdmodule/HoldModuleSeed.h"
#include "platform/backend/storage/StorageDownloads.h"
#include "platform/backend/storage/StorageRuleLookup.h"
#include "platform/crypto/SecretKeyFile.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/embedded/AppDatabase.h"
#include "platform/fs/OwnerOnlyFiles.h"
#include "platform/functions/Functions.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace vrex::backend {

namespace {

constexpr int kKeyBytes = 32;
const char* const kPortFile = "backend.json";

// Reads the port of the last run. Broken JSON, a missing entry or a value that is not a number
// comes out as 0, which is refused just as 70000 is, so the caller gets a port from 1 to 65535 or
// nothing.
std::optional<quint16> rememberedPort(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const int port = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("port")).toInt();
    if (port <= 0 || port > 65535) return std::nullopt;
    return static_cast<quint16>(port);
}

void rememberPort(const QString& file, quint16 port)
{
    // Best effort: without the file the next run picks a free port.
    fs::writeOwnerOnlyFileAtomically(file,
                                     QJsonDocument(QJsonObject{{QStringLiteral("port"), port}}).toJson(QJsonDocument::Compact));
}

}  // namespace

// Owns what start() opens. The destructor body closes some parts in a set order; the members it
// does not name, such as the engines, follow in reverse order of declaration, after the clients
// made from them. Reordering the fields therefore changes the shutdown.
struct EmbeddedBackend::Services {
    std::unique_ptr<LoopbackServer> server;
    std::shared_ptr<IdentityProvider> identityProvider;
    std::shared_ptr<auth::EmbeddedAuthEngine> authEngine;
    std::unique_ptr<auth::Auth> auth;
    std::shared_ptr<storage::EmbeddedStorageEngine> storageEngine;
    std::unique_ptr<storage::Storage> storage;
    std::shared_ptr<FunctionRegistry> functionRegistry;
    std::shared_ptr<SecurityEventRecorder> securityEvents;
    std::unique_ptr<functions::Functions> functions;
    std::optional<firestore::embedded::AppDatabase> database;
    StreamSubscription authToDatabase;
    bool databaseInstalled = false;

    ~Services()
    {
        // Only an installed backend clears the process-wide defaults; one that merely ran, or
        // failed half-way, must leave those of another backend alone.
        if (databaseInstalled) {
            firestore::Firestore::uninstall();
            ServiceEndpoints::setCurrent(std::nullopt);
        }
        // Cut before the database goes, so that a change of user during the teardown is not passed
        // on to it.
        authToDatabase.cancel();
        // The server goes first, so no request reaches a service that is being taken down.
        server.reset();
        database.reset();
        functions.reset();
        storage.reset();
        auth.reset();
    }
};

EmbeddedBackend::EmbeddedBackend(ServiceSettings settings) : settings_(std::move(settings)) {}

EmbeddedBackend::~EmbeddedBackend() = default;

bool EmbeddedBackend::isRunning() const
{
    return services_ != nullptr;
}

// Settles dataDir_, which listen() and start() build their paths on: the configured folder, or the
// platform's application data folder when the setting is empty.
bool EmbeddedBackend::openDataFolder(QString* error)
{
    dataDir_ = settings_.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                           : settings_.dataDir;
    return prepareDataFolder(dataDir_, error);
}

// Binds the server to a port. A configured port is a demand: if it is taken, the start fails and
// no other is tried. Otherwise the remembered port is preferred and any free one is the fallback:
// with 51000 remembered but taken, the system may give 51017, which is then saved for the next
// run. Needs dataDir_ and the server in services_ to be set already.
bool EmbeddedBackend::listen(QString* error)
{
    LoopbackServer& server = *services_->server;
    const QString portFile = QDir(dataDir_).filePath(QLatin1String(kPortFile));
    const auto remembered = rememberedPort(portFile);
    if (settings_.port != 0) {
        if (!server.listenOn(settings_.port)) {
            if (error) *error = QStringLiteral("the configured port %1 is taken").arg(settings_.port);
            return false;
        }
        // Remembered too: a later run without the setting (a seeding tool, the app started
        // plainly) serves this folder where this one did.
        if (remembered != server.port()) rememberPort(portFile, server.port());
        return true;
    }
    // The port of the last run, so that every program on this folder serves where the last one did.
    if (!(remembered && server.listenOn(*remembered)) && !server.listenOn(0)) {
        if (error) *error = QStringLiteral("no loopback port is free");
        return false;
    }
    // An empty `remembered` differs from every port, so a first run writes the file too, while an
    // unchanged port costs no write.
    if (remembered != server.port()) rememberPort(portFile, server.port());
    return true;
}

// Returns true at once when already running. Each failure after services_ is set goes through
// fail(), which drops whatever was opened so far, so start() can be called again. With
// Start::firstPageFirst the database and the file store may still be opening when this returns
// true.
bool EmbeddedBackend::start(QString* error, Start how)
{
    if (services_) return true;
    if (!openDataFolder(error)) return false;
    const QDir data(dataDir_);

    // Both keys are loaded, or made on the first run, before any service is opened, so a failure
    // here has nothing to undo.
    const auto identityKey = crypto::SecretKeyFile::loadOrCreate(data.filePath(QStringLiteral("identity/signing.key")),
                                                                 kKeyBytes, error);
    if (!identityKey) return false;
    const auto tokenKey =
        crypto::SecretKeyFile::loadOrCreate(data.filePath(QStringLiteral("auth/token.key")), kKeyBytes, error);
    if (!tokenKey) return false;

    auto services = std::make_unique<Services>();
    services->server = std::make_unique<LoopbackServer>();
    // Set this early because listen() and, further down, publishSeeds() work through services_. It
    // also makes isRunning() true from here on, which fail() takes back.
    services_ = std::move(services);
    const auto fail = [this] {
        services_.reset();
        return false;
    };
    // Must come before the endpoints and the identity provider: the port is known only once the
    // server is bound, and it is part of the base URL they are given.
    if (!listen(error)) return fail();
    Services& s = *services_;
    const QUrl base = s.server->baseUrl();
    endpoints_ = ServiceEndpoints::resolve(settings_, base);
    const QString issuer = base.toString();

    s.identityProvider = IdentityProvider::open(
        IdentityProviderOptions{data.filePath(QStringLiteral("identity")), *identityKey, issuer, settings_.oauthClientId},
        error);
    if (!s.identityProvider) return fail();

    auth::EmbeddedAuthOptions authOptions;
    authOptions.folder = data.filePath(QStringLiteral("auth"));
    authOptions.tokenKey = *tokenKey;
    authOptions.projectId = settings_.projectId;
    // The local identity provider is accepted under the Google provider's id. Key, issuer and
    // client id are the same values IdentityProvider::open() got above and have to stay so, or its
    // tokens would not match what is expected here.
    authOptions.providers = {auth::TrustedProvider{QString::fromLatin1(auth::GoogleAuthProvider::kProviderId),
                                                   *identityKey, issuer, settings_.oauthClientId}};
    s.authEngine = auth::EmbeddedAuthEngine::open(std::move(authOptions), error);
    if (!s.authEngine) return fail();
    s.auth = std::make_unique<auth::Auth>(s.authEngine);

    // The document database, in its own folder, checks its rules against the signed-in user and
    // re-checks listeners and pending writes whenever that user changes.
    try {
        // With Start::firstPageFirst the opening goes on after this call, so a later failure shows
        // in databaseOpened() and not in the catch below.
        s.database = firestore::embedded::openAppDatabase(
            data.filePath(QStringLiteral("database")), s.auth->uidSource(),
            how == Start::complete ? firestore::embedded::EmbeddedBackend::Opening::wait
                                   : firestore::embedded::EmbeddedBackend::Opening::inBackground);
    } catch (const firestore::FirestoreException& e) {
        if (error) *error = QStringLiteral("cannot open the document database: ") + e.message();
        return fail();
    }
    // The server's own work after changes runs on the same server (DocumentJobs.h).
    registerDocumentJobs(*s.database->backend);
    // Owner accounts are known by their verified e-mail address, which only the sign-in service holds.
    s.database->backend->setOwnerAccountCheck(
        [authEngine = std::weak_ptr<auth::EmbeddedAuthEngine>(s.authEngine),
         owners = settings_.ownerAccountEmails](const QString& uid) {
            // Held weakly, so the check does not keep the sign-in service alive. A missing engine,
            // an unknown user, no address or an unverified one all answer false: an account with
            // an owner's address does not count until that address is verified.
            const auto engine = authEngine.lock();
            const auto record = engine ? engine->user(uid) : std::nullopt;
            return record && record->email && record->emailVerified &&
                   auth::OwnerAccounts::isOwner(*record->email, owners);
        });
    std::weak_ptr<firestore::embedded::EmbeddedEngine> databaseEngine = s.database->engine;
    s.authToDatabase = s.auth->authStateChanges().listen([databaseEngine](const std::optional<auth::User>&) {
        if (auto engine = databaseEngine.lock()) engine->authChanged();
    });

    storage::EmbeddedStorageOptions storageOptions{data.filePath(QStringLiteral("storage")), settings_.storageBucket,
                                                   settings_.storageQuotaMegabytes * 1024 * 1024, s.auth->uidSource()};
    // The storage rules ask the database who made a wall and who is an administrator.
    storageOptions.documents = storageRuleLookup(s.database->backend);
    storageOptions.openInBackground = how == Start::firstPageFirst;
    s.storageEngine = storage::EmbeddedStorageEngine::open(std::move(storageOptions), error);
    if (!s.storageEngine) return fail();
    s.storageEngine->setDownloadHost(base);
    // Crop backups past their end leave their routes, and the uncropped photos nothing names any
    // more leave the file store: after each route write, and once at open for what expired meanwhile.
    // A deleted route's photos leave with it, also those its author did not upload.
    jobs::registerPhotoBackupJobs(*s.database->backend, s.storageEngine);
    s.storage = std::make_unique<storage::Storage>(s.storageEngine);
    // Possible only now that the storage engine is open. After a firstPageFirst start the caller
    // has to call publishSeeds() itself.
    if (how == Start::complete) publishSeeds();

    s.functionRegistry = std::make_shared<FunctionRegistry>();
    s.securityEvents =
        std::make_shared<SecurityEventRecorder>(data.filePath(QStringLiteral("functions/security-events.jsonl")));
    registerStandardFunctions(*s.functionRegistry, StandardFunctionServices{s.securityEvents});
    s.functions = std::make_unique<functions::Functions>(endpoints_.functionsBaseUrl);

    std::weak_ptr<auth::EmbeddedAuthEngine> authEngine = s.authEngine;
    // The handlers are added last, when the services they call have been created.
    s.server->addHandler(s.identityProvider);
    s.server->addHandler(std::make_shared<StorageDownloads>(s.storageEngine));
    s.server->addHandler(std::make_shared<FunctionsRoute>(
        settings_.projectId, settings_.functionsRegion, s.functionRegistry,
        [authEngine](const QString& token) -> std::optional<QString> {
            // Turns a caller's ID token into a user id, the `sub` claim of a token the sign-in
            // service verifies. A token that fails, or an engine already gone, gives none.
            auto engine = authEngine.lock();
            const auto claims = engine ? engine->verifyIdToken(token) : std::nullopt;
            if (!claims) return std::nullopt;
            return claims->value(QStringLiteral("sub")).toString();
        }));
    return true;
}

// Waits for the database first and the file store second, so when both fail the database's reason
// is the one reported. Needs a started backend, since services_ is read without a check.
QCoro::Task<void> EmbeddedBackend::databaseOpened()
{
    // Both taken before the first wait: the backend may be gone by the time the database answers.
    const std::shared_ptr<firestore::embedded::EmbeddedBackend> database = services_->database->backend;
    const std::shared_ptr<storage::EmbeddedStorageEngine> files = services_->storageEngine;
    try {
        co_await database->opened();
    } catch (const firestore::FirestoreException& e) {
        throw firestore::FirestoreException(e.code(), QStringLiteral("cannot open the document database: ") + e.message());
    }
    try {
        co_await files->opened();
    } catch (const storage::StorageException& e) {
        // Turned into a FirestoreException so that callers have one type to catch for both stores;
        // the storage error's own code gives way to Unavailable.
        throw firestore::FirestoreException(firestore::ErrorCode::Unavailable,
                                            QStringLiteral("cannot open the file store: ") + e.message());
    }
}

void EmbeddedBackend::publishSeeds()
{
    // The hold-detection module users download; a failed write is logged and retried next start.
    if (services_) jobs::seedHoldModule(*services_->storageEngine);
}

// Auth, Storage and Functions are installed as plain pointers to objects that services_ owns, so
// they are good only while this backend lives. Before a successful start the call does nothing.
void EmbeddedBackend::installAsDefault()
{
    if (!services_) return;
    auth::Auth::install(services_->auth.get());
    storage::Storage::install(services_->storage.get());
    functions::Functions::install(services_->functions.get());
    firestore::Firestore::install(services_->database->firestore);
    services_->databaseInstalled = true;
    ServiceEndpoints::setCurrent(endpoints_);
}

quint16 EmbeddedBackend::port() const
{
    return services_ ? services_->server->port() : 0;
}

QUrl EmbeddedBackend::baseUrl() const
{
    return services_ ? services_->server->baseUrl() : QUrl();
}

// This and the accessors below dereference services_ directly, so they may be called only after a
// successful start(), and the references must not be used once the backend is gone.
firestore::Firestore& EmbeddedBackend::firestore()
{
    return services_->database->firestore;
}

firestore::embedded::EmbeddedEngine& EmbeddedBackend::firestoreEngine()
{
    return *services_->database->engine;
}

auth::Auth& EmbeddedBackend::auth()
{
    return *services_->auth;
}

auth::EmbeddedAuthEngine& EmbeddedBackend::authEngine()
{
    return *services_->authEngine;
}

storage::Storage& EmbeddedBackend::storage()
{
    return *services_->storage;
}

storage::EmbeddedStorageEngine& EmbeddedBackend::storageEngine()
{
    return *services_->storageEngine;
}

functions::Functions& EmbeddedBackend::functions()
{
    return *services_->functions;
}

FunctionRegistry& EmbeddedBackend::functionRegistry()
{
    return *services_->functionRegistry;
}

IdentityProvider& EmbeddedBackend::identityProvider()
{
    return *services_->identityProvider;
}

SecurityEventRecorder& EmbeddedBackend::securityEvents()
{
    return *services_->securityEvents;
}

LoopbackServer& EmbeddedBackend::server()
{
    return *services_->server;
}

}  // namespace vrex::backend
