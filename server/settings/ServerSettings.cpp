/*
 * Builds the server's settings from an optional JSON config file and the environment, and checks
 * them as a whole. Both sources first fill a map of raw values by key, the environment last so
 * that it wins. One loop over the field table then converts each value by its kind, and checks
 * across several settings follow. Mistakes are collected as texts, so one start can report many of
 * them, and the settings are handed out only when there are none.
 */
#include "server/settings/ServerSettings.h"

#include "platform/auth/OwnerAccounts.h"
#include "platform/fs/OwnerOnlyFiles.h"
#include "server/auth/oidc/OidcUpstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace vrex::server {

namespace {

// One setting: its key in the file, its environment name, and how a text of either is taken.
struct SettingField {
    const char* key;
    const char* environment;
    // The kind decides twice: which JSON types the config file may use for the key, and which
    // conversion loadServerSettings applies to the value.
    enum class Kind { text, path, list, emails, number, address, words, boolean, secret } kind;
};

// Both readers and the converting loop walk this table, so a setting is known by its row here. A
// new row of kind text, path or number also needs its own branch in loadServerSettings: the last
// else of those kinds stores into oauthClientId, dataDir and storageQuotaMegabytes. The list,
// emails, words, boolean, secret and address kinds each store into one fixed member.
const SettingField kServerSettingFields[] = {
    {"database", "VREX_SERVER_DATABASE", SettingField::Kind::text},
    {"address", "VREX_SERVER_ADDRESS", SettingField::Kind::address},
    {"port", "VREX_SERVER_PORT", SettingField::Kind::number},
    {"publicHosts", "VREX_SERVER_PUBLIC_HOSTS", SettingField::Kind::list},
    {"certificate", "VREX_SERVER_CERTIFICATE", SettingField::Kind::path},
    {"key", "VREX_SERVER_KEY", SettingField::Kind::path},
    {"dataDir", "VREX_SERVER_DATA_DIR", SettingField::Kind::path},
    {"ownerAccountEmails", "VREX_SERVER_OWNER_ACCOUNT_EMAILS", SettingField::Kind::emails},
    {"projectId", "VREX_SERVER_PROJECT_ID", SettingField::Kind::text},
    {"storageBucket", "VREX_SERVER_STORAGE_BUCKET", SettingField::Kind::text},
    {"functionsRegion", "VREX_SERVER_FUNCTIONS_REGION", SettingField::Kind::text},
    {"oauthClientId", "VREX_SERVER_OAUTH_CLIENT_ID", SettingField::Kind::text},
    {"storageQuotaMegabytes", "VREX_SERVER_STORAGE_QUOTA_MB", SettingField::Kind::number},
    {"signInIssuer", "VREX_SERVER_SIGN_IN_ISSUER", SettingField::Kind::text},
    {"signInClientId", "VREX_SERVER_SIGN_IN_CLIENT_ID", SettingField::Kind::text},
    {"signInClientSecretFile", "VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE", SettingField::Kind::path},
    {"signInClientSecret", "VREX_SERVER_SIGN_IN_CLIENT_SECRET", SettingField::Kind::secret},
    {"signInProviderName", "VREX_SERVER_SIGN_IN_PROVIDER_NAME", SettingField::Kind::text},
    {"signInScopes", "VREX_SERVER_SIGN_IN_SCOPES", SettingField::Kind::words},
    {"localPasswords", "VREX_SERVER_LOCAL_PASSWORDS", SettingField::Kind::boolean},
    {"databaseReadConnections", "VREX_SERVER_DATABASE_READ_CONNECTIONS", SettingField::Kind::number},
    {"processes", "VREX_SERVER_PROCESSES", SettingField::Kind::number},
};

// The keys a sign-in provider is made of.
const char* const kSignInProviderKeys[] = {"signInIssuer", "signInClientId", "signInClientSecretFile", "signInClientSecret",
                                           "signInProviderName", "signInScopes"};

// A setting's value as read, before it is checked: a text, or a list for the list settings.
struct RawSetting {
    // An environment value arrives here whatever its kind. The file fills list or number instead
    // for those kinds, and the conversion tells the two apart by an empty list or by isNumber.
    QString text;
    QStringList list;
    double number = 0;
    bool isNumber = false;
    QString origin;  // "VREX_SERVER_PORT" or "port in /etc/vrex/server.json", for messages
    QDir base;       // where a relative path is taken from
};

QString settingName(const SettingField& field)
{
    // Gives both names, as in "port (VREX_SERVER_PORT)", so a message helps whichever way the
    // server is configured.
    return QStringLiteral("%1 (%2)").arg(QLatin1String(field.key), QLatin1String(field.environment));
}

// Reads the file's values into `raw`; false with the errors when it cannot be used at all.
bool readServerConfigFile(const QString& path, std::map<QString, RawSetting>& raw, QStringList& errors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errors << QStringLiteral("cannot read the config file %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A file holding an array parses without error, so the object test is needed beside the parse
    // error.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        errors << QStringLiteral("the config file %1 is not a JSON object: %2")
                      .arg(path, parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                              : QStringLiteral("another JSON value"));
        return false;
    }
    // Relative paths in the file count from the file's own folder, not from where the server was
    // started: "tls/a.pem" in /etc/vrex/server.json means /etc/vrex/tls/a.pem.
    const QDir base = QFileInfo(path).absoluteDir();
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto field = std::find_if(std::begin(kServerSettingFields), std::end(kServerSettingFields),
                                       [&](const SettingField& s) { return it.key() == QLatin1String(s.key); });
        if (field == std::end(kServerSettingFields)) {
            // A misspelt key would otherwise leave its setting at the default without a word.
            errors << QStringLiteral("the config file %1 has an unknown key \"%2\"").arg(path, it.key());
            continue;
        }
        RawSetting setting;
        setting.origin = QStringLiteral("%1 in %2").arg(it.key(), path);
        setting.base = base;
        const QJsonValue value = it.value();
        if (field->kind == SettingField::Kind::secret) {
            // The value is not repeated here: it is what must not show.
            errors << QStringLiteral("%1: a secret is not taken from the config file; put it in a file of its own "
                                     "(signInClientSecretFile, owner-only) or in %2")
                          .arg(setting.origin, QLatin1String(field->environment));
            continue;
        }
        const bool isList = field->kind == SettingField::Kind::list || field->kind == SettingField::Kind::emails ||
                            field->kind == SettingField::Kind::words;
        // A JSON true or false becomes the text the environment would give, so one conversion
        // serves both. A quoted text such as "yes" is taken too, by the branch for texts below.
        if (field->kind == SettingField::Kind::boolean && value.isBool()) {
            setting.text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        } else if (isList && value.isArray()) {
            // An element that is no text reads as an empty one, which later steps would drop
            // silently. The whole list is refused instead, so ["a", 5] is an error and not a list
            // of one.
            bool allTexts = true;
            for (const QJsonValue& element : value.toArray()) {
                allTexts = allTexts && element.isString();
                setting.list << element.toString();
            }
            if (!allTexts) {
                errors << QStringLiteral("%1 must be a list of texts").arg(setting.origin);
                continue;
            }
        } else if (field->kind == SettingField::Kind::number && value.isDouble()) {
            // Kept as a double until the conversion checks that it is whole and in range. A quoted
            // "8443" does not reach this branch and is refused as no number.
            setting.number = value.toDouble();
            setting.isNumber = true;
        } else if (!isList && field->kind != SettingField::Kind::number && value.isString()) {
            setting.text = value.toString();
        } else {
            errors << QStringLiteral("%1 must be %2")
                          .arg(setting.origin, isList ? QStringLiteral("a list of texts")
                                               : field->kind == SettingField::Kind::number  ? QStringLiteral("a number")
                                               : field->kind == SettingField::Kind::boolean ? QStringLiteral("true or false")
                                                                                            : QStringLiteral("a text"));
            continue;
        }
        raw[it.key()] = setting;
    }
    // True even when single keys were refused: the others go on to be converted and checked, and
    // the collected errors still withhold the settings at the end.
    return true;
}

