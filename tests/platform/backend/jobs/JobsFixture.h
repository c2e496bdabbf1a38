#pragma once

#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/platform/backend/BackendFixture.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace vrex::testing {

// The whole embedded backend, jobs registered as the app starts them, with users who sign in in
// turn and helpers to seed and read what the server stores.
class JobsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        logged().clear();
        previousHandler_ = qInstallMessageHandler(&JobsTest::capture);
        server().addObserver([this](const firestore::embedded::CommitResult& result) {
            for (const auto& write : result.writes) ++commits_[write.path];
        });
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler_);
        BackendTest::TearDown();
    }

    firestore::Firestore& db() { return backend->firestore(); }
    firestore::embedded::EmbeddedBackend& server() { return *backend->firestoreEngine().backend(); }

    // Signs out whoever is signed in and signs in the user of this subject; answers the uid.
    QString signInAs(const QString& subject)
    {
        if (backend->auth().currentUser()) awaitTask(backend->auth().signOut());
        const QString token = providerToken({{"sub", subject}, {"email", QString(subject + "@example.com")}});
        return awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token))).user.uid();
    }

    void seed(const QString& path, const firestore::ValueMap& data)
    {
        server().commit({firestore::Write::set(path, data)}, firestore::embedded::Auth::server());
    }
    std::optional<firestore::ValueMap> stored(const QString& path)
    {
        const auto document = server().document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }
    std::int64_t versionOf(const QString& path)
    {
        const auto document = server().document(path);
        return document ? document->version : 0;
    }
    // How many commits have written the document since the test began (the jobs' included).
    int commitsOf(const QString& path) const { return commits_.value(path); }
    firestore::Timestamp now() const { return firestore::Timestamp::fromDateTime(clock.now()); }

    // Every message logged while the test ran.
    static QStringList& logged()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message) { logged().append(message); }

    QtMessageHandler previousHandler_ = nullptr;
    QHash<QString, int> commits_;
};

}  // namespace vrex::testing
