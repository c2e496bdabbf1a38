/*
 * Checks how the server's settings are read from a JSON config file and the environment, and how a
 * sign-in provider is built from them. A table of cases feeds one parameterised test, which
 * prepares a fresh folder and an environment of its own, calls loadServerSettings, and then either
 * runs the case's check on the settings or looks for fragments in the errors. Separate tests cover
 * the example settings, a secret kept out of error texts, and makeUpstream. The folder's files
 * must be in place before loading, because their existence and modes are part of what is tested.
 */
#include "server/settings/ServerSettings.h"
#include "server/settings/SignInProvider.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace vrex::server;

namespace {

// A folder with the config file (when a case has one), a certificate and key files of any mode.
class SettingsFolder {
public:
    // The "open-" files hold the same bytes as their closed counterparts and differ only in mode,
    // so a case that swaps one for the other can fail for no reason but the mode.
    SettingsFolder()
    {
        write(QStringLiteral("cert.pem"), "certificate", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
        write(QStringLiteral("key.pem"), "key", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        write(QStringLiteral("open-key.pem"), "key", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
        write(QStringLiteral("client-secret"), "GOCSPX-file-secret\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        write(QStringLiteral("open-client-secret"), "GOCSPX-file-secret\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        // Holds just a newline: the file exists and has a size above zero, yet there is no secret
        // in it. Loading the settings accepts it and makeUpstream refuses it.
        write(QStringLiteral("empty-client-secret"), "\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Only joins the names, without looking at the disk, so it can also give the expected path of
    // something that was never written, such as "data".
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString dir() const { return folder_.path(); }

    // The file name is fixed, so a second call replaces the first config. The default mode is
    // owner-only, which keeps the warning about files others may read out of cases that don't ask
    // for it.
    QString config(const QByteArray& json, QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
    {
        write(QStringLiteral("server.json"), json, mode);
        return path(QStringLiteral("server.json"));
    }

private:
    // A void helper because ASSERT_TRUE returns from the function it stands in and so can't be
    // used in a constructor or in config(), which returns a value. A failed open leaves only this
    // function and is recorded against the running test.
    void write(const QString& name, const QByteArray& bytes, QFileDevice::Permissions mode)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // Set explicitly after writing, since the mode of a newly created file depends on the
        // umask of whoever runs the tests.
        QFile::setPermissions(path(name), mode);
    }

    vrex::testing::TemporaryDir folder_;
};

// One row of the table. A row with a check must load without errors; a row whose check is nullptr
// must fail to load, and only then are its errorParts looked at. The last two fields have defaults
// so that most rows can leave them out.
struct SettingsCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::optional<QByteArray> config;                 // none: no --config
    QList<QPair<QString, QString>> environment;       // "$DIR" stands for the case's folder
    std::function<void(const ServerSettings&, const SettingsFolder&)> check;  // when it loads
    QStringList errorParts;                           // when it does not: each in some error
    // Writes the config with read access for group and others instead of owner-only.
    bool othersMayReadConfig = false;
    // Empty means that no warning may appear at all, in failing cases too; otherwise exactly one
    // warning must appear and contain this text.
    QString warningPart = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettingsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

// The two settings a load can't do without, as the case NothingSet shows. It must stay defined
// above kSettingsCases, whose rows copy it during static initialisation, in the order of
// definition.
const QList<QPair<QString, QString>> kNeeded = {{"VREX_SERVER_DATABASE", "host=/run/postgresql dbname=vrex"},
                                                {"VREX_SERVER_DATA_DIR", "/var/lib/vrex-server"}};

// The extra pairs come after the needed ones. As the pairs are inserted into the environment in
// order, a name repeated in the extra ones replaces the needed value.
QList<QPair<QString, QString>> neededAnd(QList<QPair<QString, QString>> more)
{
    return kNeeded + more;
}

// Each row gives name, config, environment, check and error parts, then optionally the config's
// mode and the expected warning. A new row is picked up by the suite without further code. Error
// parts are fragments, so the wording around them may change without breaking a case.
const SettingsCase kSettingsCases[] = {
    {"DefaultsWithTheNeededTwo", std::nullopt, kNeeded,
     [](const ServerSettings& s, const SettingsFolder&) {
         EXPECT_EQ(s.database, "host=/run/postgresql dbname=vrex");
         EXPECT_EQ(s.dataDir, "/var/lib/vrex-server");
         EXPECT_EQ(s.address, QHostAddress(QHostAddress::LocalHost));
         EXPECT_EQ(s.port, 8443);
         EXPECT_EQ(s.databaseReadConnections, 8);
         EXPECT_EQ(s.processes, 1);
         EXPECT_TRUE(s.publicHosts.isEmpty());
         EXPECT_TRUE(s.certificateFile.isEmpty());
         EXPECT_EQ(s.projectId, "vrex-local");
         EXPECT_EQ(s.oauthClientId, "vrex-desktop");
         EXPECT_EQ(s.serviceSettings().dataDir, "/var/lib/vrex-server");
         EXPECT_TRUE(s.localPasswords);
         // With no public host the URL is made of the address and the port, and the scheme is http
         // because no certificate is set.
         EXPECT_EQ(s.publicBaseUrl(), QUrl("http://127.0.0.1:8443"));
     },
     {}},
    {"EverythingFromTheFileWithPathsBesideIt",
     R"({"database": "dbname=vrex", "address": "0.0.0.0", "port": 9443, "publicHosts": ["Vrex.Example.org", "alias.example.org:443"],
         "certificate": "cert.pem", "key": "key.pem", "dataDir": "data", "ownerAccountEmails": ["Owner@Example.org"],
         "projectId": "gym", "storageBucket": "gym.files", "functionsRegion": "eu", "oauthClientId": "gym-desktop",
         "storageQuotaMegabytes": 2048, "localPasswords": false, "signInIssuer": "https://id.example.org",
         "signInClientId": "vrex", "signInClientSecretFile": "key.pem", "databaseReadConnections": 64})",
     {},
     [](const ServerSettings& s, const SettingsFolder& folder) {
         EXPECT_EQ(s.database, "dbname=vrex");
         EXPECT_EQ(s.address, QHostAddress(QHostAddress::AnyIPv4));
         EXPECT_EQ(s.port, 9443);
         // Host names are lowercased, "Vrex.Example.org" to "vrex.example.org", while a port
         // written with a host stays in the entry.
         EXPECT_EQ(s.publicHosts, (QStringList{"vrex.example.org", "alias.example.org:443"}));
         // Relative paths in the file are resolved against the folder of the config file, not
         // against the working directory of the process.
         EXPECT_EQ(s.certificateFile, folder.path("cert.pem"));
         EXPECT_EQ(s.keyFile, folder.path("key.pem"));
         // Nothing creates "data" in the folder, so this also shows that a load doesn't need the
         // data folder to exist yet.
         EXPECT_EQ(s.dataDir, folder.path("data"));
         EXPECT_EQ(s.ownerAccountEmails, QStringList{"owner@example.org"});
         // The service gets its own settings object, derived from the server's, so these values
         // are checked after that step to show that they are passed on.
         const vrex::backend::ServiceSettings service = s.serviceSettings();
         EXPECT_EQ(service.projectId, "gym");
         EXPECT_EQ(service.storageBucket, "gym.files");
         EXPECT_EQ(service.functionsRegion, "eu");
         EXPECT_EQ(service.oauthClientId, "gym-desktop");
         EXPECT_EQ(service.storageQuotaMegabytes, 2048);
         EXPECT_EQ(s.databaseReadConnections, 64);
         EXPECT_EQ(service.ownerAccountEmails, QStringList{"owner@example.org"});
         // Turning local passwords off is accepted here because the file also names a sign-in
         // provider; OnlyTheProviderWithoutOne shows the refusal without one.
         EXPECT_FALSE(s.localPasswords);
         // Links name the server as its clients reach it: the first public name, over TLS.
         EXPECT_EQ(s.publicBaseUrl(), QUrl("https://vrex.example.org:9443"));
     },
     {}},
    {"ThePublicAddressOfTheLinks", std::nullopt,
     neededAnd({{"VREX_SERVER_PUBLIC_HOSTS", "vrex.example.org:443"}, {"VREX_SERVER_PORT", "0"},
                {"VREX_SERVER_LOCAL_PASSWORDS", "yes"}}),
     [](const ServerSettings& s, const SettingsFolder&) {
         // A public host with a port of its own is used whole: ":443" stays although the server's
         // port is 0. The scheme remains http, since it follows the certificate and not the port
         // number.
         EXPECT_EQ(s.publicBaseUrl(), QUrl("http://vrex.example.org:443"));
         EXPECT_TRUE(s.localPasswords);
         // A copy, because the settings come in as const. Its fields are then changed one step at
         // a time.
         ServerSettings anyPort = s;
         anyPort.publicHosts.clear();
         EXPECT_FALSE(anyPort.publicBaseUrl()) << "port 0 is known only once listening";
         // With a real port set, the wildcard address is the only reason left for having no URL,
         // so the two reasons are tested apart.
         anyPort.port = 8443;
         anyPort.address = QHostAddress(QHostAddress::AnyIPv4);
         EXPECT_FALSE(anyPort.publicBaseUrl()) << "0.0.0.0 is no address a client uses";
     },
     {}},
    {"TheEnvironmentWinsOverTheFile",
     R"({"database": "dbname=file", "dataDir": "data", "port": 9443, "publicHosts": ["file.example.org"], "projectId": "file"})",
     {{"VREX_SERVER_DATABASE", "dbname=env"},
      {"VREX_SERVER_PORT", "7443"},
      {"VREX_SERVER_PUBLIC_HOSTS", " a.example.org, b.example.org ,"},
      {"VREX_SERVER_OWNER_ACCOUNT_EMAILS", "x@example.org; Y@example.org"},
      {"VREX_SERVER_ADDRESS", "::1"}},
     [](const ServerSettings& s, const SettingsFolder& folder) {
         // This and the port, hosts and address below come from the environment; of these the file
         // sets database, port and hosts to other values, which must lose.
         EXPECT_EQ(s.database, "dbname=env");
         EXPECT_EQ(s.port, 7443);
         // The environment's list replaces the file's instead of adding to it. Spaces around the
         // names are trimmed, and the trailing comma yields no empty entry, so " a.example.org,
         // b.example.org ," gives two hosts.
         EXPECT_EQ(s.publicHosts, (QStringList{"a.example.org", "b.example.org"}));
         // A semicolon separates entries as well as a comma does, and the addresses are
         // lowercased.
         EXPECT_EQ(s.ownerAccountEmails, (QStringList{"x@example.org", "y@example.org"}));
         EXPECT_EQ(s.address, QHostAddress(QHostAddress::LocalHostIPv6));
         // Not set in the environment, so the file's value stands: the two sources are merged key
         // by key.
         EXPECT_EQ(s.projectId, "file");
         EXPECT_EQ(s.dataDir, folder.path("data"));
     },
     {}},
    {"EnvironmentPathsAreTakenAsGiven", std::nullopt,
     neededAnd({{"VREX_SERVER_CERTIFICATE", "$DIR/cert.pem"}, {"VREX_SERVER_KEY", "$DIR/key.pem"}}),
     [](const ServerSettings& s, const SettingsFolder& folder) {
         // The test has already put the folder's path in place of "$DIR", so the loader sees an
         // absolute path and must hand it back unchanged.
         EXPECT_EQ(s.certificateFile, folder.path("cert.pem"));
         EXPECT_EQ(s.keyFile, folder.path("key.pem"));
     },
     {}},
    {"NothingSet", std::nullopt, {}, nullptr, {"VREX_SERVER_DATABASE", "VREX_SERVER_DATA_DIR"}},
    {"AKeyOthersMayRead", std::nullopt,
     neededAnd({{"VREX_SERVER_CERTIFICATE", "$DIR/cert.pem"}, {"VREX_SERVER_KEY", "$DIR/open-key.pem"}}), nullptr,
     {"open-key.pem", "chmod 600"}},
    {"AMissingKey", std::nullopt,
     neededAnd({{"VREX_SERVER_CERTIFICATE", "$DIR/cert.pem"}, {"VREX_SERVER_KEY", "$DIR/none.pem"}}), nullptr,
     {"none.pem does not exist"}},
    {"ACertificateWithoutKey", std::nullopt, neededAnd({{"VREX_SERVER_CERTIFICATE", "$DIR/cert.pem"}}), nullptr,
     {"both certificate"}},
    {"PlainOnAnOutsideAddress", std::nullopt, neededAnd({{"VREX_SERVER_ADDRESS", "0.0.0.0"}}), nullptr,
     {"listening on 0.0.0.0 needs certificate (VREX_SERVER_CERTIFICATE)"}},
    {"BadValuesInTheEnvironment", std::nullopt,
     neededAnd({{"VREX_SERVER_PORT", "70000"}, {"VREX_SERVER_ADDRESS", "vrex.example.org"}, {"VREX_SERVER_STORAGE_QUOTA_MB", "-1"},
                {"VREX_SERVER_PUBLIC_HOSTS", "https://vrex.example.org/"}, {"VREX_SERVER_LOCAL_PASSWORDS", "maybe"}}),
     nullptr, {"VREX_SERVER_PORT is no port", "VREX_SERVER_ADDRESS is no IP address", "VREX_SERVER_STORAGE_QUOTA_MB is no positive",
               "VREX_SERVER_PUBLIC_HOSTS names \"https://vrex.example.org/\"", "VREX_SERVER_LOCAL_PASSWORDS is neither"}},
    {"BadValuesInTheFile",
     R"({"database": "dbname=vrex", "dataDir": "data", "port": "8443", "publicHosts": "one.example.org", "prot": 1,
         "ownerAccountEmails": [1], "storageQuotaMegabytes": 1.5, "localPasswords": 0})",
     {}, nullptr,
     {"port in", "must be a number", "publicHosts in", "must be a list of texts", "unknown key \"prot\"", "ownerAccountEmails in",
      "storageQuotaMegabytes in", "localPasswords in", "must be true or false"}},
    {"ReadConnectionsFromTheEnvironment", std::nullopt, neededAnd({{"VREX_SERVER_DATABASE_READ_CONNECTIONS", "1"}}),
     [](const ServerSettings& s, const SettingsFolder&) { EXPECT_EQ(s.databaseReadConnections, 1); }, {}},
    {"ReadConnectionsOutOfRange", std::nullopt, neededAnd({{"VREX_SERVER_DATABASE_READ_CONNECTIONS", "0"}}), nullptr,
     {"VREX_SERVER_DATABASE_READ_CONNECTIONS is no number of connections (1 to 64)"}},
    {"TooManyReadConnections", std::nullopt, neededAnd({{"VREX_SERVER_DATABASE_READ_CONNECTIONS", "65"}}), nullptr,
     {"VREX_SERVER_DATABASE_READ_CONNECTIONS is no number of connections"}},
    {"ReadConnectionsThatAreNoWholeNumber", R"({"database": "dbname=vrex", "dataDir": "data", "databaseReadConnections": 2.5})",
     {}, nullptr, {"databaseReadConnections in", "is no number of connections"}},
    {"ReadConnectionsThatAreNoNumber", std::nullopt, neededAnd({{"VREX_SERVER_DATABASE_READ_CONNECTIONS", "eight"}}), nullptr,
     {"VREX_SERVER_DATABASE_READ_CONNECTIONS is no number of connections"}},
    {"ProcessesFromTheFile", R"({"database": "dbname=vrex", "dataDir": "data", "processes": 4})", {},
     [](const ServerSettings& s, const SettingsFolder&) { EXPECT_EQ(s.processes, 4); }, {}},
    {"ProcessesOutOfRange", std::nullopt, neededAnd({{"VREX_SERVER_PROCESSES", "0"}}), nullptr,
     {"VREX_SERVER_PROCESSES is no number of processes (1 to 64)"}},
    {"TooManyProcesses", std::nullopt, neededAnd({{"VREX_SERVER_PROCESSES", "65"}}), nullptr,
     {"VREX_SERVER_PROCESSES is no number of processes"}},
    {"AFileThatIsNoObject", QByteArray("[1, 2]"), kNeeded, nullptr, {"is not a JSON object"}},
    {"AFileThatIsNoJson", QByteArray("{\"database\": "), kNeeded, nullptr, {"is not a JSON object"}},
    {"APasswordInAFileOthersMayRead", R"({"database": "dbname=vrex password=secret", "dataDir": "data"})", {},
     [](const ServerSettings& s, const SettingsFolder&) { EXPECT_EQ(s.database, "dbname=vrex password=secret"); }, {}, true,
     "chmod 600"},
    {"NoSignInProviderByDefault", std::nullopt, kNeeded,
     [](const ServerSettings& s, const SettingsFolder&) {
         EXPECT_FALSE(s.hasSignInProvider());
         EXPECT_TRUE(s.localPasswords);
         // No scopes are filled in by the load when none are given; the list stays empty.
         EXPECT_TRUE(s.signInScopes.isEmpty());
     },
     {}},
    {"AProviderFromTheFileWithItsSecretInAFileOfItsOwn",
     R"({"database": "dbname=vrex", "dataDir": "data", "signInIssuer": "https://accounts.google.com",
         "signInClientId": "123.apps.googleusercontent.com", "signInClientSecretFile": "client-secret",
         "signInProviderName": "Google", "signInScopes": ["openid", "email"], "localPasswords": false})",
     {},
     [](const ServerSettings& s, const SettingsFolder& folder) {
         EXPECT_TRUE(s.hasSignInProvider());
         EXPECT_EQ(s.signInIssuer, "https://accounts.google.com");
         EXPECT_EQ(s.signInClientId, "123.apps.googleusercontent.com");
         // The settings keep the resolved path of the secret file, not its content, which is why
         // the secret itself is expected to be empty on the next line.
         EXPECT_EQ(s.signInClientSecretFile, folder.path("client-secret"));
         EXPECT_TRUE(s.signInClientSecret.isEmpty());
         EXPECT_EQ(s.signInProviderName, "Google");
         EXPECT_EQ(s.signInScopes, (QStringList{"openid", "email"}));
         EXPECT_FALSE(s.localPasswords);
     },
     {}},
    {"AProviderFromTheEnvironmentWithItsSecretThere", std::nullopt,
     neededAnd({{"VREX_SERVER_SIGN_IN_ISSUER", "http://127.0.0.1:8080/realms/gym"}, {"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"},
                {"VREX_SERVER_SIGN_IN_CLIENT_SECRET", "env-secret"}, {"VREX_SERVER_SIGN_IN_SCOPES", "openid, email profile"},
                {"VREX_SERVER_LOCAL_PASSWORDS", "no"}}),
     [](const ServerSettings& s, const SettingsFolder&) {
         // Plain http is accepted for this issuer on the loopback address, while
         // AnIssuerInTheClear has the same scheme with an outside host and is refused.
         EXPECT_EQ(s.signInIssuer, "http://127.0.0.1:8080/realms/gym");
         EXPECT_EQ(s.signInClientSecret, "env-secret");
         // Scopes are split at commas and at spaces alike: "openid, email profile" gives three.
         EXPECT_EQ(s.signInScopes, (QStringList{"openid", "email", "profile"}));
         // "no" counts as false, as "yes" counts as true in ThePublicAddressOfTheLinks; "maybe" is
         // an error.
         EXPECT_FALSE(s.localPasswords);
     },
     {}},
    {"AProviderWithoutItsClientAndSecret", std::nullopt, neededAnd({{"VREX_SERVER_SIGN_IN_ISSUER", "https://accounts.google.com"}}),
     nullptr, {"missing: signInClientId (VREX_SERVER_SIGN_IN_CLIENT_ID), signInClientSecretFile"}},
    {"AClientWithoutItsIssuer", std::nullopt,
     neededAnd({{"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"}, {"VREX_SERVER_SIGN_IN_CLIENT_SECRET", "env-secret"}}), nullptr,
     {"missing: signInIssuer (VREX_SERVER_SIGN_IN_ISSUER)"}},
    {"AnIssuerInTheClear", std::nullopt,
     neededAnd({{"VREX_SERVER_SIGN_IN_ISSUER", "http://idp.example.org"}, {"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"},
                {"VREX_SERVER_SIGN_IN_CLIENT_SECRET", "env-secret"}}),
     nullptr, {"signInIssuer (VREX_SERVER_SIGN_IN_ISSUER) must be an https URL"}},
    {"ASecretFileOthersMayRead", std::nullopt,
     neededAnd({{"VREX_SERVER_SIGN_IN_ISSUER", "https://accounts.google.com"}, {"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"},
                {"VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE", "$DIR/open-client-secret"}}),
     nullptr, {"open-client-secret may be opened by others", "chmod 600"}},
    {"AMissingSecretFile", std::nullopt,
     neededAnd({{"VREX_SERVER_SIGN_IN_ISSUER", "https://accounts.google.com"}, {"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"},
                {"VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE", "$DIR/none"}}),
     nullptr, {"client secret file", "none does not exist"}},
    {"ASecretInTheConfigFile",
     R"({"database": "dbname=vrex", "dataDir": "data", "signInIssuer": "https://accounts.google.com",
         "signInClientId": "vrex", "signInClientSecret": "GOCSPX-in-the-clear"})",
     {}, nullptr, {"signInClientSecret in", "not taken from the config file", "VREX_SERVER_SIGN_IN_CLIENT_SECRET"}},
    {"OnlyTheProviderWithoutOne", std::nullopt, neededAnd({{"VREX_SERVER_LOCAL_PASSWORDS", "false"}}), nullptr,
     {"localPasswords (VREX_SERVER_LOCAL_PASSWORDS) is false", "nobody could sign in"}},
    {"BadSignInValues",
     R"({"database": "dbname=vrex", "dataDir": "data", "localPasswords": "maybe", "signInScopes": 3})", {}, nullptr,
     {"localPasswords in", "is neither true nor false", "signInScopes in"}},
};

