// The wall templates' repository on the whole embedded backend (the app's SQLite database with its
// real rules, the real file store): a template goes in and comes back as it was saved, a wall's
// templates list newest first with a pending save on top, saves merge exactly their keys (cleared
// zones deleted, the backend's count and the first save's time kept), photos go up as new
// immutable objects, and another climber is refused.
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/data/WallTemplateWrites.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/platform/backend/SeededBackendFixture.h"
#include "tools/template-seed/SampleTemplate.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// The latest value of a stream, listened to for the test's length.
template <typename T>
class Latest {
public:
    explicit Latest(const Stream<T>& stream)
        : subscription_(stream.listen([this](const T& value) { value_ = value; ++events_; },
                                      [this](std::exception_ptr error) { error_ = error; }))
    {
    }
    const std::optional<T>& value() const { return value_; }
    bool failed() const { return error_ != nullptr; }
    int events() const { return events_; }

private:
    std::optional<T> value_;
    std::exception_ptr error_;
    int events_ = 0;
    StreamSubscription subscription_;
};

class WallTemplateRepositoryTest : public SeededBackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        repository = std::make_unique<WallTemplateRepository>(backend->firestore(), backend->storage());
        alice = signInAs("100000000000000000011", "Alice");
    }

    // The sample template on wall w1 by the user, under a new id.
    WallTemplate sample(const QString& author, const QString& wallId = QStringLiteral("w1"))
    {
        ValueMap document = tools::sampleTemplateDocument();
        document.insert("wallId", wallId);
        document.insert("authorId", author);
        document.insert("authorName", "Alice");
        return WallTemplate::fromMap(repository->newId(), document);
    }

    std::optional<ValueMap> stored(const QString& id)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto document = backend->firestoreEngine().backend()->document(QStringLiteral("wallTemplates/") + id);
        return document ? std::optional<ValueMap>(*document->data) : std::nullopt;
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i) drainEvents();
    }

    std::unique_ptr<WallTemplateRepository> repository;
    QString alice;
};

