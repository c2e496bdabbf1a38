#pragma once

#include "core/localization/AppStrings.h"
#include "core/platform/mac/update/BundleTools.h"
#include "core/platform/mac/update/MacUpdateEngine.h"
#include "core/platform/mac/update/MacUpdateException.h"
#include "platform/clock/Clock.h"
#include "tests/app/core/update/RecordingToolRunner.h"
#include "tests/app/core/update/UpdateTestServer.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

// An engine wired to real folders, the test's loopback server and the app clock (a ManualClock),
// with the bundle tools, the script launcher and quit recorded. Texts are the English catalogue's.
class UpdateEngineTest : public ::testing::Test {
protected:
    UpdateEngineTest() : scopedClock(clock)
    {
        AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
        QDir().mkpath(bundle + "/Contents");
    }
    ~UpdateEngineTest() override { AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk")); }

    // The release 1.13.0 (build 140) whose archive is `archive`, served at "/Vrex.zip".
    UpdateManifest manifestFor(const QByteArray& archive) const
    {
        UpdateManifest m;
        m.version = "1.13.0";
        m.build = 140;
        m.downloadUrl = server.url("/Vrex.zip");
        m.sha256 = QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
        m.size = archive.size();
        m.notes = QStringList{"Faster walls"};
        return m;
    }

    MacUpdateEngine engineWith(std::shared_ptr<UpdateBundleTools> tools)
    {
        MacUpdateEngineSettings settings;
        settings.manifestUrl = QUrl(server.url("/mac/latest.json"));
        settings.runningVersion = "1.12.33";
        settings.runningBuild = 131;
        settings.bundlePath = [this]() -> QCoro::Task<std::optional<QString>> {
            ++bundlePathCalls;
            co_return std::optional<QString>(reportedBundle);  // a copy: co_return moves from members
        };
        settings.loadInstallScript = [] { return QStringLiteral("echo installing\n"); };
        settings.launchScript = [this](const QStringList& arguments) {
            launched << arguments;
            return true;
        };
        settings.quit = [this]() -> QCoro::Task<> {
            ++quitCalls;
            co_return;
        };
        settings.temporaryRoot = temporaryRoot.path();
        settings.processId = 4242;
        settings.bundleTools = std::move(tools);
        settings.network = network;
        return MacUpdateEngine(std::move(settings));
    }

    // The engine over the recording macOS tools, expecting `archive` to be handed to ditto.
    MacUpdateEngine macEngine(const QByteArray& archive)
    {
        runner->expectedArchive = archive;
        runner->runningBundle = bundle;
        return engineWith(std::make_shared<MacBundleTools>(runner));
    }

    // The update folders still in the temporary root.
    QStringList updateFolders() const
    {
        return QDir(temporaryRoot.path()).entryList({"vrex-update-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The message and website flag of the installation's failure ("" when it did not fail with one).
    static std::pair<QString, bool> failureOf(const StartedTask<void>& install)
    {
        if (!install.failed()) return {QString(), false};
        try {
            std::rethrow_exception(install.error());
        } catch (const MacUpdateException& e) {
            return {e.message(), e.website()};
        } catch (const std::exception& e) {
            return {QStringLiteral("other: ") + QString::fromUtf8(e.what()), false};
        }
    }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock;
    UpdateTestServer server;
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
    vrex::testing::TemporaryDir temporaryRoot;
    vrex::testing::TemporaryDir applications;
    QString bundle = applications.path() + "/Vrex.app";
    std::optional<QString> reportedBundle = bundle;
    std::shared_ptr<RecordingToolRunner> runner = std::make_shared<RecordingToolRunner>();
    QList<QStringList> launched;
    int quitCalls = 0;
    int bundlePathCalls = 0;
};

// Bytes that do not repeat within a chunk, so a lost or doubled chunk changes the digest.
inline QByteArray archiveBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (int i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state & 0xff);
    }
    return bytes;
}

}  // namespace vrex::testing
