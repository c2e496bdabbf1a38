/*
 * Runs wall creation through the repository and then inspects the raw documents and stored objects
 * it leaves behind. A test signs a user in, seeds documents where it needs them, and awaits the
 * task before checking. The wall document, the user's counter, the cooldown stamp and the uploaded
 * photos are checked as one unit: present together after success, and rolled back or unchanged
 * after a failure. The fixture's clock supplies both the expected file names and the weekly
 * window, so it must not move between reading it and creating the wall.
 */
#include "tests/app/features/walls/data/WallsDataFixture.h"

#include "platform/firestore/embedded/EmbeddedEngine.h"

#include <QRegularExpression>

namespace vrex::testing {
namespace {

class WallCreateTest : public WallsDataTest {};

TEST_F(WallCreateTest, IndoorWallStoresPhotosPlanCountersAndStampTogether)
{
    const QString uid = signInAs(QStringLiteral("201"));
    // The count starts at 3 in a window that opens now, so a successful creation must leave 4.
    seed(QStringLiteral("userCounters/") + uid, {{"wallsCount", 3}, {"wallsWeekStart", now()}});
    auto walls = repository();
    // Read before the creation because the gallery file names and the creation time are both
    // expected to carry this exact millisecond.
    const qint64 ms = clock.now().toMSecsSinceEpoch();

    const QString id = awaitTask(walls->create(newWall(uid), photoFile("cover"),
                                               {photoFile("one", Qt::green), photoFile("two", Qt::blue)},
                                               photoFile("plan", Qt::gray), false));

    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(isOutdoorId(id));
    const QString folder = QStringLiteral("walls/") + id;
    // The cover and the plan have fixed names, while gallery photos carry the timestamp and a
    // number starting at 1. The list is compared in order and must hold nothing else.
    EXPECT_EQ(objectsUnder(folder),
              (QStringList{folder + "/cover.jpg", folder + QStringLiteral("/gallery/%1_1.jpg").arg(ms),
                           folder + QStringLiteral("/gallery/%1_2.jpg").arg(ms), folder + "/map.jpg"}));

    // The local variable hides the fixture's method of the same name, so the call needs "this->".
    const std::optional<ValueMap> stored = this->stored(QStringLiteral("walls/") + id);
    ASSERT_TRUE(stored);
    const QStringList photos = FsParse::stringList(stored->value("photoUrls"));
    // Cover plus two further photos make three; the plan is kept in its own field and not counted.
    // The size is asserted first because the entries are indexed next.
    ASSERT_EQ(photos.size(), 3);
    EXPECT_TRUE(photos[0].contains("cover.jpg"));
    // The single image field repeats the first entry of the photo list, so the two must stay in
    // step.
    EXPECT_EQ(stored->value("imageUrl"), Value(photos[0]));
    EXPECT_TRUE(FsParse::string(stored->value("mapImageUrl")).contains("map.jpg"));
    EXPECT_EQ(stored->value("hidden"), Value(false));
    EXPECT_TRUE(stored->value("visibleSince").is<firestore::Timestamp>());
    EXPECT_EQ(stored->value("routeCount"), Value(0));
    EXPECT_EQ(stored->value("creatorId"), Value(uid));
    // Indoor walls must lack these keys altogether; a key stored with a null value would fail here
    // too.
    for (const char* outdoorOnly : {"sectors", "rock", "district", "tint", "placeId"})
        EXPECT_FALSE(stored->contains(outdoorOnly)) << outdoorOnly;

    // The counter and the cooldown stamp committed with the wall.
    EXPECT_EQ(this->stored(QStringLiteral("userCounters/") + uid)->value("wallsCount"), Value(4));
    EXPECT_TRUE(this->stored(QStringLiteral("rateLimits/") + uid)->value("wall").is<firestore::Timestamp>());
    // The cooldown is also visible locally right after the creation, besides the stamp in the
    // document.
    EXPECT_GT(RateLimits::remaining(RateLimitedAction::wall).count(), 0);

    // Read back through the repository: the record as the screens see it.
    const std::optional<WallEntity> read = awaitTask(walls->getById(id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, QStringLiteral("Boulder Bar"));
    EXPECT_EQ(read->photoUrls, photos);
    EXPECT_EQ(read->openingHours.value("monday"), QStringLiteral("10-22"));
    EXPECT_EQ(read->lat, std::optional<double>(48.15));
    EXPECT_EQ(read->createdAt.toMSecsSinceEpoch(), ms);
    EXPECT_FALSE(read->hidden);
}

// Photo "a" is stored as cover.jpg and leaves the gallery, so "b" gets number 1 and not 2.
TEST_F(WallCreateTest, WithoutCoverTheFirstFurtherPhotoBecomesTheCover)
{
    const QString uid = signInAs(QStringLiteral("202"));
    auto walls = repository();
    const qint64 ms = clock.now().toMSecsSinceEpoch();

    const QString id = awaitTask(
        walls->create(newWall(uid), std::nullopt, {photoFile("a"), photoFile("b")}, std::nullopt, false));

    const QString folder = QStringLiteral("walls/") + id;
    EXPECT_EQ(objectsUnder(folder),
              (QStringList{folder + "/cover.jpg", folder + QStringLiteral("/gallery/%1_1.jpg").arg(ms)}));
    const std::optional<ValueMap> stored = this->stored(folder);
    EXPECT_TRUE(stored->value("mapImageUrl").isNull());
    // Counters start at one when the user had none.
    EXPECT_EQ(this->stored(QStringLiteral("userCounters/") + uid)->value("wallsCount"), Value(1));
}

TEST_F(WallCreateTest, WithoutFilesTheGivenPhotosAndCoverStay)
{
    const QString uid = signInAs(QStringLiteral("203"));
    auto walls = repository();
    // With no files passed, the photo list already in the entity is what gets stored, and its
    // first URL becomes the image.
    WallEntity wall = newWall(uid);
    wall.photoUrls = {QStringLiteral("https://example.com/a.jpg")};
    wall.placeId = QStringLiteral("ChIJ-given");  // never copied on create

    const QString id = awaitTask(walls->create(wall, std::nullopt, {}, std::nullopt, false));

    const std::optional<ValueMap> stored = this->stored(QStringLiteral("walls/") + id);
    EXPECT_EQ(FsParse::stringList(stored->value("photoUrls")), wall.photoUrls);
    EXPECT_EQ(stored->value("imageUrl"), Value("https://example.com/a.jpg"));
    EXPECT_FALSE(stored->contains("placeId"));
    // Nothing was handed over for upload, so the wall's folder stays empty.
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls/") + id).isEmpty());
}

TEST_F(WallCreateTest, OutdoorAreaGetsAnOutdoorIdAndItsOutdoorFields)
{
    const QString uid = signInAs(QStringLiteral("204"));
    seed(QStringLiteral("outdoorAccess/") + uid, {{"grantedAt", now()}});
    auto walls = repository();
    WallEntity area = newWall(uid, QStringLiteral("Súľov"));
    area.sectors = {WallSector{QStringLiteral("s1"), QStringLiteral("Gotická brána"), std::nullopt, uid, std::nullopt}};
    // The surrounding spaces and small initial are deliberate: " zlepenec " must be stored as
    // "Zlepenec".
    area.rock = QStringLiteral(" zlepenec ");
    area.district = QStringLiteral("Žilina");
    area.tint = 0.25;

    const QString id = awaitTask(walls->create(area, photoFile("crag"), {}, std::nullopt, true));

    // The prefix "o-" and exactly ten letters or digits, anchored at both ends, so the whole id is
    // 12 characters long.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^o-[A-Za-z0-9]{10}$")).match(id).hasMatch()) << id.toStdString();
    // The record goes to the outdoor collection alone and must not appear among the indoor walls
    // as well.
    EXPECT_FALSE(exists(QStringLiteral("walls/") + id));
    const std::optional<ValueMap> stored = this->stored(QStringLiteral("outdoorAreas/") + id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("rock"), Value("Zlepenec"));
    EXPECT_EQ(stored->value("district"), Value("Žilina"));
    EXPECT_EQ(stored->value("tint"), Value(0.25));
    ASSERT_TRUE(stored->value("sectors").toList());
    EXPECT_EQ(stored->value("sectors").toList()->size(), 1u);
    // Its photos share the walls folder under the outdoor id.
    EXPECT_TRUE(objectExists(QStringLiteral("walls/") + id + "/cover.jpg"));
}

TEST_F(WallCreateTest, HiddenWallHasNoVisibleSince)
{
    const QString uid = signInAs(QStringLiteral("205"));
    auto walls = repository();
    WallEntity wall = newWall(uid);
    wall.hidden = true;

    const QString id = awaitTask(walls->create(wall, std::nullopt, {}, std::nullopt, false));

    const std::optional<ValueMap> stored = this->stored(QStringLiteral("walls/") + id);
    EXPECT_EQ(stored->value("hidden"), Value(true));
    // The key must be absent, in contrast to a visible wall, which gets a timestamp here.
    EXPECT_FALSE(stored->contains("visibleSince"));
}

TEST_F(WallCreateTest, AFailedLaterUploadRemovesTheEarlierOnesAndWritesNothing)
{
    const QString uid = signInAs(QStringLiteral("206"));
    auto walls = repository();

    // The cover is a good file and the gallery photo is missing, so the creation fails partway.
    // Any exception type is accepted, since the test is about what remains afterwards.
    EXPECT_ANY_THROW(awaitTask(walls->create(newWall(uid), photoFile("cover"), {missingFile()}, std::nullopt, false)));
    settle();

    EXPECT_TRUE(objectsUnder(QStringLiteral("walls")).isEmpty());
    EXPECT_FALSE(exists(QStringLiteral("userCounters/") + uid));
    EXPECT_FALSE(exists(QStringLiteral("rateLimits/") + uid));
    // A failed creation starts no cooldown, so the user can try again at once.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::wall).count(), 0);
}

TEST_F(WallCreateTest, ARefusedBatchRemovesTheUploadsAndLeavesTheCounters)
{
    const QString uid = signInAs(QStringLiteral("207"));
    seed(QStringLiteral("userCounters/") + uid, {{"wallsCount", 2}, {"wallsWeekStart", now()}});
    auto walls = repository();
    // Armed after the counter is seeded, so the write that fails is the creation's batch and not
    // the test's own setup.
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::PermissionDenied);

    try {
        awaitTask(walls->create(newWall(uid), photoFile("cover"), {photoFile("x")}, photoFile("map"), false));
        // Without this line a creation that wrongly succeeded would skip the catch block and its
        // check of the error code.
        ADD_FAILURE() << "the refused batch must fail the creation";
    } catch (const firestore::FirestoreException& e) {
        EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied);
    }
    settle();

