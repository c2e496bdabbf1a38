// Choosing photos for a wall: the source sheet, the picker within the quota, its failures, and adding
// photos to an existing wall on the embedded backend through the real repository (a held fake where
// a test must stop an upload half-way).
#include "core/walls/photos/WallPhotoPicking.h"

#include "core/localization/AppStrings.h"
#include "core/services/RateLimits.h"
#include "core/theme/AppColors.h"
#include "core/utils/FsParse.h"
#include "core/walls/WallProviders.h"
#include "core/walls/photos/WallPhotoSourceSheet.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/IconView.h"
#include "core/widgets/UserFacingException.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/async/Completer.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/app/core/walls/photos/WallPhotosFixture.h"
#include "tests/support/FakeWallRepository.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"
#include "tests/support/StartedTask.h"

#include <QTest>

namespace vrex::testing {
namespace {

// The in-memory repository whose photo uploads wait until the test releases them, or fail.
class HeldWallRepository final : public FakeWallRepository {
public:
    // Notes the number of files before it waits, so a test can see that an upload has begun while
    // it is still held. After the release it either throws the given failure or lets the in-memory
    // repository store the photos.
    QCoro::Task<void> addPhotos(QString wallId, QStringList photoFiles) override
    {
        uploads.append(photoFiles.size());
        if (hold) {
            // The named local keeps the future in the coroutine's frame for as long as the upload
            // is suspended.
            auto waiting = release_.future();
            co_await waiting;
        }
        if (failure) std::rethrow_exception(failure);
        co_await FakeWallRepository::addPhotos(wallId, photoFiles);
    }
    // Lets the waiting upload go on, and clears hold so that later uploads do not wait at all.
    void releaseUploads()
    {
        release_.complete();
        hold = false;
    }

    bool hold = false;
    std::exception_ptr failure;
    // One entry for each call of addPhotos, holding the number of files it was given.
    QList<qsizetype> uploads;

private:
    Completer<void> release_;
};

class WallPhotoPickingTest : public ServicesTest, protected WallPhotosViewSupport, protected RouterWindowFixture {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        RateLimits::forgetAll();
        begin();
        me = signInAs(QStringLiteral("601"));
    }

    void TearDown() override
    {
        // The window goes first because its pages use the container. The subscriptions are dropped
        // next, and only then is the container they listen to disposed.
        resetWindow();
        subscriptions.clear();
        if (container) container->dispose();
        end();
        settle();
    }

    // The session: the real repository unless a test gives another; the walls list and the place
    // photos count their builds.
    void makeContainer(std::shared_ptr<WallRepository> repository = nullptr)
    {
        // A given repository takes the place of the whole set of session overrides; the two are
        // never combined. The counting overrides are added in both cases.
        std::vector<providers::Override> overrides;
        if (repository) overrides.push_back(wallRepositoryProvider.overrideWithValue(repository));
        else overrides = wallsSessionOverrides();
        // The list itself is empty and of no interest. What counts is that the provider is built
        // again, which is how a test sees that an upload made the list reload.
        overrides.push_back(allWallsProvider.overrideWith([this](providers::Ref&) {
            ++wallListBuilds;
            return Stream<WallList>::value({});
        }));
        overrides.push_back(wallResolvedPlacePhotosProvider.overrideWith(
            [this](providers::Ref&, const WallPlaceQuery&) -> QCoro::Task<std::vector<GooglePlacePhoto>> {
                ++placePhotoBuilds;
                co_return std::vector<GooglePlacePhoto>();
            }));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // Makes the default session if the test has not made one. A test that wants its own
    // repository, or seeds a wall before showing the window, therefore calls makeContainer first.
    void showWindow()
    {
        if (!container) makeContainer();
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        showPages(container, std::move(config),
                  {router::Route{.path = QStringLiteral("/home"), .builder = [](const router::RouteState&) -> QWidget* {
                                     auto* page = new QWidget;
                                     page->setObjectName(QStringLiteral("home"));
                                     return page;
                                 }}},
                  {.size = QSize(900, 700), .guardTaps = false});
        settle();
    }

    // Finds the page by the object name its builder sets, and gives null if it has not been built.
    QWidget* page() const { return root->findChild<QWidget*>(QStringLiteral("home")); }
    QWidget* topModal() const { return window->topModal(); }
    // The top modal may be the sheet itself or a widget that wraps it, so both are tried. Null
    // means that no source sheet is on top, which the tests use to check that none was opened.
    WallPhotoSourceSheet* sheet() const
    {
        QWidget* top = topModal();
        if (!top) return nullptr;
        if (auto* own = qobject_cast<WallPhotoSourceSheet*>(top)) return own;
        return top->findChild<WallPhotoSourceSheet*>();
    }
    // Chooses the sheet's one entry, as the user would with a click.
    void chooseGallery()
    {
        // A fatal check here leaves only this helper, not the test that called it; the test goes
        // on and fails at its own next check.
        ASSERT_NE(sheet(), nullptr) << "the source sheet is not open";
        QWidget* entry = sheet()->findChild<QWidget*>(QStringLiteral("wallPhotosChooseFromGallery"));
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        settle();
    }

    // Whether the note showing has the error look (its icon in the error red).
    bool noteLooksLikeError() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        const router::Note* note = messenger ? messenger->current() : nullptr;
        if (!note || !note->content) return false;
        // content is a function that builds the note's widget, so this makes a separate copy to
        // inspect and deletes it on return. The note on screen is not touched.
        const std::unique_ptr<QWidget> content(note->content());
        const IconView* icon = content->findChild<IconView*>();
        return icon && icon->colour() == brand::errorRed;
    }
    // Tests expect 0 here while a note is showing, which proves that one failure did not queue a
    // second note behind the first.
    int notesWaiting() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->waiting() : 0;
    }
    void clearNotes()
    {
        // Limited to eight rounds, so a note that refuses to go cannot hang the test.
        for (int i = 0; i < 8 && !noteText().isEmpty(); ++i) {
            router::hideCurrentNote();
            settle();
        }
    }

