/*
 * Exercises addPhotos of the wall repository with real uploads to the embedded storage. A call
 * checks the wall and the person's share, uploads files named by uid and clock time, and then adds
 * their download URLs to the wall's photo list. The tests compare that list with the objects in
 * storage, because a refused or failed call must leave both as they were. The uid in the object
 * name is what ties a photo to the person who added it, and the clock is moved where the files of
 * two calls have to be told apart.
 */
#include "tests/app/features/walls/data/WallsDataFixture.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/utils/StateError.h"
#include "core/widgets/UserFacingException.h"

namespace vrex::testing {
namespace {

class WallPhotosTest : public WallsDataTest {
protected:
    QStringList photoUrlsOf(const QString& path) { return FsParse::stringList(stored(path)->value("photoUrls")); }
    // The index colours the pictures differently. Red is i * 40, which stays within 255 up to i =
    // 6, so ask for at most seven files.
    QStringList files(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) paths.append(photoFile(QStringLiteral("p%1").arg(i), QColor(i * 40, 90, 120)));
        return paths;
    }
};

TEST_F(WallPhotosTest, FivePerPersonCountedInTheRealDownloadUrls)
{
    const QString uid = signInAs(QStringLiteral("401"));
    seedWall(QStringLiteral("walls/w1"), uid);  // no imageUrl yet
    auto walls = repository();

    awaitTask(walls->addPhotos(QStringLiteral("w1"), files(4)));
    const QStringList afterFour = photoUrlsOf(QStringLiteral("walls/w1"));
    ASSERT_EQ(afterFour.size(), 4);
    // The download URL escapes the slash as %2F, so the uid has to be looked for in the escaped
    // form; a search for gallery/ would find nothing to count.
    for (const QString& url : afterFour) EXPECT_TRUE(url.contains(QStringLiteral("gallery%2F") + uid + "_")) << url.toStdString();
    // A wall without a cover takes the first kept photo.
    EXPECT_EQ(stored(QStringLiteral("walls/w1"))->value("imageUrl"), Value(afterFour.first()));

    // Gives the second call a new millisecond value, by which its files are picked out below.
    clock.advance(std::chrono::seconds(5));
    const qint64 ms = clock.now().toMSecsSinceEpoch();
    // Four are there and three more are offered: the call takes one to reach five and drops two
    // without an error.
    awaitTask(walls->addPhotos(QStringLiteral("w1"), files(3)));
    const QStringList afterFive = photoUrlsOf(QStringLiteral("walls/w1"));
    ASSERT_EQ(afterFive.size(), 5);
    EXPECT_EQ(afterFive.mid(0, 4), afterFour);
    // A single object carries the new time, so the surplus files are cut before the upload and not
    // removed after it.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1/gallery")).filter(QString::number(ms)),
              QStringList{QStringLiteral("walls/w1/gallery/%1_%2_0.jpg").arg(uid).arg(ms)});

    const QStringList before = objectsUnder(QStringLiteral("walls/w1"));
    try {
        awaitTask(walls->addPhotos(QStringLiteral("w1"), files(1)));
        ADD_FAILURE() << "a sixth photo of one person must be refused";
    } catch (const UserFacingException& e) {
        // With no room left at all the call fails, and the message for the user names the limit.
        EXPECT_EQ(e.message(), AppStrings::current()->wallPhotosPersonLimit(5));
    }
    settle();
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")), before);
    EXPECT_EQ(photoUrlsOf(QStringLiteral("walls/w1")), afterFive);
}

// One climber's photos added twice within one millisecond of the app's clock: each is a file of its
// own, and the wall names both.
TEST_F(WallPhotosTest, TwoAdditionsInOneMillisecondKeepBothPhotos)
{
    const QString uid = signInAs(QStringLiteral("402"));
    seedWall(QStringLiteral("walls/w5"), uid);
    auto walls = repository();
    awaitTask(walls->addPhotos(QStringLiteral("w5"), files(1)));
    // The clock has not moved, so uid and millisecond are the same as in the first call. The
    // second file still needs a name of its own, or it would overwrite the first.
    awaitTask(walls->addPhotos(QStringLiteral("w5"), files(1)));
    const QStringList urls = photoUrlsOf(QStringLiteral("walls/w5"));
    ASSERT_EQ(urls.size(), 2);
    QStringList named;
    // The paths are read back from the URLs, so the test does not depend on how the second name is
    // made different.
    for (const QString& url : urls) named.append(backend->storage().refFromURL(url).fullPath());
    EXPECT_NE(named.at(0), named.at(1));
    // URLs come in the order of adding, the storage listing in the order of names.
    named.sort();
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w5/gallery")), named);
}

