#pragma once

// BackendTest with users signed in by name and documents written past the rules, for the tests
// that set up a database by hand (the wall templates, their seeding tool).
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/platform/backend/BackendFixture.h"

namespace vrex::testing {

class SeededBackendTest : public BackendTest {
protected:
    // Signs out whoever is signed in, and in as the provider's user with that name (and the address
    // name@example.com); answers the uid.
    QString signInAs(const QString& subject, const QString& name)
    {
        if (backend->auth().currentUser()) awaitTask(backend->auth().signOut());
        const QString token =
            providerToken({{"sub", subject}, {"name", name}, {"email", QString(name + QStringLiteral("@example.com"))}});
        const QString uid = awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token))).user.uid();
        drainEvents();
        return uid;
    }

    firestore::embedded::EmbeddedBackend& database() { return *backend->firestoreEngine().backend(); }
    // Writes as the backend itself, past the rules.
    void seed(const QString& path, const firestore::ValueMap& data)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        database().commit({firestore::Write::set(path, data)}, firestore::embedded::Auth::server());
    }
};

}  // namespace vrex::testing