    QStringList jpegs(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // made counts on over all calls, so no file name repeats within a test: jpegs(2) gives
            // pick1_0 and pick2_1, and a following jpegs(1) gives pick3_0. The red part, 40 * i,
            // stays within a colour's range for up to seven pictures in one call.
            paths.append(wallPhotoJpeg(files, QStringLiteral("pick%1_%2").arg(++made).arg(i), QColor(40 * i, 120, 90)));
        }
        return paths;
    }

    // A stored wall of the user with that many photo URLs (and the given automatic image).
    WallEntity seedWall(const QString& id, int photoCount, std::optional<QString> autoImage = std::nullopt)
    {
        firestore::ValueList urls;
        for (int i = 0; i < photoCount; ++i) urls.emplace_back(QStringLiteral("https://photos.invalid/%1/%2.jpg").arg(id).arg(i));
        seed(QStringLiteral("walls/") + id, {{"name", "Boulder Bar"},
                                             {"country", "Slovensko"},
                                             {"creatorId", me},
                                             {"creatorName", "Jana"},
                                             {"createdAt", now()},
                                             {"routeCount", 0},
                                             {"hidden", false},
                                             {"photoUrls", urls}});
        // Reads the wall back through the session's provider, so the container must exist before
        // seedWall is called.
        const std::optional<WallEntity> wall = awaitTask(container->read(wallByIdProvider(id).future()));
        // A fatal check is not possible in a function that returns a value; value_or below keeps a
        // failed read from dereferencing nothing.
        EXPECT_TRUE(wall.has_value());
        WallEntity entity = wall.value_or(WallEntity{});
        // Set on the returned entity only and never stored. A later read of the same wall comes
        // back without this automatic image.
        entity.autoImageUrl = std::move(autoImage);
        return entity;
    }
    // Reads the database directly and not through a provider, so it shows what was really written.
    // The wall's document must exist.
    QStringList storedPhotoUrls(const QString& id) { return FsParse::stringList(stored("walls/" + id)->value("photoUrls")); }

    // Starts the upload without waiting for it, so the test can act on the sheet in between. The
    // busy reports collect in busyLog: one complete upload leaves true, then false, and a try that
    // ends before any upload leaves nothing.
    StartedTask<bool> upload(const WallEntity& wall)
    {
        return StartedTask<bool>(pickAndUploadWallPhotos(page(), *container, wall, [this](bool busy) {
            busyLog.append(busy);
        }));
    }

    QString me;
    int made = 0;
    int wallListBuilds = 0;
    int placePhotoBuilds = 0;
    QList<bool> busyLog;
    std::shared_ptr<providers::ProviderContainer> container;
    std::vector<providers::ProviderSubscription> subscriptions;
};

// ---- pickWallPhotoFiles ----