// Must run after the file's reader, as it replaces a key's whole raw entry. Nothing of the file's
// list, number or origin is left, so later messages name the variable that really supplied the
// value.
void readServerEnvironment(const QProcessEnvironment& environment, std::map<QString, RawSetting>& raw)
{
    for (const SettingField& field : kServerSettingFields) {
        const QString value = environment.value(QLatin1String(field.environment)).trimmed();
        // A blank variable counts as not set, so it neither clears the file's value nor raises an
        // "is empty" error.
        if (value.isEmpty()) continue;
        RawSetting setting;
        setting.text = value;
        setting.origin = QLatin1String(field.environment);
        // A variable has no file to be relative to, so its relative paths count from the working
        // directory.
        setting.base = QDir::current();
        raw[QLatin1String(field.key)] = setting;
    }
}

QString settingNameOf(const char* key)
{
    // The key must be one of the table's, since the search result is dereferenced directly.
    return settingName(*std::find_if(std::begin(kServerSettingFields), std::end(kServerSettingFields),
                                     [&](const SettingField& field) { return qstrcmp(field.key, key) == 0; }));
}

// A provider is all of issuer, client and secret or none of them; its issuer must be reached over
// TLS, and its secret file kept from others.
void checkSignInProvider(const ServerSettings& s, const std::map<QString, RawSetting>& raw, QStringList& errors)
{
    // Looks at the raw values, so it sees what somebody wrote and not what a default filled in. A
    // lone signInScopes is enough to demand an issuer, a client id and a secret.
    const bool anyGiven = std::any_of(std::begin(kSignInProviderKeys), std::end(kSignInProviderKeys),
                                      [&](const char* key) { return raw.count(QLatin1String(key)) > 0; });
    // Either form of the secret will do, and having both is no error.
    const bool hasSecret = !s.signInClientSecretFile.isEmpty() || !s.signInClientSecret.isEmpty();
    if (anyGiven) {
        QStringList missing;
        if (s.signInIssuer.isEmpty()) missing << settingNameOf("signInIssuer");
        if (s.signInClientId.isEmpty()) missing << settingNameOf("signInClientId");
        if (!hasSecret) {
            missing << QStringLiteral("%1 or VREX_SERVER_SIGN_IN_CLIENT_SECRET").arg(settingNameOf("signInClientSecretFile"));
        }
        if (!missing.isEmpty()) {
            errors << QStringLiteral("sign-in through a provider needs its issuer, client id and client secret together; "
                                     "missing: %1")
                          .arg(missing.join(QStringLiteral(", ")));
        }
    }
    if (!s.signInIssuer.isEmpty()) {
        // Strict mode leaves a malformed URL invalid, where Qt's default tolerant mode would try
        // to mend it.
        const QUrl issuer(s.signInIssuer, QUrl::StrictMode);
        if (!isAcceptableProviderUrl(issuer) || issuer.hasQuery()) {
            errors << QStringLiteral("%1 must be an https URL without query (http only to this machine), not \"%2\"")
                          .arg(settingNameOf("signInIssuer"), s.signInIssuer);
        }
    }
    // The environment's secret wins; a file named beside it is still checked, as it would be used
    // once the environment changes.
    if (!s.signInClientSecretFile.isEmpty()) {
        const QString& file = s.signInClientSecretFile;
        if (!QFileInfo(file).isFile()) {
            errors << QStringLiteral("the client secret file %1 does not exist").arg(file);
        } else if (!fs::isOwnerOnly(file)) {
            errors << QStringLiteral("the client secret file %1 may be opened by others besides its owner; make it "
                                     "owner-only (chmod 600)")
                          .arg(file);
        }
    }
    // Only the issuer is tested, because one given without its client id or secret already has its
    // error from above.
    if (!s.localPasswords && s.signInIssuer.isEmpty()) {
        errors << QStringLiteral("%1 is false but no sign-in provider is set: nobody could sign in")
                      .arg(settingNameOf("localPasswords"));
    }
}

}  // namespace

