// What the app's clients of a server refuse to start with, and that a server out of reach is not
// one of those things.
#include "platform/backend/RemoteBackend.h"
#include "platform/firestore/ConnectionState.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::backend;

namespace {

// Each test gets its own temporary folder and a clock that it moves by hand. clock_ is declared
// before scopedClock_, which is built from it and is destroyed first.
class RemoteBackendStartTest : public ::testing::Test {
protected:
    ServiceSettings settingsFor(const QString& url, const QString& certificate = {}) const
    {
        ServiceSettings settings;
        // A subfolder the fixture does not create, so its existence shows that start() got as far
        // as the disk.
        settings.dataDir = data_.filePath(QStringLiteral("app"));
        settings.backendUrl = QUrl(url);
        settings.backendCertificate = certificate;
        return settings;
    }

    vrex::testing::TemporaryDir data_;
    clock::ManualClock clock_;
    clock::ScopedClock scopedClock_{clock_};
};

TEST_F(RemoteBackendStartTest, SettingsThatCannotBeUsedSafelyStopTheStartBeforeAnythingOpens)
{
    // A file that exists but holds no certificate; with missing.pem the table covers both an
    // unreadable content and an absent file.
    const QString garbage = data_.filePath(QStringLiteral("garbage.pem"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no certificate here");
    }
    // Plain ws and http are refused for hosts beyond this machine, a private network address
    // included, while the test below starts with ws to the loopback address. A URL with a path or
    // a scheme of another kind is badUrl.
    const struct {
        QString url;
        QString certificate;
        RemoteBackend::Failure failure;
    } cases[] = {
        {QStringLiteral("http://vrex.example.org:8080"), {}, RemoteBackend::Failure::insecureUrl},
        {QStringLiteral("ws://192.168.1.20:8443"), {}, RemoteBackend::Failure::insecureUrl},
        {QStringLiteral("wss://vrex.example.org/behind/a/path"), {}, RemoteBackend::Failure::badUrl},
        {QStringLiteral("ftp://vrex.example.org"), {}, RemoteBackend::Failure::badUrl},
        {QStringLiteral("wss://vrex.example.org"), garbage, RemoteBackend::Failure::badCertificate},
        {QStringLiteral("wss://vrex.example.org"), data_.filePath(QStringLiteral("missing.pem")),
         RemoteBackend::Failure::badCertificate},
    };
    for (const auto& c : cases) {
        RemoteBackend backend(settingsFor(c.url, c.certificate));
        QString error;
        EXPECT_FALSE(vrex::testing::awaitTask(backend.start(&error))) << c.url.toStdString();
        EXPECT_EQ(backend.failure(), c.failure) << c.url.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(backend.isRunning());
        EXPECT_FALSE(QFileInfo::exists(data_.filePath(QStringLiteral("app")))) << c.url.toStdString();
        if (c.failure == RemoteBackend::Failure::badCertificate) {
            EXPECT_FALSE(backend.failureDetail().isEmpty());
            // The message has to name the certificate file that was at fault.
            EXPECT_TRUE(error.contains(c.certificate)) << error.toStdString();
        }
    }
}

TEST_F(RemoteBackendStartTest, AServerOutOfReachStartsOfflineAndKeepsTrying)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 and closing again at the end of the block gives a port that was free
        // a moment ago, so a connection to it is expected to be refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    RemoteBackend backend(settingsFor(QStringLiteral("ws://127.0.0.1:%1").arg(closedPort)));
    QString error;
    ASSERT_TRUE(vrex::testing::awaitTask(backend.start(&error))) << error.toStdString();
    vrex::testing::awaitTask(backend.databaseOpened());
    // The ws setting is turned into http for plain requests, with host and port kept and the token
    // endpoint placed under it.
    EXPECT_EQ(backend.serverUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)));
    EXPECT_EQ(backend.endpoints().tokenEndpoint, QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(closedPort)));
    // The kept session's folder is the owner's alone.
    EXPECT_EQ(QFileInfo(data_.filePath(QStringLiteral("app/auth"))).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    firestore::ConnectionStateSource& link = *backend.connectionSource();
    ASSERT_TRUE(vrex::testing::runUntil([&] { return link.connectionState() == firestore::ConnectionState::offline; }));
    int attempts = 0;
    link.addConnectionObserver([&](firestore::ConnectionState state) {
        if (state == firestore::ConnectionState::connecting) ++attempts;
    });
    // The observer is added once the link is offline, so attempts counts new tries alone. Moving
    // the clock by 30 s must bring at least one connecting state, and the link must then settle at
    // offline again.
    clock_.advance(std::chrono::seconds(30));
    ASSERT_TRUE(vrex::testing::runUntil([&] { return attempts >= 1 && link.connectionState() == firestore::ConnectionState::offline; }));
}

}  // namespace