TEST_F(WallPhotoPickingTest, NothingToPickShowsNoSheet)
{
    showWindow();
    // A quota can fall below zero when a wall already holds more than its limit, so -2 must behave
    // just like 0: an empty answer without any sheet.
    for (const int quota : {0, -2}) {
        StartedTask<QStringList> picking(pickWallPhotoFiles(page(), quota));
        settle();
        ASSERT_TRUE(picking.isDone()) << quota;
        EXPECT_TRUE(picking.value().isEmpty());
        EXPECT_EQ(topModal(), nullptr);
    }
    EXPECT_TRUE(picker->requests.empty());
}

// quota is what the caller allows, answered is how many files the fake picker returns,
// expectedLimit is the limit the picker must be asked for, and kept is how many files reach the
// caller.
struct PickCase {
    const char* name;
    int quota;
    int answered;
    int expectedLimit;
    int kept;
};

TEST_F(WallPhotoPickingTest, TheSheetLeadsToThePickerWithinTheQuota)
{
    showWindow();
    // In the third case the picker is asked for 3 but returns 5 files, and only the first three
    // are kept: the limit is applied again to the answer and not left to the picker alone.
    const PickCase cases[] = {
        {"one: the single-image picker", 1, 1, 1, 1},
        {"one answered, several allowed", 4, 1, 4, 1},
        {"more answered than allowed: the first ones", 3, 5, 3, 3},
        {"cancelled", 2, 0, 2, 0},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same fake picker serves all the cases, so requests of the last one must go before
        // the check for exactly one request.
        picker->requests.clear();
        picker->answer = jpegs(c.answered);
        StartedTask<QStringList> picking(pickWallPhotoFiles(page(), c.quota));
        settle();
        ASSERT_NE(sheet(), nullptr);
        EXPECT_LE(topModal()->width(), 640);
        // The keyboard starts on the sheet's one entry.
        QWidget* entry = sheet()->galleryEntry();
        EXPECT_EQ(entry->accessibleName(), english->chooseFromGallery());
        EXPECT_TRUE(entry->hasFocus());
        chooseGallery();
        ASSERT_TRUE(picking.finish());
        EXPECT_EQ(topModal(), nullptr);
        ASSERT_EQ(picker->requests.size(), 1u);
        const ImagePickOptions& asked = picker->requests.front();
        EXPECT_EQ(asked.limit, c.expectedLimit);
        EXPECT_EQ(asked.maxSize, QSize(1800, 1800));
        EXPECT_EQ(asked.jpegQuality, 78);
        // mid(0, kept) checks the order as well as the number; for a cancelled pick it is an empty
        // list.
        EXPECT_EQ(picking.value(), picker->answer.mid(0, c.kept));
        EXPECT_TRUE(noteText().isEmpty());
    }
}

TEST_F(WallPhotoPickingTest, ClosingTheSheetPicksNothing)
{
    showWindow();
    StartedTask<QStringList> picking(pickWallPhotoFiles(page(), 3));
    settle();
    ASSERT_NE(sheet(), nullptr);
    // Escape closes the sheet with nothing chosen, and the task must still end, with an empty
    // list, instead of waiting for ever.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    ASSERT_TRUE(picking.finish());
    EXPECT_TRUE(picking.value().isEmpty());
    // Checked before the second half, where the picker is asked for real.
    EXPECT_TRUE(picker->requests.empty());

    // Enter on the focused entry chooses it.
    picker->answer = jpegs(1);
    StartedTask<QStringList> byKey(pickWallPhotoFiles(page(), 3));
    settle();
    ASSERT_NE(sheet(), nullptr);
    QTest::keyClick(sheet()->galleryEntry(), Qt::Key_Return);
    ASSERT_TRUE(byKey.finish());
    EXPECT_EQ(byKey.value(), picker->answer);
}

TEST_F(WallPhotoPickingTest, APickerFailureIsOneErrorNote)
{
    showWindow();
    // The fake picker throws this instead of answering. Its text is written for the user, so it
    // should appear in the note word for word.
    picker->failure = std::make_exception_ptr(UserFacingException(QStringLiteral("The gallery could not be read.")));
    StartedTask<QStringList> picking(pickWallPhotoFiles(page(), 2));
    settle();
    chooseGallery();
    ASSERT_TRUE(picking.finish());
    // The exception must not leave the function: the caller gets an empty list, the same as after
    // a cancelled pick, and the note alone tells of the failure.
    EXPECT_FALSE(picking.failed());
    EXPECT_TRUE(picking.value().isEmpty());
    EXPECT_EQ(noteText(), QStringLiteral("The gallery could not be read."));
    EXPECT_EQ(notesWaiting(), 0);
    EXPECT_TRUE(noteLooksLikeError());
}

