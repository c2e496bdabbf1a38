#pragma once

// The crash reporter against the embedded backend (its database with the app's rules, its sign-in
// service) and a preferences file in a temporary folder, on the manual clock.

#include "core/diagnostics/AnalyticsConsent.h"
#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/utils/StateError.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QJsonArray>

#include <memory>

namespace vrex::testing {

// Device facts that do not depend on the machine the tests run on.
inline TextMap testDeviceFacts()
{
    return {{QStringLiteral("model"), QStringLiteral("Test Machine")}, {QStringLiteral("osName"), QStringLiteral("macos")}};
}

class CrashReporterTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        backend->installAsDefault();
        store = PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    }

    void TearDown() override
    {
        reporter.reset();
        drainEvents();
    }

    using PreferencesStore = preferences::PreferencesStore;

    // A new reporter (a new run) on the store, initialised.
    void startRun()
    {
        reporter.reset();
        CrashReporter::Environment environment;
        environment.lifecycle = &lifecycle;
        environment.deviceFacts = []() -> QCoro::Task<TextMap> { co_return testDeviceFacts(); };
        reporter = std::make_unique<CrashReporter>(environment);
        awaitTask(reporter->init(store));
        drainEvents();
    }

    // Ends the run and starts the next one on the same preferences file.
    void restart()
    {
        reporter.reset();
        drainEvents();
        store.reset();
        store = PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        startRun();
    }

    void consent(bool given) { awaitTask(store->setBool(kAnalyticsConsentKey, given)); }

    QString signIn(const QString& subject = QStringLiteral("100000000000000000001"))
    {
        // One account per subject, each with an address of its own.
        const QJsonObject claims{{"sub", subject}, {"email", QString(subject + "@example.com")}};
        const QString uid =
            awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(providerToken(claims))))
                .user.uid();
        drainEvents();
        return uid;
    }

    void signOut()
    {
        awaitTask(reporter->markSignedOut());
        awaitTask(backend->auth().signOut());
        drainEvents();
    }

    // An error of its own signature: stacks differ in their words, since digits do not count.
    void recordDistinct(int index, const QString& kind = QStringLiteral("uncaught_error"))
    {
        QString frame;
        for (int n = index; ; n /= 26) {
            frame += QChar(u'a' + n % 26);
            if (n < 26) break;
        }
        reporter->recordError(std::make_exception_ptr(StateError(QStringLiteral("failure %1").arg(index))),
                              QStringLiteral("at step_") + frame + QStringLiteral("\nat main"), kind);
    }

    QList<QJsonObject> queue() const { return readCrashQueue(*store); }

    // Lets started work run as far as it can without the clock moving (commits and their answers
    // come in later turns of the event loop).
    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    std::optional<firestore::ValueMap> storedDocument(const QString& path)
    {
        auto document = backend->firestoreEngine().backend()->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }

    // The ids of the crash reports the database holds.
    QStringList storedReportIds()
    {
        QStringList ids;
        firestore::QueryDefinition all;
        all.collectionPath = QStringLiteral("crashReports");
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(all))
            ids << document.path.section(QLatin1Char('/'), 1);
        ids.sort();
        return ids;
    }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<PreferencesStore> store;
    scopes::AppLifecycle lifecycle;
    std::unique_ptr<CrashReporter> reporter;
};

}  // namespace vrex::testing