TEST_F(WallPhotosTest, KeepsTheStoredCoverAndTheFirst250)
{
    const QString uid = signInAs(QStringLiteral("402"));
    firestore::ValueList many;
    // 248 listed photos, a cover missing from that list and 2 new ones make 251, one more than a
    // wall keeps.
    for (int i = 0; i < 248; ++i) many.emplace_back(QStringLiteral("https://example.com/%1.jpg").arg(i));
    seedWall(QStringLiteral("walls/w2"), uid, {{"photoUrls", many}, {"imageUrl", "https://example.com/cover.jpg"}});
    auto walls = repository();

    awaitTask(walls->addPhotos(QStringLiteral("w2"), files(2)));

    const QStringList kept = photoUrlsOf(QStringLiteral("walls/w2"));
    ASSERT_EQ(kept.size(), 250);
    EXPECT_EQ(kept[247], QStringLiteral("https://example.com/247.jpg"));
    // A cover missing from the list is put in after the listed photos and before the new ones, so
    // the cut at 250 falls on the last new photo.
    EXPECT_EQ(kept[248], QStringLiteral("https://example.com/cover.jpg"));
    EXPECT_TRUE(kept[249].contains(QStringLiteral("_0.jpg")));
    // The stored cover stays the cover.
    EXPECT_EQ(stored(QStringLiteral("walls/w2"))->value("imageUrl"), Value("https://example.com/cover.jpg"));
}

TEST_F(WallPhotosTest, AnotherClimberAddsPhotosUnderTheirOwnName)
{
    seedWall(QStringLiteral("walls/w4"), QStringLiteral("the-author"),
             {{"imageUrl", "https://example.com/cover.jpg"}});
    const QString climber = signInAs(QStringLiteral("405"));
    const qint64 ms = clock.now().toMSecsSinceEpoch();

    awaitTask(repository()->addPhotos(QStringLiteral("w4"), files(2)));

    const QStringList kept = photoUrlsOf(QStringLiteral("walls/w4"));
    // The seeded wall has a cover but no photo list; the cover comes first and the two uploads
    // follow.
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0], QStringLiteral("https://example.com/cover.jpg"));
    // The names carry the climber's uid, not the author's, so the photos count towards the
    // climber's own five.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w4")),
              (QStringList{QStringLiteral("walls/w4/gallery/%1_%2_0.jpg").arg(climber).arg(ms),
                           QStringLiteral("walls/w4/gallery/%1_%2_1.jpg").arg(climber).arg(ms)}));
    EXPECT_EQ(stored(QStringLiteral("walls/w4"))->value("imageUrl"), Value("https://example.com/cover.jpg"));
}

TEST_F(WallPhotosTest, AFailedUploadRemovesThisCallsFilesOnly)
{
    const QString uid = signInAs(QStringLiteral("403"));
    seedWall(QStringLiteral("walls/w3"), uid);
    auto walls = repository();
    awaitTask(walls->addPhotos(QStringLiteral("w3"), files(1)));
    const QStringList earlier = objectsUnder(QStringLiteral("walls/w3"));
    const QStringList urls = photoUrlsOf(QStringLiteral("walls/w3"));

    // Without this step the files of both calls would share a millisecond, and the cleanup would
    // be harder to tell from a loss of the earlier photo.
    clock.advance(std::chrono::seconds(1));
    // The good file comes first, so there is something to take back when the missing one fails.
    EXPECT_ANY_THROW(awaitTask(walls->addPhotos(QStringLiteral("w3"), {photoFile("ok"), missingFile()})));
    settle();

    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w3")), earlier);
    EXPECT_EQ(photoUrlsOf(QStringLiteral("walls/w3")), urls);
}

TEST_F(WallPhotosTest, MissingWallAndForeignIds)
{
    signInAs(QStringLiteral("404"));
    auto walls = repository();
    try {
        awaitTask(walls->addPhotos(QStringLiteral("nope"), files(1)));
        ADD_FAILURE();
    } catch (const StateError& e) {
        // A well-formed id without a document gives a StateError, while the malformed id below
        // ends in a FirestoreException.
        EXPECT_STREQ(e.what(), "wall.notFound");
    }
    // No files: nothing is read or written.
    awaitTask(walls->addPhotos(QStringLiteral("nope"), {}));
    // An id that is not one segment never reaches another document.
    EXPECT_THROW(awaitTask(walls->addPhotos(QStringLiteral("w1/routes/r1"), files(1))), firestore::FirestoreException);
    // Reading by a malformed id answers with no wall instead of throwing.
    EXPECT_EQ(awaitTask(walls->getById(QStringLiteral("users/x"))), std::nullopt);
    settle();
    // Neither refused call left a file behind in storage.
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls")).isEmpty());
}

}  // namespace
}  // namespace vrex::testing