// Has no state of its own: each case builds its folder and environment inside the test body, so
// cases can run in any order.
class ServerSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ServerSettingsTest, LoadsOrNamesWhatIsWrong)
{
    const SettingsCase& c = GetParam();
    SettingsFolder folder;
    // Stays empty for a case without a config, which is how loadServerSettings is told that there
    // is no file.
    QString configFile;
    if (c.config) {
        configFile = folder.config(*c.config, c.othersMayReadConfig ? QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Starts out empty rather than as a copy of the process's environment, so VREX_SERVER_
    // variables set in the shell that runs the tests can't change a result.
    QProcessEnvironment environment;
    for (const auto& [name, value] : c.environment) {
        // Works on a copy, because replace() changes the string in place and the case is const.
        // "$DIR/key.pem" becomes the folder's path followed by "/key.pem".
        environment.insert(name, QString(value).replace(QStringLiteral("$DIR"), folder.dir()));
    }
    const ServerSettingsLoad load = loadServerSettings(configFile, environment);
    const std::string errors = load.errors.join(QStringLiteral("\n")).toStdString();
    if (c.check) {
        // Has to be an ASSERT: the check below dereferences the optional, which is empty after a
        // failed load.
        ASSERT_TRUE(load.settings) << errors;
        EXPECT_TRUE(load.errors.isEmpty());
        c.check(*load.settings, folder);
    } else {
        EXPECT_FALSE(load.settings);
        // Each part may be found in a different error, so neither the order nor the number of
        // errors is fixed. A load that reports several problems at once can be checked by one row,
        // as in BadValuesInTheFile.
        for (const QString& part : c.errorParts) {
            EXPECT_TRUE(std::any_of(load.errors.begin(), load.errors.end(), [&](const QString& e) { return e.contains(part); }))
                << "no error names \"" << part.toStdString() << "\" in:\n" << errors;
        }
    }
    // Stands outside the branch above, so a failed load may not give unexpected warnings either.
    if (c.warningPart.isEmpty()) {
        EXPECT_TRUE(load.warnings.isEmpty()) << load.warnings.join(QStringLiteral("\n")).toStdString();
    } else {
        // The ASSERT also keeps front() from being called on an empty list.
        ASSERT_EQ(load.warnings.size(), 1);
        EXPECT_TRUE(load.warnings.front().contains(c.warningPart)) << load.warnings.front().toStdString();
    }
}

// The last argument names each case after its row instead of its index, for example
// Cases/ServerSettingsTest.LoadsOrNamesWhatIsWrong/NothingSet, so one case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, ServerSettingsTest, ::testing::ValuesIn(kSettingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& param) { return std::string(param.param.name); });

// The example settings beside the service unit load as they are, next to a certificate and a key.
TEST(ServerDeployFilesTest, TheExampleSettingsLoadWithoutErrorsOrWarnings)
{
    SettingsFolder folder;
    // The build defines the macro as a string literal, which the compiler joins with the file name
    // that follows.
    QFile example(QStringLiteral(VREX_SERVER_DEPLOY_DIR "/server.json.example"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    // The example is copied into the temporary folder so that its relative paths resolve to the
    // certificate and key written there, and so that it gets the owner-only mode that avoids a
    // warning.
    const QString configFile = folder.config(example.readAll());
    QProcessEnvironment environment;
    // The environment wins over the file, so the data folder lies in the temporary folder whatever
    // the example says.
    environment.insert(QStringLiteral("VREX_SERVER_DATA_DIR"), folder.path(QStringLiteral("data")));
    const ServerSettingsLoad load = loadServerSettings(configFile, environment);
    ASSERT_TRUE(load.settings) << load.errors.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(load.warnings.isEmpty()) << load.warnings.join(QStringLiteral("\n")).toStdString();
    // An outside address can't load without a certificate, so this shows that the example is a TLS
    // setup and not merely a local one.
    EXPECT_FALSE(load.settings->address.isLoopback());
    EXPECT_EQ(load.settings->certificateFile, folder.path(QStringLiteral("cert.pem")));
}

// Error texts tend to end up in logs and terminals, so the refusal may name the key but not quote
// its value.
TEST(ServerSettingsSecretTest, ASecretRefusedInTheConfigFileIsNotRepeated)
{
    SettingsFolder folder;
    const QString config = folder.config(R"({"database": "dbname=vrex", "dataDir": "data", "signInClientSecret": "GOCSPX-in-the-clear"})");
    const ServerSettingsLoad load = loadServerSettings(config, QProcessEnvironment());
    // The load must have failed first; with no errors at all the next expectation would hold
    // without proving anything.
    ASSERT_FALSE(load.settings);
    EXPECT_FALSE(load.errors.join("\n").contains("GOCSPX-in-the-clear")) << load.errors.join("\n").toStdString();
}

// The provider the server hands its identity provider, as the settings describe it.
TEST(SignInProviderTest, IsMadeFromTheSettingsWithTheSecretReadOnce)
{
    SettingsFolder folder;
    // Loads settings from the environment alone, the needed two plus the given ones. It uses
    // EXPECT and value_or because an ASSERT can't be used in a lambda that returns a value; after
    // a failure the test goes on with default settings.
    const auto settingsWith = [&](QList<QPair<QString, QString>> more) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : kNeeded + more) environment.insert(name, QString(value).replace("$DIR", folder.dir()));
        const ServerSettingsLoad load = loadServerSettings({}, environment);
        EXPECT_TRUE(load.settings) << load.errors.join("\n").toStdString();
        return load.settings.value_or(ServerSettings());
    };
    // Starts with text in it so that the test can tell whether makeUpstream clears the error.
    QString error = "left over";
    // No provider configured is not a failure: the result is empty and so is the error. A caller
    // therefore has to look at the error to tell this from a provider that could not be made.
    EXPECT_FALSE(makeUpstream(settingsWith({}), &error));
    EXPECT_TRUE(error.isEmpty());

    const auto fromFile = makeUpstream(settingsWith({{"VREX_SERVER_SIGN_IN_ISSUER", "https://accounts.google.com"},
                                                     {"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"},
                                                     {"VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE", "$DIR/client-secret"}}),
                                       &error);
    ASSERT_TRUE(fromFile) << error.toStdString();
    // With no provider name set, the host of the issuer's URL is shown instead.
    EXPECT_EQ(fromFile->displayName(), "accounts.google.com");

    // Loading must succeed here, as settingsWith expects; the empty secret is found only when
    // makeUpstream reads the file.
    const ServerSettings emptySecret = settingsWith({{"VREX_SERVER_SIGN_IN_ISSUER", "https://accounts.google.com"},
                                                     {"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"},
                                                     {"VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE", "$DIR/empty-client-secret"}});
    EXPECT_FALSE(makeUpstream(emptySecret, &error));
    EXPECT_TRUE(error.contains("empty-client-secret must hold the secret")) << error.toStdString();

    const auto fromEnvironment = makeUpstream(settingsWith({{"VREX_SERVER_SIGN_IN_ISSUER", "https://idp.example.org/realms/gym"},
                                                            {"VREX_SERVER_SIGN_IN_CLIENT_ID", "vrex"},
                                                            {"VREX_SERVER_SIGN_IN_CLIENT_SECRET", "env-secret"},
                                                            {"VREX_SERVER_SIGN_IN_PROVIDER_NAME", "Gym Accounts"}}),
                                              &error);
    ASSERT_TRUE(fromEnvironment) << error.toStdString();
    // The name that was set wins over the issuer's host, which would have been "idp.example.org".
    EXPECT_EQ(fromEnvironment->displayName(), "Gym Accounts");
}

}  // namespace

