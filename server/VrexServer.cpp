#include "server/VrexServer.h"

#include "platform/auth/Auth.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/backend/DataFolder.h"
#include "platform/backend/functions/FunctionRegistry.h"
#include "platform/backend/functions/FunctionsRoute.h"
#include "platform/backend/functions/SecurityEventRecorder.h"
#include "platform/backend/functions/StandardFunctions.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/crypto/SecretKeyFile.h"
#include "server/ServerLogging.h"
#include "server/network/ServerFront.h"

#include <QDir>

#include <exception>

namespace vrex::server {

Q_LOGGING_CATEGORY(lcServer, "vrex.server", QtInfoMsg)

namespace {

constexpr int kServerKeyBytes = 32;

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
    std::shared_ptr<backend::IdentityProvider> identityProvider;
    std::shared_ptr<auth::EmbeddedAuthEngine> authEngine;
    std::shared_ptr<backend::FunctionRegistry> functionRegistry;
    std::shared_ptr<backend::SecurityEventRecorder> securityEvents;

    ~Services()
    {
        // The front goes first, so no request reaches a service that is being taken down.
        front.reset();
    }
};

VrexServer::VrexServer(ServerSettings settings, ServerSchema schema)
    : settings_(std::move(settings)), schema_(std::move(schema))
{
}

VrexServer::~VrexServer() = default;

bool VrexServer::initDatabase(QString* error)
{
    return runSchemaStep(schema_.create, settings_.database, error);
}

bool VrexServer::start(QString* error)
{
    if (services_) return true;
    if (!runSchemaStep(schema_.check, settings_.database, error)) return false;
    if (!backend::prepareDataFolder(settings_.dataDir, error)) return false;
    const QDir data(settings_.dataDir);
    const auto identityKey = crypto::SecretKeyFile::loadOrCreate(data.filePath(QStringLiteral("identity/signing.key")),
                                                                 kServerKeyBytes, error);
    if (!identityKey) return false;
    const auto tokenKey =
        crypto::SecretKeyFile::loadOrCreate(data.filePath(QStringLiteral("auth/token.key")), kServerKeyBytes, error);
    if (!tokenKey) return false;

    auto services = std::make_unique<Services>();
    ServerFrontOptions frontOptions;
    frontOptions.address = settings_.address;
    frontOptions.port = settings_.port;
    frontOptions.publicHosts = settings_.publicHosts;
    frontOptions.certificateFile = settings_.certificateFile;
    frontOptions.keyFile = settings_.keyFile;
    services->front = std::make_unique<ServerFront>(frontOptions);
    if (!services->front->start(error)) return false;
    const QString issuer = services->front->baseUrl().toString();

    services->identityProvider = backend::IdentityProvider::open(
        backend::IdentityProviderOptions{data.filePath(QStringLiteral("identity")), *identityKey, issuer, settings_.oauthClientId},
        error);
    if (!services->identityProvider) return false;

    // The sign-in service's accounts and tokens, as the embedded backend keeps them, until they
    // live in the database; here it checks the ID tokens the functions and the channel are given.
    auth::EmbeddedAuthOptions authOptions;
    authOptions.folder = data.filePath(QStringLiteral("auth"));
    authOptions.tokenKey = *tokenKey;
    authOptions.projectId = settings_.projectId;
    authOptions.providers = {auth::TrustedProvider{QString::fromLatin1(auth::GoogleAuthProvider::kProviderId), *identityKey,
                                                   issuer, settings_.oauthClientId}};
    services->authEngine = auth::EmbeddedAuthEngine::open(std::move(authOptions), error);
    if (!services->authEngine) return false;

    services->functionRegistry = std::make_shared<backend::FunctionRegistry>();
    services->securityEvents = std::make_shared<backend::SecurityEventRecorder>(
        data.filePath(QStringLiteral("functions/security-events.jsonl")));
    backend::registerStandardFunctions(*services->functionRegistry, backend::StandardFunctionServices{services->securityEvents});

    std::weak_ptr<auth::EmbeddedAuthEngine> authEngine = services->authEngine;
    services->front->addHandler(services->identityProvider);
    services->front->addHandler(std::make_shared<backend::FunctionsRoute>(
        settings_.projectId, settings_.functionsRegion, services->functionRegistry,
        [authEngine](const QString& token) -> std::optional<QString> {
            const auto engine = authEngine.lock();
            const auto claims = engine ? engine->verifyIdToken(token) : std::nullopt;
            if (!claims) return std::nullopt;
            return claims->value(QStringLiteral("sub")).toString();
        }));
    services_ = std::move(services);
    return true;
}

quint16 VrexServer::port() const
{
    return services_ ? services_->front->port() : 0;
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