// ---- pickAndUploadWallPhotos ----

TEST_F(WallPhotoPickingTest, AWallWithSevenPhotosTakesThreeMoreAndEverythingReloads)
{
    makeContainer();
    showWindow();
    // Six stored photos and the automatic image make seven candidates. With ten as the limit three
    // places are left, so of the four files picked below three are stored, giving 6 + 3 = 9 URLs.
    const WallEntity wall = seedWall(QStringLiteral("w7"), 6, QStringLiteral("https://photos.invalid/auto.jpg"));
    ASSERT_EQ(wall.coverPhotoCandidates().size(), 7);
    // What the screens hold open: the walls list and the wall's place photos.
    subscriptions.push_back(container->listen(allWallsProvider, [](const auto&) {}));
    WallPlaceQuery query;
    query.wallId = wall.id;
    query.wallName = wall.name;
    subscriptions.push_back(container->listen(wallResolvedPlacePhotosProvider(query), [](const auto&) {}));
    settle();
    // The counts are taken after the listeners have caused the first builds, so any growth later
    // comes from the upload.
    const int listBefore = wallListBuilds;
    const int placeBefore = placePhotoBuilds;

    picker->answer = jpegs(4);
    StartedTask<bool> adding = upload(wall);
    settle();
    chooseGallery();
    // Given more time than the other waits, because the pictures go through the real repository
    // and the embedded backend.
    ASSERT_TRUE(adding.finish(15000));
    ASSERT_FALSE(adding.failed());
    EXPECT_TRUE(adding.value());
    ASSERT_EQ(picker->requests.size(), 1u);
    EXPECT_EQ(picker->requests.front().limit, 3);
    EXPECT_EQ(busyLog, (QList<bool>{true, false}));
    // The first three picks are stored; the wall read afresh shows them.
    const QStringList urls = storedPhotoUrls(QStringLiteral("w7"));
    EXPECT_EQ(urls.size(), 9);
    // The provider already read this wall in seedWall, so getting the new URLs here shows that its
    // earlier result was dropped after the upload.
    const std::optional<WallEntity> reread = awaitTask(container->read(wallByIdProvider(QStringLiteral("w7")).future()));
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->photoUrls, urls);
    settle();
    // Greater than, not exactly one more: the test asks for a reload and leaves open how many
    // builds it takes.
    EXPECT_GT(wallListBuilds, listBefore);
    EXPECT_GT(placePhotoBuilds, placeBefore);
    EXPECT_EQ(noteText(), english->wallPhotosAdded());
}

TEST_F(WallPhotoPickingTest, AFullWallCountingItsAutomaticImageGivesTheHint)
{
    makeContainer();
    showWindow();
    struct FullCase {
        const char* name;
        int photos;
        std::optional<QString> autoImage;
    };
    // Both cases reach ten in a different way, 9 + 1 and 10 + 0. If the automatic image were not
    // counted, the first would still have one place free and would open the sheet.
    const FullCase cases[] = {
        {"nine photos and the automatic image", 9, QStringLiteral("https://photos.invalid/auto.jpg")},
        {"ten photos", 10, std::nullopt},
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the hint of the case before, which has the same text and would otherwise satisfy
        // the check even if this case showed none.
        clearNotes();
        const WallEntity wall = seedWall(QStringLiteral("full%1").arg(c.photos), c.photos, c.autoImage);
        StartedTask<bool> adding = upload(wall);
        settle();
        // Done without a click, so the function never waited for the user. The hint is advice, not
        // a failure, and so must not have the error look.
        ASSERT_TRUE(adding.isDone());
        EXPECT_FALSE(adding.value());
        EXPECT_EQ(topModal(), nullptr);
        EXPECT_EQ(noteText(), english->wallPhotosHint(10));
        EXPECT_FALSE(noteLooksLikeError());
    }
    // Checked after the loop, so it covers both cases: the picker was never asked and no busy
    // state was reported.
    EXPECT_TRUE(picker->requests.empty());
    EXPECT_TRUE(busyLog.isEmpty());
}

