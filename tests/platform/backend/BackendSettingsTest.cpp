// Which backend the app is pointed at: the server's address and certificate from the environment
// and the preferences, and what the app refuses to reach a server with.
#include "platform/backend/BackendTls.h"
#include "platform/backend/ServiceSettings.h"
#include "tests/server/network/TestCertificates.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QSslCertificate>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::backend;

namespace {

// The backend variables, cleared for a test and put back after it.
class BackendSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kNames) {
            // qgetenv() gives a null array for an unset variable and an empty one for a variable
            // set to nothing. TearDown() relies on that difference.
            saved_.push_back(qgetenv(name));
            qunsetenv(name);
        }
        // The handler is global to the process, so the previous one is kept and put back after the
        // test.
        previousHandler_ = qInstallMessageHandler(&BackendSettingsTest::keepLine);
        loggedLines().clear();
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler_);
        // saved_ was filled in the order of kNames, so equal indexes belong together.
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i].isNull()) qunsetenv(kNames[i]);
            else qputenv(kNames[i], saved_[i]);
        }
    }

    // Static because a Qt message handler is a plain function without an object to write to. The
    // list therefore outlives each test, which is why SetUp() empties it.
    static QStringList& loggedLines()
    {
        static QStringList lines;
        return lines;
    }

    static constexpr const char* kNames[] = {"VREX_BACKEND_URL", "VREX_BACKEND_CA"};

private:
    // Collects messages of every type and passes none on, so a test can count log lines exactly.
    static void keepLine(QtMsgType, const QMessageLogContext&, const QString& message) { loggedLines().append(message); }

    std::vector<QByteArray> saved_;
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(BackendSettingsTest, TheEnvironmentNamesTheServerAndWinsOverThePreferences)
{
    // Nothing named: the embedded backend.
    ServiceSettings none = ServiceSettings::fromEnvironment();
    EXPECT_TRUE(none.backendUrl.isEmpty());
    EXPECT_TRUE(none.backendCertificate.isEmpty());
    // std::nullopt means that the preference is not set, and the address stays empty.
    none.applyBackendPreferences(std::nullopt, std::nullopt);
    EXPECT_TRUE(none.backendUrl.isEmpty());

    // The preferences alone.
    ServiceSettings fromPreferences = ServiceSettings::fromEnvironment();
    // The spaces around the address are deliberate: a typed preference is trimmed before it is
    // parsed.
    fromPreferences.applyBackendPreferences(QStringLiteral(" https://vrex.gym.example:8443 "), QStringLiteral("/etc/vrex/ca.pem"));
    EXPECT_EQ(fromPreferences.backendUrl, QUrl("https://vrex.gym.example:8443"));
    EXPECT_EQ(fromPreferences.backendCertificate, "/etc/vrex/ca.pem");

    // The environment wins, each setting on its own.
    qputenv("VREX_BACKEND_URL", "wss://vrex.example.org:9443");
    // The settings are made anew after each qputenv(), because fromEnvironment() takes the values
    // of that moment. VREX_BACKEND_CA is still unset here, so the address comes from the
    // environment and the certificate from the preferences.
    ServiceSettings urlFromEnvironment = ServiceSettings::fromEnvironment();
    urlFromEnvironment.applyBackendPreferences(QStringLiteral("https://vrex.gym.example"), QStringLiteral("/etc/vrex/ca.pem"));
    EXPECT_EQ(urlFromEnvironment.backendUrl, QUrl("wss://vrex.example.org:9443"));
    EXPECT_EQ(urlFromEnvironment.backendCertificate, "/etc/vrex/ca.pem");

    qputenv("VREX_BACKEND_CA", "/home/jana/server-ca.pem");
    ServiceSettings both = ServiceSettings::fromEnvironment();
    both.applyBackendPreferences(QStringLiteral("https://vrex.gym.example"), QStringLiteral("/etc/vrex/ca.pem"));
    EXPECT_EQ(both.backendUrl, QUrl("wss://vrex.example.org:9443"));
    EXPECT_EQ(both.backendCertificate, "/home/jana/server-ca.pem");
    // Overriding a preference is normal and must leave no log line.
    EXPECT_TRUE(loggedLines().isEmpty()) << loggedLines().join('\n').toStdString();
}