TEST_F(WallTemplateRepositoryTest, aSavedTemplateWithItsUploadedPhotoComesBackAsItWasSaved)
{
    const QByteArray jpeg = tools::sampleWallJpeg();
    const QString url = awaitTask(repository->uploadPhoto("w1", jpeg));
    const WallTemplate saved = sample(alice).copyWith({.photoUrl = url});
    Latest<std::optional<WallTemplate>> watched(repository->watch(saved.id()));
    settle();
    ASSERT_TRUE(watched.value().has_value());
    EXPECT_FALSE(watched.value()->has_value()) << "no document yet";

    awaitTask(repository->save(saved, true));
    settle();
    ASSERT_TRUE(watched.value() && watched.value()->has_value());
    const WallTemplate& back = **watched.value();
    EXPECT_EQ(back.signature(), saved.signature());
    EXPECT_EQ(back.holds().size(), tools::kSampleWallHolds);
    EXPECT_EQ(back.authorId(), alice);
    ASSERT_TRUE(back.createdAt().has_value());
    EXPECT_EQ(back.createdAt()->toMSecsSinceEpoch(), clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(back.updatedAt(), back.createdAt());
    EXPECT_EQ(stored(saved.id())->value("v"), Value(std::int64_t(1)));

    // The photo is the uploaded bytes under the wall's generator folder, cached for good.
    const storage::Reference photo = backend->storage().refFromURL(url);
    EXPECT_EQ(photo.fullPath(), wallTemplatePhotoPath("w1", clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(awaitTask(photo.getData(qint64(8) << 20)), jpeg);
    const storage::FullMetadata metadata = awaitTask(photo.getMetadata());
    EXPECT_EQ(metadata.contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(metadata.cacheControl, QStringLiteral("public, max-age=31536000, immutable"));
}

TEST_F(WallTemplateRepositoryTest, aWallListsItsOwnTemplatesNewestFirstWithAPendingSaveOnTop)
{
    Latest<QList<WallTemplate>> listed(repository->watchForWall("w1"));
    settle();
    ASSERT_TRUE(listed.value().has_value());
    EXPECT_TRUE(listed.value()->isEmpty());

    const auto storedAt = [this](const QString& id, const QString& wall, std::optional<QDateTime> created) {
        ValueMap document{{"v", 1}, {"wallId", wall}, {"authorId", "bob"}, {"name", id}};
        if (created) document.insert("createdAt", Timestamp::fromDateTime(*created));
        seed("wallTemplates/" + id, document);
    };
    storedAt("older", "w1", clock.now().addDays(-3));
    storedAt("newer", "w1", clock.now().addDays(-1));
    storedAt("unstamped", "w1", std::nullopt);
    storedAt("elsewhere", "w2", clock.now());
    settle();
    const auto ids = [&listed] {
        QStringList out;
        for (const WallTemplate& t : *listed.value()) out.append(t.id());
        return out;
    };
    EXPECT_EQ(ids(), (QStringList{"unstamped", "newer", "older"}));

    // Saved while offline, its server time is still unknown: it lists at once among the unstamped
    // ones, before every stamped template (two unstamped ones keep the query's order, by id).
    const WallTemplate pending = sample(alice).copyWith({.name = QStringLiteral("Fresh")});
    awaitTask(backend->firestore().disableNetwork());
    auto save = repository->save(pending, true);
    settle();
    ASSERT_EQ(ids().size(), 4);
    const QStringList unstampedFirst = ids().mid(0, 2);
    EXPECT_TRUE(unstampedFirst.contains(pending.id()) && unstampedFirst.contains(QStringLiteral("unstamped"))) << ids().join(u',').toStdString();
    EXPECT_EQ(ids().mid(2), (QStringList{"newer", "older"}));
    awaitTask(backend->firestore().enableNetwork());
    awaitTask(std::move(save));
    settle();
    EXPECT_EQ(ids(), (QStringList{"unstamped", pending.id(), "newer", "older"}));

    EXPECT_TRUE(Latest<QList<WallTemplate>>(repository->watchForWall("w1/routes")).failed());
}

TEST_F(WallTemplateRepositoryTest, aSaveMergesExactlyItsKeysDeletingClearedZonesAndKeepingTheCountAndFirstTime)
{
    const QList<double> area{0.1, 0.7, 0.9, 0.7, 0.5, 0.95};
    const WallTemplate first = sample(alice).copyWith({.startArea = area, .topArea = area, .wideLens = true});
    awaitTask(repository->save(first, true));
    const Value created = stored(first.id())->value("createdAt");
    seed("wallTemplates/" + first.id(), [&] {
        ValueMap withCount = *stored(first.id());
        withCount.insert("routeCount", 7);
        return withCount;
    }());
    ASSERT_TRUE(stored(first.id())->contains("startArea"));
    ASSERT_EQ(stored(first.id())->value("wideLens"), Value(true));

    clock.advance(90s);
    const WallTemplate second =
        first.copyWith({.name = QStringLiteral("Right arete"), .wideLens = false, .clearStartArea = true});
    awaitTask(repository->save(second, false));
    const ValueMap after = *stored(first.id());
    EXPECT_FALSE(after.contains("startArea"));
    EXPECT_FALSE(after.contains("wideLens"));
    EXPECT_TRUE(after.contains("topArea"));
    EXPECT_EQ(after.value("name"), Value("Right arete"));
    EXPECT_EQ(after.value("routeCount"), Value(7));
    EXPECT_EQ(after.value("createdAt"), created);
    EXPECT_EQ(after.value("updatedAt"), Value(Timestamp::fromDateTime(clock.now())));
    // Absent camera fields and places are written as null, not removed.
    for (const char* key : {"mapX", "mapY", "camMake", "camModel", "focalMm", "focal35"}) {
        ASSERT_TRUE(after.contains(key)) << key;
        EXPECT_TRUE(after.value(key).isNull()) << key;
    }
    // What the read gives back: the template as last saved, with the backend's count.
    const WallTemplate back = WallTemplate::fromMap(first.id(), after);
    EXPECT_EQ(back.signature(), second.signature());
    EXPECT_EQ(back.routeCount(), 7);
}

TEST_F(WallTemplateRepositoryTest, anotherClimberCanNeitherChangeNorDeleteItButItsAuthorDeletesItAndItsPhotoStays)
{
    const QString url = awaitTask(repository->uploadPhoto("w1", tools::sampleWallJpeg()));
    const WallTemplate mine = sample(alice).copyWith({.photoUrl = url});
    awaitTask(repository->save(mine, true));

    signInAs("100000000000000000012", "Bob");
    const auto refused = [](QCoro::Task<void> task) {
        try {
            awaitTask(std::move(task));
            return false;
        } catch (const firestore::FirestoreException& e) {
            return e.code() == firestore::ErrorCode::PermissionDenied;
        }
    };
    EXPECT_TRUE(refused(repository->save(mine.copyWith({.name = QStringLiteral("Mine now")}), false)));
    EXPECT_TRUE(refused(repository->remove(mine)));
    // Nor does saving it as new under their own name take it over.
    EXPECT_TRUE(refused(repository->save(WallTemplate::fromMap(mine.id(), [&] {
                                             ValueMap document = mine.toMap();
                                             document.insert("authorId", backend->auth().currentUser()->uid());
                                             return document;
                                         }()),
                                         true)));
    EXPECT_EQ(stored(mine.id())->value("name"), Value(mine.name()));

    signInAs("100000000000000000011", "Alice");
    Latest<std::optional<WallTemplate>> watched(repository->watch(mine.id()));
    awaitTask(repository->remove(mine));
    settle();
    ASSERT_TRUE(watched.value().has_value());
    EXPECT_FALSE(watched.value()->has_value());
    EXPECT_TRUE(backend->storageEngine().holdsObject(backend->storage().refFromURL(url).fullPath()));
}

TEST_F(WallTemplateRepositoryTest, eachUploadIsANewObjectOfItsOwnMillisecondAndBothStay)
{
    const QString first = awaitTask(repository->uploadPhoto("w1", QByteArray("first-jpeg")));
    clock.advance(1ms);
    const QString second = awaitTask(repository->uploadPhoto("w1", QByteArray("second-jpeg")));
    EXPECT_NE(first, second);
    EXPECT_EQ(awaitTask(backend->storage().refFromURL(first).getData(1024)), QByteArray("first-jpeg"));
    EXPECT_EQ(awaitTask(backend->storage().refFromURL(second).getData(1024)), QByteArray("second-jpeg"));

    // A wall id that is no single name never becomes a path.
    EXPECT_THROW(awaitTask(repository->uploadPhoto("w1/routes/r1", QByteArray("x"))), firestore::FirestoreException);
}

// Two setters' photos (or one setter's two saves) within one millisecond of the app's clock: each is
// an object of its own in the "<ms>.jpg" form, and each template names its own photo.
TEST_F(WallTemplateRepositoryTest, twoUploadsInOneMillisecondAreTwoObjectsThatBothStay)
{
    const std::int64_t ms = clock.now().toMSecsSinceEpoch();
    const QString first = awaitTask(repository->uploadPhoto("w1", QByteArray("first-jpeg")));
    const QString second = awaitTask(repository->uploadPhoto("w1", QByteArray("second-jpeg")));
    const QString firstPath = backend->storage().refFromURL(first).fullPath();
    const QString secondPath = backend->storage().refFromURL(second).fullPath();
    EXPECT_EQ(firstPath, wallTemplatePhotoPath("w1", ms));
    EXPECT_EQ(secondPath, wallTemplatePhotoPath("w1", ms + 1));
    EXPECT_EQ(awaitTask(backend->storage().refFromURL(first).getData(1024)), QByteArray("first-jpeg"));
    EXPECT_EQ(awaitTask(backend->storage().refFromURL(second).getData(1024)), QByteArray("second-jpeg"));

    const WallTemplate one = sample(alice).copyWith({.photoUrl = first});
    const WallTemplate two = sample(alice).copyWith({.photoUrl = second});
    awaitTask(repository->save(one, true));
    awaitTask(repository->save(two, true));
    for (const WallTemplate& saved : {one, two}) {
        const Value named = stored(saved.id()).value_or(ValueMap{}).value("photoUrl");
        const QString* url = named.getIf<QString>();
        ASSERT_NE(url, nullptr);
        EXPECT_TRUE(backend->storageEngine().holdsObject(backend->storage().refFromURL(*url).fullPath()));
    }
}

}  // namespace
}  // namespace vrex::testing