    EXPECT_TRUE(objectsUnder(QStringLiteral("walls")).isEmpty());
    // The count stays at the seeded 2, which shows that the increment is refused together with the
    // wall.
    EXPECT_EQ(stored(QStringLiteral("userCounters/") + uid)->value("wallsCount"), Value(2));
    EXPECT_FALSE(exists(QStringLiteral("rateLimits/") + uid));
}

// The weekly window on the app's clock: whole days since its start decide.
TEST_F(WallCreateTest, CanCreateWallFollowsTheWeeklyWindow)
{
    using std::chrono::hours;
    struct Case {
        const char* name;
        std::optional<std::int64_t> count;  // none: no counter document
        std::optional<hours> startAge;      // none: no window start stored
        bool allowed;
        // None skips the document checks after the call.
        std::optional<std::int64_t> countAfter;
    };
    // The limit is 30 walls per window. An age of 6 days 23 hours is 167 hours, or 6 whole days,
    // so a full count still refuses; at 168 hours the window is over and the count returns to 0. A
    // full count without a start also refuses, as no window can be shown to have ended.
    const Case cases[] = {
        {"no counters", std::nullopt, std::nullopt, true, std::nullopt},
        {"29 this week", 29, hours(24), true, 29},
        {"30 after 6 d 23 h", 30, hours(6 * 24 + 23), false, 30},
        {"30 after 7 d", 30, hours(7 * 24), true, 0},
        {"30 and no start", 30, std::nullopt, false, 30},
    };
    // Raised before use, so the rows sign in as 301 to 305 and no row sees another's counters.
    int subject = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString uid = signInAs(QString::number(++subject));
        const QString path = QStringLiteral("userCounters/") + uid;
        // The first row seeds nothing, which covers a user who has no counter document at all.
        if (c.count) {
            ValueMap counters{{"wallsCount", *c.count}};
            if (c.startAge)
                counters.insert("wallsWeekStart", firestore::Timestamp::fromDateTime(
                                                      clock.now().addMSecs(-std::chrono::milliseconds(*c.startAge).count())));
            seed(path, counters);
        }
        EXPECT_EQ(awaitTask(repository()->canCreateWall(uid)), c.allowed);
        if (c.countAfter) {
            EXPECT_EQ(stored(path)->value("wallsCount"), Value(*c.countAfter));
        }
        // An empty optional does not equal 0, so this applies just to the row whose window ran
        // out. There the check itself must also have moved the window start to the current time.
        if (c.countAfter == 0) {
            EXPECT_EQ(stored(path)->value("wallsWeekStart"), Value(now()));
        }
        signOut();
    }
}

}  // namespace
}  // namespace vrex::testing