// Takes these defaults from ServiceSettings so that a setting left out means the same in both
// types. The loader starts from an object built here and overwrites only what was given.
ServerSettings::ServerSettings()
{
    const backend::ServiceSettings defaults;
    projectId = defaults.projectId;
    storageBucket = defaults.storageBucket;
    functionsRegion = defaults.functionsRegion;
    oauthClientId = defaults.oauthClientId;
    storageQuotaMegabytes = defaults.storageQuotaMegabytes;
}

// Hands over just the part ServiceSettings shares with this type. The listen address, TLS files,
// database and sign-in provider are not passed on.
backend::ServiceSettings ServerSettings::serviceSettings() const
{
    backend::ServiceSettings s;
    s.dataDir = dataDir;
    s.port = port;
    s.projectId = projectId;
    s.storageBucket = storageBucket;
    s.functionsRegion = functionsRegion;
    s.oauthClientId = oauthClientId;
    s.storageQuotaMegabytes = storageQuotaMegabytes;
    s.ownerAccountEmails = ownerAccountEmails;
    return s;
}

// The URL under which others reach the server: the first public host, or the listen address when
// no host is named. It is empty when that gives nothing to connect to, which is the case for a
// wildcard address or for a port still 0.
std::optional<QUrl> ServerSettings::publicBaseUrl() const
{
    QUrl url;
    // Needs both files, as the loader does: a certificate without its key gives no TLS.
    url.setScheme(!certificateFile.isEmpty() && !keyFile.isEmpty() ? QStringLiteral("https") : QStringLiteral("http"));
    const QString first = publicHosts.isEmpty() ? QString() : publicHosts.first().trimmed();
    if (first.isEmpty()) {
        if (port == 0 || address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
            return std::nullopt;
        url.setHost(address.toString());
        url.setPort(port);
        return url;
    }
    // The leading slashes make QUrl read the text as host and port; without them "host:8443" would
    // be taken for a scheme and a path.
    const QUrl named(QStringLiteral("//") + first);
    if (named.port() < 0 && port == 0) return std::nullopt;
    url.setHost(named.host());
    // The host's own port wins over the listening one: with port 9000, "host:8443" keeps 8443 and
    // a plain "host" gets 9000.
    url.setPort(named.port(port));
    return url;
}

ServerSettingsLoad loadServerSettings(const QString& configFile, const QProcessEnvironment& environment)
{
    ServerSettingsLoad load;
    std::map<QString, RawSetting> raw;
    // A file that cannot be used ends the load with its errors alone, since checks on the rest
    // would report settings as absent that the file may hold. An empty file name means the
    // environment is the only source.
    if (!configFile.isEmpty() && !readServerConfigFile(configFile, raw, load.errors)) return load;
    readServerEnvironment(environment, raw);

    ServerSettings s;
    for (const SettingField& field : kServerSettingFields) {
        const auto found = raw.find(QLatin1String(field.key));
        // A key given by neither source keeps the default that ServerSettings starts with.
        if (found == raw.end()) continue;
        const RawSetting& setting = found->second;
        // Puts the origin before the reason, which makes texts such as "VREX_SERVER_PORT is no
        // port (0 to 65535)". The reasons below are therefore worded to follow a name.
        const auto fail = [&](const QString& why) { load.errors << QStringLiteral("%1 %2").arg(setting.origin, why); };
        const QString key = QLatin1String(field.key);
        switch (field.kind) {
        case SettingField::Kind::text: {
            const QString text = setting.text.trimmed();
            if (text.isEmpty()) {
                fail(QStringLiteral("is empty"));
            } else if (key == QLatin1String("database")) {
                s.database = text;
            } else if (key == QLatin1String("projectId")) {
                s.projectId = text;
            } else if (key == QLatin1String("storageBucket")) {
                s.storageBucket = text;
            } else if (key == QLatin1String("functionsRegion")) {
                s.functionsRegion = text;
            } else if (key == QLatin1String("signInIssuer")) {
                s.signInIssuer = text;
            } else if (key == QLatin1String("signInClientId")) {
                s.signInClientId = text;
            } else if (key == QLatin1String("signInProviderName")) {
                s.signInProviderName = text;
            } else {
                s.oauthClientId = text;
            }
            break;
        }
        case SettingField::Kind::path: {
            if (setting.text.trimmed().isEmpty()) {
                fail(QStringLiteral("is empty"));
                break;
            }
            // An absolute path is left where it is, and a relative one is joined to its source's
            // base. Cleaning then resolves the dots: "../tls/a.pem" from /etc/vrex becomes
            // /etc/tls/a.pem.
            const QString path = QDir::cleanPath(setting.base.absoluteFilePath(setting.text.trimmed()));
            if (key == QLatin1String("certificate")) {
                s.certificateFile = path;
            } else if (key == QLatin1String("key")) {
                s.keyFile = path;
            } else if (key == QLatin1String("signInClientSecretFile")) {
                s.signInClientSecretFile = path;
            } else {
                s.dataDir = path;
            }
            break;
        }
        case SettingField::Kind::list: {
            QStringList list = setting.list;
            // The environment gives one text with commas. An empty JSON list comes here too:
            // splitting its empty text yields one empty part, which the loop skips, so no hosts
            // remain.
            if (list.isEmpty()) list = setting.text.split(QLatin1Char(','));
            s.publicHosts.clear();
            for (const QString& host : list) {
                const QString name = host.trimmed().toLower();
                if (name.isEmpty()) continue;
                // A slash shows that a URL was given instead of a host. A port after a colon is
                // let through, because publicBaseUrl reads it.
                if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(' '))) {
                    fail(QStringLiteral("names \"%1\", which is no host name").arg(name));
                    continue;
                }
                s.publicHosts << name;
            }
            break;
        }
        case SettingField::Kind::emails:
            // A JSON list is joined with commas so that the parser gets one form from both
            // sources.
            s.ownerAccountEmails = auth::OwnerAccounts::parse(setting.list.isEmpty() ? setting.text : setting.list.join(QLatin1Char(',')));
            break;
        case SettingField::Kind::number: {
            bool ok = setting.isNumber;
            double number = setting.number;
            // A text must be a whole decimal number: "8.5" or "12 MB" clears ok and is refused
            // below.
            if (!setting.isNumber) number = setting.text.toLongLong(&ok);
            // The cast cuts off any fraction, so 8443.0 equals its cast and passes, while 8443.5
            // is compared with 8443 and fails.
            const bool whole = ok && number == static_cast<double>(static_cast<qint64>(number));
            if (key == QLatin1String("port")) {
                // The range is tested before the narrowing cast, which would otherwise wrap 65536
                // to port 0. Port 0 itself is accepted.
                if (!whole || number < 0 || number > 65535) {
                    fail(QStringLiteral("is no port (0 to 65535)"));
                } else {
                    s.port = static_cast<quint16>(number);
                }
            } else if (key == QLatin1String("databaseReadConnections")) {
                if (!whole || number < kMinDatabaseReadConnections || number > kMaxDatabaseReadConnections) {
                    fail(QStringLiteral("is no number of connections (%1 to %2)")
                             .arg(kMinDatabaseReadConnections)
                             .arg(kMaxDatabaseReadConnections));
                } else {
                    s.databaseReadConnections = static_cast<int>(number);
                }
            } else if (key == QLatin1String("processes")) {
                if (!whole || number < kMinProcesses || number > kMaxProcesses) {
                    fail(QStringLiteral("is no number of processes (%1 to %2)").arg(kMinProcesses).arg(kMaxProcesses));
                } else {
                    s.processes = static_cast<int>(number);
                }
            } else if (!whole || number <= 0) {
                // Zero is refused here, unlike for the port, so it cannot be used to ask for no
                // quota.
                fail(QStringLiteral("is no positive whole number"));
            } else {
                s.storageQuotaMegabytes = static_cast<qint64>(number);
            }
            break;
        }
        case SettingField::Kind::words: {
            // A text is split at blanks and commas, so "openid, email" gives two scopes. The
            // elements of a JSON list are taken as they are, so "openid email" as one element
            // stays whole and is refused below.
            const QStringList words = setting.list.isEmpty()
                                          ? setting.text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)
                                          : setting.list;
            s.signInScopes.clear();
            for (const QString& word : words) {
                const QString scope = word.trimmed();
                if (scope.isEmpty()) continue;
                // OAuth sends scopes as one text separated by spaces, so a name with a space
                // inside would arrive as two. Quotes and backslashes are not allowed in a scope
                // either.
                if (scope.contains(QLatin1Char(' ')) || scope.contains(QLatin1Char('"')) || scope.contains(QLatin1Char('\\'))) {
                    fail(QStringLiteral("names \"%1\", which is no scope").arg(scope));
                    continue;
                }
                s.signInScopes << scope;
            }
            break;
        }
        case SettingField::Kind::boolean: {
            const QString text = setting.text.trimmed().toLower();
            // The text is lowercased first, so "Yes" and "TRUE" count as well. Anything beyond
            // these words is an error and not a silent false.
            if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1")) {
                s.localPasswords = true;
            } else if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0")) {
                s.localPasswords = false;
            } else {
                fail(QStringLiteral("is neither true nor false"));
            }
            break;
        }
        case SettingField::Kind::secret:
            // Only from the environment (the file's reader refuses it).
            s.signInClientSecret = setting.text;
            break;
        case SettingField::Kind::address: {
            // This constructor parses addresses and looks up no names, so "localhost" gives a null
            // address.
            const QHostAddress address(setting.text.trimmed());
            if (address.isNull()) {
                fail(QStringLiteral("is no IP address (a host name is not taken: the server listens on one address)"));
            } else {
                s.address = address;
            }
            break;
        }
        }
    }

    const auto fieldOf = [](const char* key) {
        return *std::find_if(std::begin(kServerSettingFields), std::end(kServerSettingFields),
                             [&](const SettingField& field) { return qstrcmp(field.key, key) == 0; });
    };
    // The raw entry is tested as well so that a value given but blank is not reported twice: the
    // loop has already said that it is empty. The data folder below follows the same rule.
    if (s.database.isEmpty() && !raw.count(QStringLiteral("database"))) {
        load.errors << QStringLiteral("no database: set %1 to a PostgreSQL connection string").arg(settingName(fieldOf("database")));
    }
    if (s.dataDir.isEmpty() && !raw.count(QStringLiteral("dataDir"))) {
        load.errors << QStringLiteral("no data folder: set %1").arg(settingName(fieldOf("dataDir")));
    }
    // The two tests differ when exactly one file is set; having both or neither passes.
    if (s.certificateFile.isEmpty() != s.keyFile.isEmpty()) {
        load.errors << QStringLiteral("TLS needs both %1 and %2")
                           .arg(settingName(fieldOf("certificate")), settingName(fieldOf("key")));
    }
    if (!s.keyFile.isEmpty()) {
        // Existence comes first, so a mistyped path is reported as such and not as a matter of
        // permissions.
        if (!QFileInfo::exists(s.keyFile)) {
            load.errors << QStringLiteral("the key file %1 does not exist").arg(s.keyFile);
        } else if (!fs::isOwnerOnly(s.keyFile)) {
            load.errors << QStringLiteral("the key file %1 may be opened by others besides its owner; make it owner-only "
                                          "(chmod 600)")
                               .arg(s.keyFile);
        }
    }
    // Runs on the converted values, so it also covers an address left at its default. A wildcard
    // address counts as not loopback and needs TLS.
    if (s.certificateFile.isEmpty() && !s.address.isLoopback()) {
        load.errors << QStringLiteral("listening on %1 needs %2 and %3: without TLS the server takes only a loopback address")
                           .arg(s.address.toString(), settingName(fieldOf("certificate")), settingName(fieldOf("key")));
    }
    checkSignInProvider(s, raw, load.errors);
    // A password in a file others may read is as good as public.
    if (!configFile.isEmpty() && fs::othersMayRead(configFile) &&
        s.database.contains(QLatin1String("password"), Qt::CaseInsensitive) &&
        raw.count(QStringLiteral("database")) && !environment.contains(QStringLiteral("VREX_SERVER_DATABASE"))) {
        // Goes to the warnings, so on its own it does not keep the settings from being handed out.
        load.warnings << QStringLiteral("the config file %1 holds a database password and others may read it; make it "
                                        "owner-only (chmod 600) or use a password file (PGPASSFILE)")
                             .arg(configFile);
    }
    // Callers get either a fully checked set or none, never one with the refused values left at
    // their defaults.
    if (load.errors.isEmpty()) load.settings = s;
    return load;
}

}  // namespace vrex::server