TEST_F(WallPhotoPickingTest, OneUploadPerWallAtATime)
{
    // The real repository would finish in its own time; the held one keeps the first upload
    // running for as long as the test needs.
    auto held = std::make_shared<HeldWallRepository>();
    WallEntity wall;
    wall.id = QStringLiteral("held");
    wall.name = QStringLiteral("Held");
    WallEntity other = wall;
    other.id = QStringLiteral("other");
    held->setWalls({wall, other});
    held->hold = true;
    // Must come before showWindow, which would otherwise make a session with the real repository.
    makeContainer(held);
    showWindow();

    picker->answer = jpegs(2);
    StartedTask<bool> first = upload(wall);
    settle();
    chooseGallery();
    // One recorded call with only true in busyLog means that the upload has started and is now
    // held half-way.
    ASSERT_EQ(held->uploads.size(), 1);
    EXPECT_EQ(busyLog, QList<bool>{true});

    // The same wall again answers at once, without a sheet.
    StartedTask<bool> again = upload(wall);
    settle();
    // Compared with the call for the other wall below, this shows that the lock goes by wall: the
    // same id is refused with false, and no sheet or note is waited for.
    ASSERT_TRUE(again.isDone());
    EXPECT_FALSE(again.value());
    EXPECT_EQ(topModal(), nullptr);

    // Another wall is not held back.
    StartedTask<bool> elsewhere = upload(other);
    settle();
    EXPECT_NE(sheet(), nullptr);
    // Leaves the other wall's try without picking anything, so its sheet is gone before the first
    // upload is released.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    ASSERT_TRUE(elsewhere.finish());
    EXPECT_FALSE(elsewhere.value());

    held->releaseUploads();
    ASSERT_TRUE(first.finish());
    EXPECT_TRUE(first.value());
    // busyLog is shared by all the tries, so exactly one true and one false also proves that
    // neither the refused nor the cancelled try reported itself as busy.
    EXPECT_EQ(busyLog, (QList<bool>{true, false}));
    // Once it ended, the wall may take photos again.
    StartedTask<bool> later = upload(wall);
    settle();
    EXPECT_NE(sheet(), nullptr);
    QTest::keyClick(sheet(), Qt::Key_Escape);
    ASSERT_TRUE(later.finish());
}

TEST_F(WallPhotoPickingTest, AFailedUploadIsOneErrorNoteAndTheWallCanBeTriedAgain)
{
    makeContainer();
    showWindow();
    // Starts with no photos, so the five stored next are all the user's own and reach the limit
    // per person while the wall itself is only half full.
    const WallEntity wall = seedWall(QStringLiteral("quota"), 0);

    // The user's five photos fill their share of this wall.
    picker->answer = jpegs(5);
    StartedTask<bool> five = upload(wall);
    settle();
    chooseGallery();
    ASSERT_TRUE(five.finish(15000));
    ASSERT_TRUE(five.value());
    // Clears the success note and the first upload's busy reports, so the checks below see the
    // sixth photo only.
    clearNotes();
    busyLog.clear();

    // A sixth is refused by the repository with its own sentence.
    const std::optional<WallEntity> now = awaitTask(container->read(wallByIdProvider(QStringLiteral("quota")).future()));
    ASSERT_TRUE(now.has_value());
    // The wall read afresh has five photos and room for five more, so the sheet opens and the
    // picker runs; the refusal comes only when the repository is asked to store the photo.
    picker->answer = jpegs(1);
    StartedTask<bool> sixth = upload(*now);
    settle();
    chooseGallery();
    ASSERT_TRUE(sixth.finish(15000));
    // The repository's exception is turned into a note and the answer false, so the caller has
    // nothing to catch.
    EXPECT_FALSE(sixth.failed());
    EXPECT_FALSE(sixth.value());
    EXPECT_EQ(noteText(), AppStrings::current()->wallPhotosPersonLimit(5));
    EXPECT_TRUE(noteLooksLikeError());
    EXPECT_EQ(notesWaiting(), 0);
    // The busy state must be taken back after a failure too, or the page would stay busy.
    EXPECT_EQ(busyLog, (QList<bool>{true, false}));
    EXPECT_EQ(storedPhotoUrls(QStringLiteral("quota")).size(), 5);

    // Not held as running: the next try reaches the sheet again.
    StartedTask<bool> retry = upload(*now);
    settle();
    EXPECT_NE(sheet(), nullptr);
    QTest::keyClick(sheet(), Qt::Key_Escape);
    ASSERT_TRUE(retry.finish());
    EXPECT_FALSE(retry.value());
}

}  // namespace
}  // namespace vrex::testing