TEST_F(BackendSettingsTest, AddressesThatAreNoServerAreIgnoredWithALogLine)
{
    const struct {
        const char* text;
        bool taken;
    } cases[] = {
        {"wss://vrex.example.org:8443", true},
        {"ws://127.0.0.1:8080", true},
        {"https://[::1]:8443", true},
        {"http://localhost", true},
        {"not a url", false},
        {"vrex.example.org:8443", false},
        {"ftp://vrex.example.org", false},
        {"wss://", false},
        {"https:///path-only", false},
    };
    for (const auto& c : cases) {
        // In the environment: ignored, so the preference may still name one.
        loggedLines().clear();
        qputenv("VREX_BACKEND_URL", c.text);
        ServiceSettings settings = ServiceSettings::fromEnvironment();
        EXPECT_EQ(!settings.backendUrl.isEmpty(), c.taken) << c.text;
        // A refused address logs exactly one line and an accepted one none.
        EXPECT_EQ(loggedLines().size(), c.taken ? 0 : 1) << c.text;
        if (!c.taken) {
            // value(0) gives an empty string if nothing was logged, so the check fails normally
            // where an index would be out of range.
            EXPECT_TRUE(loggedLines().value(0).contains("VREX_BACKEND_URL")) << loggedLines().join('\n').toStdString();
            settings.applyBackendPreferences(QStringLiteral("https://vrex.gym.example"), std::nullopt);
            EXPECT_EQ(settings.backendUrl, QUrl("https://vrex.gym.example")) << c.text;
        }

        // In the preferences: ignored, the embedded backend stays.
        qunsetenv("VREX_BACKEND_URL");
        // Cleared again, so that the line from the environment half is not counted for the
        // preference half.
        loggedLines().clear();
        ServiceSettings preferred = ServiceSettings::fromEnvironment();
        preferred.applyBackendPreferences(QString::fromLatin1(c.text), std::nullopt);
        EXPECT_EQ(!preferred.backendUrl.isEmpty(), c.taken) << c.text;
        EXPECT_EQ(loggedLines().size(), c.taken ? 0 : 1) << c.text;
    }
}

TEST_F(BackendSettingsTest, OnlyThisMachineIsReachedWithoutTls)
{
    const struct {
        const char* url;
        BackendUrlProblem problem;
    } cases[] = {
        {"wss://vrex.example.org:8443", BackendUrlProblem::none},
        {"https://10.0.0.5:8443", BackendUrlProblem::none},
        {"ws://127.0.0.1:8080", BackendUrlProblem::none},
        {"ws://127.8.9.1:8080", BackendUrlProblem::none},
        {"http://localhost:8080", BackendUrlProblem::none},
        {"http://LOCALHOST:8080", BackendUrlProblem::none},
        {"ws://[::1]:8080", BackendUrlProblem::none},
        {"ws://vrex.example.org:8080", BackendUrlProblem::insecureRemote},
        {"http://192.168.1.20:8080", BackendUrlProblem::insecureRemote},
        {"http://localhost.example.org", BackendUrlProblem::insecureRemote},
        {"http://[::ffff:10.0.0.1]", BackendUrlProblem::insecureRemote},
        {"ftp://127.0.0.1", BackendUrlProblem::unsupportedScheme},
    };
    for (const auto& c : cases) EXPECT_EQ(backendUrlProblem(QUrl(c.url)), c.problem) << c.url;
}

TEST_F(BackendSettingsTest, TheNamedCertificateIsTrustedBesideTheSystemsOnes)
{
    const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
    QString error;
    // An empty path means no extra certificate, which leaves the system's list as it is and is not
    // an error.
    const auto plain = backendTlsConfiguration(QString(), &error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->caCertificates(), system.caCertificates());
    EXPECT_EQ(plain->peerVerifyMode(), QSslSocket::VerifyPeer);

    // The test authority's certificate, beside the system's.
    const vrex::testing::TestCertificates& certificates = vrex::testing::TestCertificates::shared();
    ASSERT_TRUE(certificates.ok()) << certificates.failure().toStdString();
    const auto withCa = backendTlsConfiguration(certificates.caFile(), &error);
    ASSERT_TRUE(withCa) << error.toStdString();
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(certificates.caFile());
    ASSERT_EQ(authority.size(), 1);
    // One more than the system has, and the loop below checks that none of those was lost: the
    // named authority is added, it replaces nothing.
    EXPECT_EQ(withCa->caCertificates().size(), system.caCertificates().size() + 1);
    EXPECT_TRUE(withCa->caCertificates().contains(authority.first()));
    for (const QSslCertificate& trusted : system.caCertificates()) EXPECT_TRUE(withCa->caCertificates().contains(trusted));
    EXPECT_EQ(withCa->peerVerifyMode(), QSslSocket::VerifyPeer);

    // A file that is missing, or holds no certificate, is an error, never "trust nothing more".
    vrex::testing::TemporaryDir folder;
    const QString garbage = folder.filePath(QStringLiteral("not-a-certificate.pem"));
    {
        // The inner block closes the file, which writes its content out before the path is read
        // below.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no certificate\n");
    }
    for (const QString& path : QStringList{garbage, folder.filePath(QStringLiteral("missing.pem")), certificates.keyFile()}) {
        // Emptied on each pass, so a message left by the path before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(backendTlsConfiguration(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
}

}  // namespace
