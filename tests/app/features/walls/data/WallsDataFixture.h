#pragma once

// The walls data layer on the embedded backend (its database with the app's rules, its sign-in
// service and file store) on a manual clock, with real picture files made by the test.

#include "core/data/WallSpace.h"
#include "core/services/RateLimits.h"
#include "core/utils/FsParse.h"
#include "core/walls/WallEntity.h"
#include "features/walls/data/WallRepositoryImpl.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/ForwardingEngine.h"
#include "tests/support/TemporaryFolders.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace vrex::testing {

// A database client that passes everything to the real engine and keeps the size of every commit
// (a batch, or a single write as one).
class CommitCountingEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    std::vector<std::size_t> commits;

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        const firestore::DocumentSnapshot snapshot = co_await inner()->getDocument(path, source);
        co_return own(snapshot);
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        const firestore::QuerySnapshot snapshot = co_await inner()->getQuery(query, source);
        std::vector<firestore::DocumentSnapshot> docs;
        for (const auto& document : snapshot.docs()) docs.push_back(own(document));
        co_return firestore::QuerySnapshot(firestore::Query(shared_from_this(), query), std::move(docs), {},
                                           snapshot.metadata());
    }
    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override
    {
        commits.push_back(writes.size());
        return inner()->commit(std::move(writes));
    }

private:
    firestore::DocumentSnapshot own(const firestore::DocumentSnapshot& snapshot)
    {
        return firestore::DocumentSnapshot(
            firestore::DocumentReference::fromNormalizedPath(shared_from_this(), snapshot.reference().path()),
            snapshot.rawData(), snapshot.metadata(), snapshot.pendingServerTimestamps());
    }
};

class WallsDataTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        RateLimits::forgetAll();
    }

    void TearDown() override { settle(); }

    std::unique_ptr<WallRepositoryImpl> repository(std::optional<firestore::Firestore> database = std::nullopt)
    {
        return std::make_unique<WallRepositoryImpl>(database ? *database : db(), backend->auth(), backend->storage());
    }

    // A real JPEG picture of one colour in the test's folder.
    QString photoFile(const QString& name, QColor color = QColor(200, 80, 40))
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(color);
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    QString missingFile() const { return files.filePath(QStringLiteral("not-there.jpg")); }

    // A wall as the create screen hands it over.
    WallEntity newWall(const QString& creatorId, const QString& name = QStringLiteral("Boulder Bar"))
    {
        WallEntity wall;
        wall.name = name;
        wall.description = QStringLiteral("Two floors of plastic");
        wall.location = QStringLiteral("Bratislava");
        wall.country = QStringLiteral("Slovensko");
        wall.creatorId = creatorId;
        wall.creatorName = QStringLiteral("Jana");
        wall.createdAt = clock.now();
        wall.lat = 48.15;
        wall.lng = 17.11;
        wall.openingHours.insert(QStringLiteral("monday"), QStringLiteral("10-22"));
        return wall;
    }

    // A stored wall document, as the backend would hold it.
    void seedWall(const QString& path, const QString& creatorId, ValueMap extra = {})
    {
        ValueMap data{{"name", "Seeded"},       {"country", "Slovensko"}, {"creatorId", creatorId},
                      {"creatorName", "Jana"}, {"createdAt", now()},     {"routeCount", 0},
                      {"hidden", false}};
        for (const auto& [key, value] : extra) data.insert(key, value);
        seed(path, data);
    }

    bool objectExists(const QString& path)
    {
        try {
            awaitTask(backend->storage().ref(path).getMetadata());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // The object paths under a folder of the store, sorted.
    QStringList objectsUnder(const QString& folder)
    {
        return backend->storageEngine().objectPathsUnder(folder);
    }

    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    vrex::testing::TemporaryDir files;
};

}  // namespace vrex::testing
