#pragma once

// The embedded backend with its real file store and database: people sign in, write documents
// through the backend's authority, and read, upload and remove files as themselves.
#include "tests/platform/backend/BackendFixture.h"

#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QHash>

namespace vrex::testing {

class StorageRulesTest : public BackendTest {
protected:
    // What a storage call answers: "" when it went through, else the store's error code.
    using Outcome = std::string;

    // Signs the person in (their account is made at the first time) and answers their uid.
    QString person(const QString& name)
    {
        const QString subject = QStringLiteral("1000000000000000000%1").arg(subjects_.size() + 10);
        const QJsonObject claims{{"sub", subject}, {"email", QString(name + "@example.com")}, {"name", name}};
        const auth::User user =
            awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(providerToken(claims)))).user;
        subjects_.insert(user.uid(), subject);
        names_.insert(user.uid(), name);
        drainEvents();
        current_ = user.uid();
        return user.uid();
    }

    // An empty uid signs out.
    void signInAs(const QString& uid)
    {
        if (current_ == uid) return;
        current_ = uid;
        if (uid.isEmpty()) {
            awaitTask(backend->auth().signOut());
            drainEvents();
            return;
        }
        const QJsonObject claims{{"sub", subjects_.value(uid)}, {"email", QString(names_.value(uid) + "@example.com")}};
        awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(providerToken(claims))));
        drainEvents();
    }

    // Written with the backend's authority, past the database's rules.
    void seed(const QString& path, const firestore::ValueMap& data)
    {
        backend->firestoreEngine().backend()->commit({firestore::Write::set(path, data)},
                                                     firestore::embedded::Auth::server());
    }

    firestore::Timestamp now() const { return firestore::Timestamp::fromDateTime(clock.now()); }

    Outcome upload(const QString& uid, const QString& path)
    {
        signInAs(uid);
        storage::SettableMetadata jpeg;
        jpeg.contentType = QStringLiteral("image/jpeg");
        return outcomeOf([&] { awaitTask(backend->storage().ref(path).putData(QByteArray(2048, 'j'), jpeg).result()); });
    }

    Outcome read(const QString& uid, const QString& path)
    {
        signInAs(uid);
        return outcomeOf([&] { awaitTask(backend->storage().ref(path).getMetadata()); });
    }

    Outcome list(const QString& uid, const QString& path)
    {
        signInAs(uid);
        return outcomeOf([&] { awaitTask(backend->storage().ref(path).listAll()); });
    }

    Outcome remove(const QString& uid, const QString& path)
    {
        signInAs(uid);
        return outcomeOf([&] { awaitTask(backend->storage().ref(path).deleteObject()); });
    }

    // The download URL of a stored file, as its uploader gets it after the upload.
    QString urlOf(const QString& path)
    {
        return awaitTask(backend->storage().ref(path).getDownloadURL());
    }

    bool stored(const QString& path) { return backend->storageEngine().holdsObject(path); }

private:
    template <typename Call>
    static Outcome outcomeOf(Call&& call)
    {
        try {
            call();
            return {};
        } catch (const storage::StorageException& e) {
            return e.code().toStdString();
        }
    }

    QHash<QString, QString> subjects_;
    QHash<QString, QString> names_;
    QString current_;
};

}  // namespace vrex::testing
