#include "server/VrexServer.h"

#include "server/settings/SignInProvider.h"

#include "platform/auth/AuthCredential.h"
#include "platform/backend/DataFolder.h"
#include "platform/backend/DocumentJobs.h"
#include "platform/backend/functions/FunctionRegistry.h"
#include "platform/backend/functions/FunctionsRoute.h"
#include "platform/backend/functions/SecurityEventRecorder.h"
#include "platform/backend/functions/StandardFunctions.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/backend/jobs/PhotoBackupJob.h"
#include "platform/backend/rules/AppIndexes.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/backend/storage/StorageRuleLookup.h"
#include "platform/crypto/SecretKeyFile.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/postgres/PgConnection.h"
#include "platform/storage/postgres/PgObjectStore.h"
#include "platform/storage/postgres/PgStorePool.h"
#include "server/ServerLogging.h"
#include "server/log/ServerLog.h"
#include "server/auth/ServerAccounts.h"
#include "server/files/FileDownloads.h"
#include "server/files/FileObjects.h"
#include "server/files/FileUploads.h"
#include "server/network/ServerFront.h"
#include "server/session/SessionHub.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <exception>
#include <memory>

namespace vrex::server {

Q_LOGGING_CATEGORY(lcServer, "vrex.server", QtInfoMsg)

namespace {

constexpr int kServerKeyBytes = 32;
constexpr int kFileStoreConnections = 4;
// The identity provider's ID tokens on a server: the app hands them to the sign-in service at once.
constexpr std::chrono::seconds kServerIdTokenLifetime{std::chrono::minutes(5)};
// How long a stop waits for the requests under way to let go of the documents.
constexpr int kStopDrainMilliseconds = 10000;

// A deleted route's photos leave the file store as the backend's removals, whoever uploaded them
// (its author, a co-author): on this thread, one at a time; one already gone is no failure.
QCoro::Task<void> removeDeletedRoutePhotos(std::weak_ptr<storage::PgStorePool> files, QString bucket,
                                           QList<storage::ObjectLocation> objects)
{
    for (const storage::ObjectLocation& object : objects) {
        if (object.bucket != bucket) continue;
        const std::shared_ptr<storage::PgStorePool> pool = files.lock();
        if (!pool) co_return;
        auto drop = [path = object.path](storage::PgObjectStore& store) { return store.remove(path); };
        try {
            co_await pool->run(std::move(drop));
        } catch (const std::exception&) {
            qCWarning(lcServer) << "a deleted route's photo could not be removed:" << object.path;
        }
    }
}

// The first pattern that matches, as the table judges (a list by its collection's documents).
std::optional<QString> serverRuleFor(const backend::rules::RuleTable& rules, const QString& path, bool list)
{
    for (const backend::rules::Rule& rule : rules.rules()) {
        QString pattern = rule.pattern;
        if (list) {
            const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
            if (slash < 0 || !pattern.mid(slash + 1).startsWith(QLatin1Char('{'))) continue;
            pattern = pattern.left(slash);
        }
        if (backend::rules::matchPattern(pattern, path, nullptr)) return rule.pattern;
    }
    return std::nullopt;
}

bool runSchemaStep(const std::function<void(const QString&)>& step, const QString& database, QString* error)
{
    if (!step) {
        if (error) *error = QStringLiteral("this build of vrex-server knows no database schema");
        return false;
    }
    try {
        step(database);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace

struct VrexServer::Services {
    std::unique_ptr<ServerFront> front;
    std::shared_ptr<ServerAccounts> accounts;
    std::shared_ptr<backend::IdentityProvider> identityProvider;
    std::shared_ptr<backend::FunctionRegistry> functionRegistry;
    std::shared_ptr<backend::SecurityEventRecorder> securityEvents;
    std::shared_ptr<storage::PgStorePool> files;
    std::shared_ptr<firestore::embedded::EmbeddedBackend> documents;
    std::unique_ptr<firestore::postgres::SharedDocumentFeed> documentFeed;
    std::unique_ptr<SessionHub> sessions;

    ~Services()
    {
        // The front goes first, so no request reaches a service that is being taken down; the
        // sessions and the feed before the database they hand work to.
        front.reset();
        sessions.reset();
        documentFeed.reset();
        documents.reset();
    }
};

VrexServer::VrexServer(ServerSettings settings, ServerSchema schema)
    : settings_(std::move(settings)), schema_(std::move(schema))
{
}

VrexServer::~VrexServer() = default;

bool VrexServer::initDatabase(QString* error)
{
    if (!runSchemaStep(schema_.create, settings_.database, error)) return false;
    // The data folder and both keys too, so a server set up by hand or by a service manager
    // starts with everything in place, and the keys can be copied to a second server at once.
    return openDataFolder(error).has_value() && ServerAccounts::loadTokenKey(settings_.dataDir, error).has_value();
}

std::optional<QByteArray> VrexServer::openDataFolder(QString* error) const
{
    if (!backend::prepareDataFolder(settings_.dataDir, error)) return std::nullopt;
    backend::markServerDataFolder(settings_.dataDir);
    return crypto::SecretKeyFile::loadOrCreate(QDir(settings_.dataDir).filePath(QStringLiteral("identity/signing.key")),
                                               kServerKeyBytes, error);
}

bool VrexServer::start(QString* error)
{
    if (services_) return true;
    if (!runSchemaStep(schema_.check, settings_.database, error)) return false;
    const auto identityKey = openDataFolder(error);
    if (!identityKey) return false;
    const QDir data(settings_.dataDir);

    auto services = std::make_unique<Services>();
    ServerFrontOptions frontOptions;
    frontOptions.address = settings_.address;
    frontOptions.port = settings_.port;
    frontOptions.publicHosts = settings_.publicHosts;
    frontOptions.certificateFile = settings_.certificateFile;
    frontOptions.keyFile = settings_.keyFile;
    frontOptions.listeningSocket = listeningSocket_;
    frontOptions.processes = settings_.processes;
    services->front = std::make_unique<ServerFront>(frontOptions);
    if (!services->front->start(error)) return false;
    const QString issuer = services->front->baseUrl().toString();

    // The sign-in service's accounts and the identity provider's people, in the database; the
    // service trusts the ID tokens of this server's identity provider.
    ServerAccountsOptions accountOptions;
    accountOptions.database = settings_.database;
    accountOptions.dataDir = settings_.dataDir;
    accountOptions.projectId = settings_.projectId;
    accountOptions.providers = {auth::TrustedProvider{QString::fromLatin1(auth::GoogleAuthProvider::kProviderId),
                                                      *identityKey, issuer, settings_.oauthClientId}};
    accountOptions.ownerAccountEmails = settings_.ownerAccountEmails;
    services->accounts = ServerAccounts::open(std::move(accountOptions), error);
    if (!services->accounts) return false;

    backend::IdentityProviderOptions identity{data.filePath(QStringLiteral("identity")), *identityKey, issuer,
                                              settings_.oauthClientId};
    identity.accounts = services->accounts->identityAccounts();
    // A sign-in may cross servers: the page from one, its form to another, the code at a third.
    identity.flows = services->accounts->signInFlows();
    // People prove who they are: a password of an account an administrator made, or the outside
    // provider. The app exchanges its ID token at once, so it lives minutes only.
    identity.page = backend::SignInPage::passwords;
    identity.attempts = services->accounts->signInAttempts();
    identity.localPasswords = settings_.localPasswords;
    if (!upstream_ && settings_.hasSignInProvider()) {
        QString why;
        upstream_ = makeUpstream(settings_, &why);
        if (!upstream_) {
            if (error) *error = QStringLiteral("cannot set up the sign-in provider: ") + why;
            return false;
        }
    }
    identity.upstream = upstream_;
    identity.idTokenLifetime = kServerIdTokenLifetime;
    if (passwordCost_) identity.passwordCost = *passwordCost_;
    if (!identity.localPasswords && !identity.upstream) {
        if (error) *error = QStringLiteral("localPasswords is off, but no outside sign-in provider is set: nobody could sign in");
        return false;
    }
    identity.onEvent = [](const backend::IdentityEvent& event) {
        switch (event.kind) {
        case backend::IdentityEvent::Kind::signedIn:
            ServerLog::instance().note(ServerEvent::signedIn, lcServerSignIn(), QtInfoMsg,
                                       QStringLiteral("sign-in page: identity %1 proved").arg(logText(event.text)));
            break;
        case backend::IdentityEvent::Kind::refused:
            ServerLog::instance().note(ServerEvent::signInRefused, lcServerSignIn(), QtInfoMsg,
                                       QStringLiteral("sign-in page refused: %1").arg(logText(event.text)));
            break;
        case backend::IdentityEvent::Kind::passwordSet:
            ServerLog::instance().note(ServerEvent::signedIn, lcServerSignIn(), QtInfoMsg,
                                       QStringLiteral("a password was set %1").arg(logText(event.text)));
            break;
        }
    };
    services->identityProvider = backend::IdentityProvider::open(std::move(identity), error);
    if (!services->identityProvider) return false;

    services->functionRegistry = std::make_shared<backend::FunctionRegistry>();
    services->securityEvents = std::make_shared<backend::SecurityEventRecorder>(
        data.filePath(QStringLiteral("functions/security-events.jsonl")));
    backend::registerStandardFunctions(*services->functionRegistry, backend::StandardFunctionServices{services->securityEvents});

    // The document database, shared with every server process of the database: the app's rules
    // and indexes, the same backend jobs as the embedded backend's, each run by one server; reads
    // on connections of their own beside the commits' one.
    try {
        services->documents =
            firestore::postgres::openSharedBackend(settings_.database, backend::rules::appRules(), backend::rules::appIndexes(),
                                                   settings_.databaseReadConnections);
    } catch (const firestore::FirestoreException& e) {
        if (error) *error = QStringLiteral("cannot open the document database: ") + e.message();
        return false;
    }
    backend::registerDocumentJobs(*services->documents);
    // Owner accounts are known by their verified e-mail address, which only the sign-in service
    // holds; without owner addresses in the settings nobody is one, and nothing is read.
    if (!settings_.ownerAccountEmails.isEmpty()) {
        services->documents->setOwnerAccountCheck(
            [accounts = std::weak_ptr<ServerAccounts>(services->accounts)](const QString& uid) {
                // Known without a read for every uid a session proved (no wait on this thread);
                // no account, or the database away, gives no owner's rights.
                const auto held = accounts.lock();
                return held && !uid.isEmpty() && held->isOwnerAccount(uid);
            });
    }
    services->documentFeed = std::make_unique<firestore::postgres::SharedDocumentFeed>(services->documents, settings_.database);

    // The file store, one for every server process of the database, on threads of its own with a
    // connection each, so that a long download holds up no other request.
    try {
        services->files = storage::PgStorePool::open(settings_.database, kFileStoreConnections);
    } catch (const postgres::PgError& e) {
        if (error) *error = QStringLiteral("cannot open the file store: ") + e.message();
        return false;
    }

    // The jobs run on the database's thread; the removals go to this one, where the pool is awaited.
    backend::jobs::registerDeletedRoutePhotoJobs(
        *services->documents, [files = std::weak_ptr<storage::PgStorePool>(services->files),
                               bucket = settings_.storageBucket](QList<storage::ObjectLocation> objects) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                // Runs on its own; QCoro frees the coroutine when it ends.
                [files, bucket, objects = std::move(objects)] {
                    static_cast<void>(removeDeletedRoutePhotos(files, bucket, objects));
                },
                Qt::QueuedConnection);
        });

    std::weak_ptr<ServerAccounts> accounts = services->accounts;
    // The channel tells a token that cannot be checked now from a refused one.
    const auto verifyOrCannotTell = [accounts](const QString& token) -> std::optional<QString> {
        const auto held = accounts.lock();
        return held ? held->verifiedUid(token) : std::nullopt;
    };
    // Functions and uploads take a token they cannot check now for none.
    const auto verifyIdToken = [verifyOrCannotTell](const QString& token) -> std::optional<QString> {
        try {
            return verifyOrCannotTell(token);
        } catch (const ServerAccounts::CannotTell&) {
            return std::nullopt;
        }
    };

    // Each channel is a session with an engine of its own over the shared documents.
    SessionOptions sessionOptions;
    sessionOptions.verifyIdToken = verifyOrCannotTell;
    sessionOptions.ruleFor = [rules = std::make_shared<const backend::rules::RuleTable>(backend::rules::appRules())](
                                 const QString& path, bool list) -> std::optional<QString> {
        return serverRuleFor(*rules, path, list);
    };
    services->sessions = std::make_unique<SessionHub>(services->documents, sessionOptions);
    services->front->setChannelHandler(
        [hub = services->sessions.get()](std::unique_ptr<QWebSocket> channel) { hub->accept(std::move(channel)); });

    services->front->addHandler(services->identityProvider);
    services->front->addHandler(services->accounts->tokenRoutes());
    services->front->addHandler(std::make_shared<backend::FunctionsRoute>(
        settings_.projectId, settings_.functionsRegion, services->functionRegistry, verifyIdToken));
    // The storage rules ask the document database who made a wall and who is an administrator.
    files::FileUploadOptions uploads;
    uploads.documents = backend::storageRuleLookup(services->documents);
    uploads.bucket = settings_.storageBucket;
    uploads.store = services->files;
    uploads.verifyIdToken = verifyIdToken;
    services->front->addHandler(std::make_shared<files::FileObjects>(uploads));
    services->front->addHandler(std::make_shared<files::FileUploads>(std::move(uploads)));
    services->front->addHandler(std::make_shared<files::FileDownloads>(settings_.storageBucket, services->files));
    services_ = std::move(services);
    return true;
}

void VrexServer::stop()
{
    if (!services_) return;
    qCInfo(lcServer) << "vrex-server is stopping";
    // The sessions hear "going down" before their connections end.
    if (services_->sessions) services_->sessions->shutdown();
    const std::weak_ptr<firestore::embedded::EmbeddedBackend> documents = services_->documents;
    services_.reset();
    // Requests still under way hold the documents until their answers are delivered on this
    // thread. Delivered, they let go, and the database thread ends after its last job; a program
    // that returned with that thread still running a job would tear down what the job uses.
    const QDeadlineTimer deadline(kStopDrainMilliseconds);
    while (!documents.expired() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ServerLog::instance().flush();
    qCInfo(lcServer) << "vrex-server stopped";
}

quint16 VrexServer::port() const
{
    return services_ ? services_->front->port() : 0;
}

qintptr VrexServer::listeningSocket() const
{
    return services_ ? services_->front->listeningSocket() : -1;
}

QUrl VrexServer::baseUrl() const
{
    return services_ ? services_->front->baseUrl() : QUrl();
}

ServerFront& VrexServer::front()
{
    return *services_->front;
}

}  // namespace vrex::server
