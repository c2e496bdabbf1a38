#pragma once

// The competition repository on the embedded backend (its database with the app's rules, its sign-in
// service and file store) on a manual clock: an organiser and a climber, competitions and boulders
// stored as the server, real picture files, and a database client that logs every commit.
#include "features/competitions/data/CompetitionRepositoryImpl.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/FirestoreErrors.h"
#include "tests/support/ForwardingEngine.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <memory>

namespace vrex::testing {

// Passes everything to the real client and notes the size of every commit and the collection of
// every query read.
class CommitLogEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    std::vector<std::size_t> commits;
    QStringList queries;
    // The commit with this 0-based number fails as an offline one does.
    std::optional<std::size_t> failingCommit;

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        const firestore::DocumentSnapshot snapshot = co_await inner()->getDocument(path, source);
        co_return firestore::DocumentSnapshot(
            firestore::DocumentReference::fromNormalizedPath(shared_from_this(), snapshot.reference().path()),
            snapshot.rawData(), snapshot.metadata(), snapshot.pendingServerTimestamps());
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        queries.append(query.collectionPath);
        const firestore::QuerySnapshot snapshot = co_await inner()->getQuery(query, source);
        std::vector<firestore::DocumentSnapshot> docs;
        for (const auto& document : snapshot.docs())
            docs.emplace_back(firestore::DocumentReference::fromNormalizedPath(shared_from_this(), document.reference().path()),
                              document.rawData(), document.metadata(), document.pendingServerTimestamps());
        co_return firestore::QuerySnapshot(firestore::Query(shared_from_this(), query), std::move(docs), {}, snapshot.metadata());
    }
    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override
    {
        commits.push_back(writes.size());
        if (failingCommit && *failingCommit == commits.size() - 1) return failedCommit();
        return inner()->commit(std::move(writes));
    }

private:
    static QCoro::Task<void> failedCommit()
    {
        throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("offline"));
        co_return;
    }
};

class CompetitionsRepoTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        climber = signInAs(QStringLiteral("climber"));
        stranger = signInAs(QStringLiteral("stranger"));
        organizer = signInAs(QStringLiteral("organizer"));
        seed(QStringLiteral("roles/") + organizer, ValueMap{{"role", "organizer"}});
        repository = std::make_unique<CompetitionRepositoryImpl>(db(), backend->storage());
    }
    void TearDown() override { settle(); }

    // Signs the named test user in again (organizer, climber or stranger).
    void actAs(const QString& subject) { signInAs(subject); }

    // A stored competition of the organiser, scheduled, version 2.
    void seedCompetition(const QString& id, const ValueMap& changes = {})
    {
        CompetitionEntity competition = CompetitionEntity::freshDraft(organizer, QStringLiteral("Olga"), clock.now());
        competition.name = QStringLiteral("Spring Cup");
        competition.location = QStringLiteral("Boulder Bar");
        ValueMap data = competition.toMap();
        for (const auto& [key, value] : changes) data.insert(key, value);
        seed(QStringLiteral("competitions/") + id, data);
    }
    void seedBoulder(const QString& competitionId, const QString& boulderId, std::int64_t order, const ValueMap& changes = {})
    {
        ValueMap data{{"competitionId", competitionId}, {"name", QStringLiteral("B%1").arg(order + 1)}, {"order", order},
                      {"photoUrls", firestore::ValueList{}}, {"points", firestore::ValueList{}},
                      {"createdAt", now()}, {"grade", "6B"}};
        for (const auto& [key, value] : changes) data.insert(key, value);
        seed(QStringLiteral("competitions/%1/boulders/%2").arg(competitionId, boulderId), data);
    }
    // The joined climber's participant document, as the server keeps it.
    void seedParticipant(const QString& competitionId, const QString& uid)
    {
        seed(QStringLiteral("competitions/%1/participants/%2").arg(competitionId, uid),
             ValueMap{{"uid", uid}, {"displayName", "Cyril"}, {"joinProof", "p"}, {"joinedAt", now()}});
    }

    static QByteArray jpegBytes(const QColor& colour = QColor(200, 80, 40))
    {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }
    // A real JPEG file in the test's folder, as a picker hands it over.
    QString photoFile(const QString& name)
    {
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    // An object stored by the server, and its download URL.
    QString serverFile(const QString& path)
    {
        backend->storageEngine().putAsServer(path, jpegBytes(), QStringLiteral("image/jpeg"));
        return awaitTask(backend->storage().ref(path).getDownloadURL());
    }
    // Many documents stored by the server in one commit.
    void seedMany(const QString& collection, int count, const std::function<ValueMap(int)>& dataOf)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        // A commit holds at most 500 writes.
        for (int first = 0; first < count; first += 400) {
            std::vector<firestore::Write> writes;
            for (int i = first; i < std::min(count, first + 400); ++i)
                writes.push_back(firestore::Write::set(collection + QStringLiteral("/d%1").arg(i, 4, 10, QLatin1Char('0')), dataOf(i)));
            backend->firestoreEngine().backend()->commit(writes, firestore::embedded::Auth::server());
        }
    }
    bool holds(const QString& path) { return backend->storageEngine().holdsObject(path); }
    QStringList objectsUnder(const QString& folder) { return backend->storageEngine().objectPathsUnder(folder); }

    // The documents the server stores directly in a collection, ordered by id.
    std::vector<std::pair<QString, ValueMap>> storedIn(const QString& collection)
    {
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        std::vector<std::pair<QString, ValueMap>> list;
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query))
            list.emplace_back(document.path.section(QLatin1Char('/'), -1), *document.data);
        return list;
    }

    // Every value a stream delivered once its events have settled, and whether it failed.
    template <typename T>
    struct Seen {
        std::vector<T> values;
        bool failed = false;
    };
    template <typename T>
    std::shared_ptr<Seen<T>> watch(const Stream<T>& stream, std::vector<StreamSubscription>& keep)
    {
        auto seen = std::make_shared<Seen<T>>();
        keep.push_back(stream.listen([seen](const T& value) { seen->values.push_back(value); },
                                     [seen](std::exception_ptr) { seen->failed = true; }));
        settle();
        return seen;
    }
    template <typename T>
    T latest(const Stream<T>& stream)
    {
        std::vector<StreamSubscription> keep;
        const auto seen = watch(stream, keep);
        EXPECT_FALSE(seen->values.empty());
        return seen->values.empty() ? T{} : seen->values.back();
    }

    // The failure's text, for messages.
    static std::string failureText(const std::exception_ptr& failure)
    {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            return error.what();
        } catch (...) {
            return "unknown";
        }
        return "none";
    }

    // A repository whose commits and query reads are logged.
    std::unique_ptr<CompetitionRepositoryImpl> loggedRepository(std::shared_ptr<CommitLogEngine>& log)
    {
        log = std::make_shared<CommitLogEngine>(backend->firestoreEngine().shared_from_this());
        return std::make_unique<CompetitionRepositoryImpl>(firestore::Firestore(log), backend->storage());
    }

    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    vrex::testing::TemporaryDir files;
    QString organizer;
    QString climber;
    QString stranger;
    std::unique_ptr<CompetitionRepositoryImpl> repository;
};

}  // namespace vrex::testing
