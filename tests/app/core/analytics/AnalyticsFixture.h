#pragma once

#include "core/analytics/Analytics.h"
#include "platform/async/Stream.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <memory>

namespace vrex::testing {

using namespace std::chrono_literals;
using firestore::ValueMap;
using preferences::PreferencesStore;
using scopes::AppLifecycleState;

// The embedded backend (documents, sign-in, the app's access rules) installed as the process's,
// a real preferences store in a temporary folder, the manual clock, and an Analytics of the test's
// own, fed lifecycle steps by the test.
class AnalyticsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        backend->installAsDefault();
        openPreferences();
    }

    void openPreferences() { prefs = PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json"))); }

    AnalyticsContext context()
    {
        AnalyticsContext made;
        made.lifecycle = lifecycle.stream();
        made.displayLanguage = [this] { return language; };
        made.excludedEmailDigests = excludedDigests;
        return made;
    }
    Analytics& startAnalytics()
    {
        analytics = std::make_unique<Analytics>();
        analytics->init(prefs, context());
        return *analytics;
    }

    // The process ends after the preferences store has written what it holds, and starts again:
    // a new backend on the same data folder (writes it had not committed are lost), the store read
    // back from its file, a new Analytics.
    void restart()
    {
        drainEvents();
        analytics.reset();
        prefs.reset();
        start();
        backend->installAsDefault();
        openPreferences();
        startAnalytics();
    }

    void giveConsent() { awaitTask(prefs->setBool(Analytics::kConsentKey, true)); }

    QString signIn(const QString& subject, const QString& email = QStringLiteral("jana@example.com"))
    {
        const auth::UserCredential credential = awaitTask(auth::Auth::instance().signInWithCredential(
            auth::GoogleAuthProvider::credential(providerToken({{"sub", subject}, {"email", email}}))));
        return credential.user.uid();
    }

    void signOut() { awaitTask(auth::Auth::instance().signOut()); }

    // Moves time on and lets what the timers started run to its end.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        drainEvents();
    }

    void flush() { awaitTask(analytics->flush()); }

    std::vector<QString> queuedNames() const
    {
        std::vector<QString> names;
        for (const AnalyticsEvent& event : analytics->queue().waiting()) names.push_back(event.name);
        return names;
    }

    // The stored queue as JSON; an empty object when the key is absent.
    QJsonObject storedQueue() const
    {
        return QJsonDocument::fromJson(prefs->getString(Analytics::kQueueKey).value_or(QString()).toUtf8()).object();
    }

    // Every uploaded batch, read on the server past the rules, by document id.
    std::map<QString, ValueMap> uploadedBatches() const
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("analyticsBatches");
        std::map<QString, ValueMap> batches;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query))
            batches.emplace(document.path.section(QLatin1Char('/'), 1), *document.data);
        return batches;
    }

    static std::vector<QString> eventNames(const ValueMap& batch)
    {
        std::vector<QString> names;
        for (const auto& event : *batch.value(QStringLiteral("events")).toList())
            names.push_back(*event[QStringLiteral("n")].getIf<QString>());
        return names;
    }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<PreferencesStore> prefs;
    StreamController<AppLifecycleState> lifecycle;
    QString language = QStringLiteral("sk");
    QSet<QString> excludedDigests;
    std::unique_ptr<Analytics> analytics;
};

}  // namespace vrex::testing
