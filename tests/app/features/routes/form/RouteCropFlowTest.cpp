// The route forms' crops of the current photo in a window with the router and the real crop
// screen, over real JPEG files and the embedded backend's file store: the create form's crop
// memory (a first crop to the whole photo, a second crop from the uncropped photo, the same
// rectangle, an unreadable file) and the edit form's backups (a stored photo's first crop, a re-crop
// restored from its pending draft, an expired stored backup, addresses of other servers).
#include "app/l10n/AppLocalizations.h"
#include "core/holds/crop/CropGeometry.h"
#include "core/holds/crop/CropStage.h"
#include "core/holds/crop/PhotoCropScreen.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/routes/data/RoutePhotoBytes.h"
#include "features/routes/presentation/form/CreateRouteCrop.h"
#include "features/routes/presentation/form/EditRouteCrop.h"
#include "platform/router/NoteMessenger.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/pickers/PickersFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace vrex::testing {
namespace {

using pickers_testing::PickerWindow;

// Four upright bands across the photo, left to right.
const QColor cropFlowBands[] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220), QColor(230, 220, 30)};

// Paints the bands and returns the picture as JPEG bytes. Band i starts at i * width / 4 (0, 300,
// 600 and 900 at 1200 pixels) and is filled one pixel too wide, so that integer division leaves no
// unpainted column; the next band paints over the extra one. JPEG loses some colour precision, so
// tests compare the bands with a tolerance.
QByteArray cropFlowPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 4; ++band) painter.fillRect(QRect(band * width / 4, 0, width / 4 + 1, height), cropFlowBands[band]);
    // The painter lets go of the image before the writer reads it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "JPEG").write(image);
    return bytes;
}

RoutePoint cropFlowHold(double x, double y, int photo)
{
    RoutePoint p;
    p.x = x;
    p.y = y;
    p.photoIndex = photo;
    return p;
}

// Two holds in the right half of photo 0, one on photo 1.
QList<RoutePoint> cropFlowHolds()
{
    // The hold on photo 1 stands between the other two, so a comparison of the whole list also
    // notices a changed order. Measured within the right half of the photo, the x values 0.6 and
    // 0.8 become 0.2 and 0.6.
    return {cropFlowHold(0.6, 0.4, 0), cropFlowHold(0.1, 0.1, 1), cropFlowHold(0.8, 0.6, 0)};
}

// Compares the four edges, each a fraction of the photo, with a tiny slack, because dragging adds
// and subtracts doubles: 1 - 0.1 need not equal 0.9 bit for bit. A missing rectangle never
// matches.
bool cropFlowNear(const std::optional<CropRect>& a, const CropRect& b)
{
    return a && std::abs(a->l - b.l) < 1e-9 && std::abs(a->t - b.t) < 1e-9 && std::abs(a->r - b.r) < 1e-9 &&
           std::abs(a->b - b.b) < 1e-9;
}

// Each test starts a crop as a StartedTask, answers it and then finishes it. The answer comes
// either from the real screen (cropScreen waits for it, dragSide changes the rectangle, done
// confirms) or from an openCrop function the test sets on the input. An empty result means that
// the form keeps its photo and holds.
class RouteCropFlowTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The checks and downloads of stored photos get only a URL, so the store it is measured
        // against has to be in place before a crop starts.
        backend->installAsDefault();
        window = std::make_unique<PickerWindow>();
    }
    void TearDown() override
    {
        // The window goes first; the drain then lets the events it leaves behind run while the
        // temporary folder and the backend still exist.
        window.reset();
        drainEvents();
    }

    QWidget* page() const { return window->home(); }
    std::shared_ptr<const l10n::AppLocalizations> english() const { return l10nOf(page()); }

    // Writes the bytes under the given name in the test's temporary folder. Names must differ
    // within a test, since opening for writing replaces the earlier content. The QFile closes as
    // the function returns, so the caller gets a path whose bytes are already written.
    QString photoFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A photo stored in the signed-in climber's folder of the file store, and its download URL.
    QString storedPhoto(const QString& name, const QByteArray& bytes)
    {
        // Signs in on the first call only, so a test's stored photos share one folder. Until then
        // uid is empty, and a test that builds a path from it has to store a photo first.
        if (uid.isEmpty()) uid = signInAs(QStringLiteral("700"));
        const storage::Reference object = backend->storage().ref(QStringLiteral("users/%1/crops/%2.jpg").arg(uid, name));
        storage::SettableMetadata jpeg;
        jpeg.contentType = QStringLiteral("image/jpeg");
        // The upload has to be complete before the next line can ask for the object's download
        // URL.
        awaitTask(object.putData(bytes, jpeg).result());
        return awaitTask(object.getDownloadURL());
    }

    // The crop screen once it has measured its photo.
    PhotoCropScreen* cropScreen()
    {
        // The condition assigns the screen on each poll, and a screen that failed also ends the
        // wait instead of using up the 20 seconds. On a timeout the expectation fails and the
        // result may be null, so callers check it before use.
        PhotoCropScreen* screen = nullptr;
        EXPECT_TRUE(runUntil([&] { return (screen = window->shown<PhotoCropScreen>()) && (screen->ready() || screen->failed()); },
                             20000));
        drainEvents();
        return screen;
    }
    // The photo's width over its height, as the screen lays it out.
    static double shownAspect(PhotoCropScreen* screen)
    {
        // Tells which photo the screen opened: 1200 x 800 gives 1.5, while a 600 x 800 crop gives
        // 0.75.
        const QRectF box = screen->stage()->layout().photoBox;
        return box.width() / box.height();
    }
    static void done(PhotoCropScreen* screen)
    {
        // The button takes taps only once the rectangle differs from the one the screen opened
        // with, so a test has to drag a side first. A failed assertion leaves only this helper,
        // not the calling test.
        ASSERT_TRUE(screen->doneButton()->hasOnTap());
        QTest::mouseClick(screen->doneButton(), Qt::LeftButton);
    }
    static QImage imageOf(const QString& path) { return QImage(path); }
    // The band colour at a fraction of the image's width, half way down.
    static bool showsBand(const QImage& image, double x, int band)
    {
        // Reads a single pixel. At 0.25 of a 600 pixel wide right half that is column 150, which
        // is column 750 of the uncropped photo and so lies in band 2 (600 to 899).
        return nearColour(image.pixel(static_cast<int>(x * image.width()), image.height() / 2), cropFlowBands[band], 24);
    }
    QString noteShown() const
    {
        // Gives an empty string both without a messenger and without a current note, so comparing
        // with QString() checks that nothing was reported.
        const router::NoteMessenger* notes = router::noteMessenger();
        return notes && notes->current() ? notes->current()->message : QString();
    }

    // Leaves openCrop at its default, which opens the real crop screen; tests that need a fixed
    // answer set it afterwards.
    CreateCropInput createInput(const QString& path, QList<RoutePoint> points, RouteCropMemory memory = {})
    {
        CreateCropInput input;
        input.page = page();
        input.photoPath = path;
        input.points = std::move(points);
        input.memory = std::move(memory);
        return input;
    }
    // Moves the holds so that the cropped photo sits at `index`. With index 1 the two right-half
    // holds go to photo 1 and the third to photo 0; with index 0 they stay on photo 0 and the
    // third is on photo 1. Calling it again with the same index gives the same holds, which tests
    // use for their expected values.
    EditCropInput editInput(const QString& photo, bool stored, int index)
    {
        EditCropInput input;
        input.page = page();
        input.photo = photo;
        input.stored = stored;
        input.points = cropFlowHolds();
        // The right-half holds on the cropped photo, the other one on another photo.
        for (RoutePoint& p : input.points) p.photoIndex = p.photoIndex == 0 ? index : (index == 0 ? 1 : 0);
        input.photoIndex = index;
        return input;
    }
    // Milliseconds of the fixture's clock, not of the machine's. The backup test reads it before
    // and after a crop and expects the same moment, so the clock must stand still in between.
    std::int64_t nowMs() const { return clock.now().toMSecsSinceEpoch(); }

    vrex::testing::TemporaryDir files;
    std::unique_ptr<PickerWindow> window;
    QString uid;
    // At this size each band is 300 pixels wide, the right half is 600 x 800, and a tenth of the
    // width is 120 pixels.
    const QByteArray uncropped = cropFlowPhoto(1200, 800);
};

TEST_F(RouteCropFlowTest, aFirstCropToTheWholePhotoChangesNothing)
{
    const QString path = photoFile(QStringLiteral("first"), uncropped);
    StartedTask<std::optional<CreateCropResult>> crop(cropCurrentOnCreate(createInput(path, cropFlowHolds())));
    PhotoCropScreen* screen = cropScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rect(), CropRect{});
    EXPECT_NEAR(shownAspect(screen), 1.5, 0.01);
    // A nudge within the slack: the screen takes it as a change, the crop as the whole photo.
    screen->dragSide(CropSide::left, 0.0003);
    // Without the nudge Done would take no tap. The nudge is 0.0003 of 1200 pixels, about a third
    // of a pixel, so there is nothing to cut off.
    done(screen);
    ASSERT_TRUE(crop.finish());
    EXPECT_FALSE(crop.value().has_value());
    EXPECT_EQ(noteShown(), QString());
}

TEST_F(RouteCropFlowTest, aSecondCropStartsFromTheUncroppedPhotoWithTheEarlierRectangle)
{
    const QString path = photoFile(QStringLiteral("second"), uncropped);
    const QList<RoutePoint> holds = cropFlowHolds();

    // The first crop keeps the right half.
    StartedTask<std::optional<CreateCropResult>> first(cropCurrentOnCreate(createInput(path, holds)));
    PhotoCropScreen* screen = cropScreen();
    ASSERT_NE(screen, nullptr);
    screen->dragSide(CropSide::left, 0.5);
    done(screen);
    ASSERT_TRUE(first.finish(20000));
    ASSERT_TRUE(first.value().has_value());
    const CreateCropResult once = *first.value();
    // The crop goes to a new file, and the picked one keeps its path.
    EXPECT_NE(once.photoPath, path);
    EXPECT_EQ(imageOf(once.photoPath).size(), QSize(600, 800));
    EXPECT_TRUE(showsBand(imageOf(once.photoPath), 0.25, 2));
    EXPECT_EQ(once.points, pointsAfterCrop(holds, 0, CropRect{0.5, 0, 1, 1}));
    // The memory is keyed by the cropped file, the path the form now holds, and not by the file it
    // was cut from.
    EXPECT_EQ(once.memory.find(path), std::nullopt);
    ASSERT_TRUE(once.memory.find(once.photoPath).has_value());
    // The entry holds the original bytes themselves rather than a new encoding, so repeated crops
    // do not add up JPEG losses.
    EXPECT_EQ(once.memory.find(once.photoPath)->uncropped, uncropped);

    // The second opens on the uncropped photo, the earlier rectangle and the holds where they were.
    StartedTask<std::optional<CreateCropResult>> second(cropCurrentOnCreate(createInput(once.photoPath, once.points, once.memory)));
    screen = cropScreen();
    ASSERT_NE(screen, nullptr);
    // The form's photo is now 600 x 800, so 1.5 instead of 0.75 shows that the screen got the
    // remembered photo.
    EXPECT_NEAR(shownAspect(screen), 1.5, 0.01);
    EXPECT_TRUE(cropFlowNear(screen->rect(), CropRect{0.5, 0, 1, 1}));
    const std::optional<CropRect> bounds = holdsBounds(holds, 0);
    ASSERT_TRUE(screen->needed().has_value());
    // The form's holds are relative to the cropped photo by now. They match the bounds of the
    // original holds only if the crop has mapped them back to the uncropped photo.
    EXPECT_TRUE(cropFlowNear(screen->needed(), *bounds));
    EXPECT_FALSE(screen->doneButton()->hasOnTap());
    // Moves the right edge from 1 to 0.9. The width kept is 0.4 of 1200, or 480 pixels; cutting
    // the same rectangle from the cropped file would give 240.
    screen->dragSide(CropSide::right, -0.1);
    done(screen);
    ASSERT_TRUE(second.finish(20000));
    ASSERT_TRUE(second.value().has_value());
    const CreateCropResult twice = *second.value();
    // Cut from the uncropped photo: 0.5 to 0.9 of its width.
    EXPECT_EQ(imageOf(twice.photoPath).size(), QSize(480, 800));
    // Column 144 of the new photo is column 744 of the uncropped one, in band 2; the next check
    // reads column 432, which is 1032 there, in band 3.
    EXPECT_TRUE(showsBand(imageOf(twice.photoPath), 0.3, 2));
    EXPECT_TRUE(showsBand(imageOf(twice.photoPath), 0.9, 3));
    const QList<RoutePoint> expected = pointsAfterCrop(holds, 0, CropRect{0.5, 0, 0.9, 1});
    ASSERT_EQ(twice.points.size(), expected.size());
    // These holds were mapped back and then cropped again, while the expected ones are cropped
    // once from the originals, so they agree only up to rounding.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(twice.points[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(twice.points[i].y, expected[i].y, 1e-9) << i;
        EXPECT_EQ(twice.points[i].photoIndex, expected[i].photoIndex) << i;
    }
    // The entry of the first cropped file is replaced, not kept beside the new one. Its rectangle
    // is measured on the uncropped photo, not on the earlier crop.
    EXPECT_EQ(twice.memory.size(), 1);
    ASSERT_TRUE(twice.memory.find(twice.photoPath).has_value());
    EXPECT_EQ(twice.memory.find(twice.photoPath)->uncropped, uncropped);
    EXPECT_TRUE(cropFlowNear(twice.memory.find(twice.photoPath)->rect, CropRect{0.5, 0, 0.9, 1}));
}

TEST_F(RouteCropFlowTest, theSameRectangleOrALeftCropScreenChangesNothing)
{
    const QString path = photoFile(QStringLiteral("same"), cropFlowPhoto(600, 800));
    RouteCropMemory memory;
    // Sets up the memory by hand, as if this file were the right half of the uncropped photo, so
    // no first crop has to run.
    memory.recordCrop(QString(), path, CropMemoryEntry{uncropped, CropRect{0.5, 0, 1, 1}});
    struct Case {
        const char* name;
        std::function<std::optional<CropRect>(const PhotoCropInput&)> answer;
    };
    const Case cases[] = {
        {"the same rectangle", [](const PhotoCropInput& in) { return in.initial; }},
        {"left without a crop", [](const PhotoCropInput&) { return std::optional<CropRect>(); }},
    };
    for (const Case& c : cases) {
        std::optional<PhotoCropInput> given;
        CreateCropInput input = createInput(path, cropFlowHolds(), memory);
        // Stands in for the screen: it keeps what the crop handed over and answers at once. It
        // refers to variables of this loop pass, so the crop has to finish within the same pass.
        input.openCrop = [&](QWidget*, PhotoCropInput in) -> QCoro::Task<std::optional<CropRect>> {
            given = in;
            co_return c.answer(in);
        };
        StartedTask<std::optional<CreateCropResult>> crop(cropCurrentOnCreate(std::move(input)));
        ASSERT_TRUE(crop.finish()) << c.name;
        EXPECT_FALSE(crop.value().has_value()) << c.name;
        ASSERT_TRUE(given.has_value()) << c.name;
        // The bytes come from the memory, not from the 600 x 800 file the form shows.
        EXPECT_EQ(given->bytes, uncropped) << c.name;
        EXPECT_EQ(given->initial, (CropRect{0.5, 0, 1, 1})) << c.name;
        EXPECT_EQ(noteShown(), QString()) << c.name;
    }
}

TEST_F(RouteCropFlowTest, aFileThatCannotBeCroppedShowsTheFailureAndChangesNothing)
{
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"a missing file", files.filePath(QStringLiteral("missing.jpg"))},
        {"not a photo", photoFile(QStringLiteral("text"), QByteArray("no pixels here"))},
    };
    for (const Case& c : cases) {
        CreateCropInput input = createInput(c.path, cropFlowHolds());
        // A crop the screen could not offer for a photo it cannot read.
        input.openCrop = [](QWidget*, PhotoCropInput) -> QCoro::Task<std::optional<CropRect>> {
            // The rectangle differs from the whole photo, so the unchanged form comes from the
            // failure and not from a crop that cuts nothing.
            co_return CropRect{0.2, 0, 1, 1};
        };
        StartedTask<std::optional<CreateCropResult>> crop(cropCurrentOnCreate(std::move(input)));
        ASSERT_TRUE(crop.finish(20000)) << c.name;
        EXPECT_FALSE(crop.value().has_value()) << c.name;
        EXPECT_EQ(noteShown(), QStringLiteral("The photo could not be cropped.")) << c.name;
        // Otherwise the next case could pass on the note left by this one.
        router::noteMessenger()->clear();
    }
}

TEST_F(RouteCropFlowTest, aPageLeftDuringTheCropChangesNothing)
{
    const QString path = photoFile(QStringLiteral("left"), uncropped);
    CreateCropInput input = createInput(path, cropFlowHolds());
    input.openCrop = [this](QWidget*, PhotoCropInput) -> QCoro::Task<std::optional<CropRect>> {
        // The page is left before the rectangle comes back. That rectangle would be a real crop,
        // so the empty result below is due to the page having gone, and it is no failure to
        // report.
        window->router().go(QStringLiteral("/glossary"));
        co_return CropRect{0.2, 0, 1, 1};
    };
    StartedTask<std::optional<CreateCropResult>> crop(cropCurrentOnCreate(std::move(input)));
    ASSERT_TRUE(crop.finish());
    EXPECT_FALSE(crop.value().has_value());
    EXPECT_EQ(noteShown(), QString());
}

TEST_F(RouteCropFlowTest, aStoredPhotoCroppedThenCroppedAgainKeepsOneBackupOfTheStoredPhoto)
{
    const QString shown = storedPhoto(QStringLiteral("shown"), uncropped);

    // Photo 1 of the route is stored: the crop makes a draft of it with no end.
    StartedTask<std::optional<EditCropResult>> first(cropCurrentOnEdit(editInput(shown, true, 1)));
    PhotoCropScreen* screen = cropScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NEAR(shownAspect(screen), 1.5, 0.01);
    EXPECT_EQ(screen->rect(), CropRect{});
    EXPECT_EQ(screen->noteLabel()->text(), english()->cropInfoKept());
    screen->dragSide(CropSide::left, 0.5);
    done(screen);
    ASSERT_TRUE(first.finish(20000));
    ASSERT_TRUE(first.value().has_value());
    const EditCropResult once = *first.value();
    // The stored photo's URL has to leave the route's kept photos, because the new file takes its
    // place.
    EXPECT_TRUE(once.storedUrlLeaves);
    EXPECT_EQ(imageOf(once.newFile).size(), QSize(600, 800));
    // The draft ties the stored photo's URL and the rectangle to the new file. It has no end time,
    // as this backup has not been saved yet.
    EXPECT_EQ(once.draft, (PhotoBackupDraft{shown, CropRect{0.5, 0, 1, 1}, once.newFile, std::nullopt}));
    ASSERT_EQ(once.drafts.all().size(), 1);
    EXPECT_EQ(once.drafts.all().first(), *once.draft);
    EXPECT_EQ(once.points, pointsAfterCrop(editInput(shown, true, 1).points, 1, CropRect{0.5, 0, 1, 1}));

    // Now an added file at the end (position 2): the re-crop restores from the pending draft and
    // the whole photo brings the uncropped one back, still with one draft.
    EditCropInput again = editInput(once.newFile, false, 2);
    // The form's holds follow the cropped photo, so the input needs them as the first crop left
    // them. The screen must show them where they were on the uncropped photo.
    again.points = pointsAfterCrop(again.points, 2, CropRect{0.5, 0, 1, 1});
    // The pending draft is found through its cropped file, which is the photo now being cropped
    // again.
    again.drafts = once.drafts;
    StartedTask<std::optional<EditCropResult>> second(cropCurrentOnEdit(again));
    screen = cropScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NEAR(shownAspect(screen), 1.5, 0.01);
    EXPECT_TRUE(cropFlowNear(screen->rect(), CropRect{0.5, 0, 1, 1}));
    EXPECT_TRUE(cropFlowNear(screen->needed(), *holdsBounds(editInput(shown, true, 2).points, 2)));
    EXPECT_EQ(screen->noteLabel()->text(), english()->cropInfoKept());
    // Moves the left edge from 0.5 back to 0. The whole photo counts as a change here, because the
    // screen opened with the right half.
    screen->dragSide(CropSide::left, -0.5);
    done(screen);
    ASSERT_TRUE(second.finish(20000));
    ASSERT_TRUE(second.value().has_value());
    const EditCropResult twice = *second.value();
    // The photo is an added file by now; its stored URL already left with the first crop.
    EXPECT_FALSE(twice.storedUrlLeaves);
    EXPECT_EQ(imageOf(twice.newFile).size(), QSize(1200, 800));
    // Column 120 lies in band 0, which the first crop had cut away, so these pixels can only come
    // from the uncropped photo.
    EXPECT_TRUE(showsBand(imageOf(twice.newFile), 0.1, 0));
    // The draft still points to the stored photo, now with the whole rectangle and the newest
    // file, and it replaces the earlier draft.
    EXPECT_EQ(twice.draft, (PhotoBackupDraft{shown, CropRect{}, twice.newFile, std::nullopt}));
    ASSERT_EQ(twice.drafts.all().size(), 1);
    EXPECT_EQ(twice.drafts.all().first(), *twice.draft);
}

TEST_F(RouteCropFlowTest, aStoredBackupIsUsedOnlyWhileOpenAndFromThisFileStore)
{
    const QString original = storedPhoto(QStringLiteral("original"), uncropped);
    const QString shown = storedPhoto(QStringLiteral("cropped"), cropFlowPhoto(600, 800));
    const QString bucket = backend->storage().bucket();
    // Has the bucket and the path form of a download URL of this store, so only the server tells
    // them apart.
    const QString foreign = QStringLiteral("https://files.example.com/v0/b/%1/o/users%2Fx%2Fo.jpg?alt=media&token=t").arg(bucket);
    const CropRect earlier{0.5, 0, 1, 1};
    struct Case {
        const char* name;
        QString backupUrl;
        std::int64_t untilFromNow;
        bool restores;
    };
    // The offsets are milliseconds from now. A backup whose end equals the current time already
    // counts as over, which the case with 0 pins down.
    const Case cases[] = {
        {"open", original, 1000, true},
        {"expired", original, -1, false},
        {"ending now", original, 0, false},
        {"on another server", foreign, 1000, false},
        {"not a download URL", backend->baseUrl().toString() + QStringLiteral("/photos/original.jpg"), 1000, false},
    };
    for (const Case& c : cases) {
        EditCropInput input = editInput(shown, true, 0);
        // The backup says that the photo shown was cut from backupUrl with the earlier rectangle,
        // and until when it can be restored.
        input.storedBackups = {PhotoBackupInfo{c.backupUrl, shown, earlier, nowMs() + c.untilFromNow}};
        StartedTask<std::optional<EditCropResult>> crop(cropCurrentOnEdit(input));
        PhotoCropScreen* screen = cropScreen();
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_NEAR(shownAspect(screen), c.restores ? 1.5 : 0.75, 0.01) << c.name;
        EXPECT_TRUE(cropFlowNear(screen->rect(), c.restores ? earlier : CropRect{})) << c.name;
        EXPECT_EQ(screen->noteLabel()->text(), english()->cropInfoKept()) << c.name;
        // Takes the top tenth off, 80 of 800 rows, and gives Done a change to confirm in each
        // case.
        screen->dragSide(CropSide::top, 0.1);
        done(screen);
        ASSERT_TRUE(crop.finish(20000)) << c.name;
        ASSERT_TRUE(crop.value().has_value()) << c.name;
        const EditCropResult result = *crop.value();
        ASSERT_TRUE(result.draft.has_value()) << c.name;
        // Either way 600 x 720: the right half of the uncropped photo, or the shown photo, each
        // without its top tenth; the first bands tell them apart.
        EXPECT_EQ(imageOf(result.newFile).size(), QSize(600, 720)) << c.name;
        // Column 60 is column 660 of the uncropped photo when it was restored, in band 2. In the
        // shown photo, whose bands are 150 pixels wide, it lies in band 0.
        EXPECT_TRUE(showsBand(imageOf(result.newFile), 0.1, c.restores ? 2 : 0)) << c.name;
        if (c.restores) {
            EXPECT_EQ(result.draft->url, original) << c.name;
            // A crop from a restored backup keeps the backup's end; cropping again does not extend
            // it.
            EXPECT_EQ(result.draft->until, nowMs() + c.untilFromNow) << c.name;
        } else {
            // The backup is dropped without a word: a fresh backup of the photo as shown.
            EXPECT_EQ(result.draft->url, shown) << c.name;
            EXPECT_EQ(result.draft->until, std::nullopt) << c.name;
        }
        EXPECT_EQ(noteShown(), QString()) << c.name;
    }
}

TEST_F(RouteCropFlowTest, anAddedPhotoWhoseBackupCannotBeFetchedIsCroppedAsItIsAndLosesItsDraft)
{
    const QString added = photoFile(QStringLiteral("added"), cropFlowPhoto(600, 800));
    const QString other = photoFile(QStringLiteral("other"), cropFlowPhoto(600, 800));
    // The address belongs to this store, but no object was put there, so it is the download that
    // fails.
    const QString gone = storage::downloadUrl(backend->baseUrl(), backend->storage().bucket(), QStringLiteral("users/x/gone.jpg"),
                                              QStringLiteral("t"))
                             .toString();
    EditCropInput input = editInput(added, false, 1);
    // Both drafts name the same URL and differ in their cropped file. Only the one of the photo
    // being cropped may go; the draft of the other file has to survive.
    input.drafts.put(PhotoBackupDraft{gone, CropRect{0.5, 0, 1, 1}, added, std::nullopt});
    input.drafts.put(PhotoBackupDraft{gone, CropRect{0.2, 0, 1, 1}, other, std::nullopt});
    StartedTask<std::optional<EditCropResult>> crop(cropCurrentOnEdit(input));
    PhotoCropScreen* screen = cropScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NEAR(shownAspect(screen), 0.75, 0.01);
    EXPECT_EQ(screen->rect(), CropRect{});
    // Neither restoring nor a stored photo: the screen's own hint.
    EXPECT_NE(screen->noteLabel()->text(), english()->cropInfoKept());
    screen->dragSide(CropSide::top, 0.1);
    done(screen);
    ASSERT_TRUE(crop.finish(20000));
    ASSERT_TRUE(crop.value().has_value());
    const EditCropResult result = *crop.value();
    EXPECT_FALSE(result.storedUrlLeaves);
    // The draft's photo is out of reach and the added file was never a stored photo of the route,
    // so nothing is left to back up.
    EXPECT_EQ(result.draft, std::nullopt);
    ASSERT_EQ(result.drafts.all().size(), 1);
    EXPECT_EQ(result.drafts.all().first().croppedPath, other);
    EXPECT_EQ(imageOf(result.newFile).size(), QSize(600, 720));
    EXPECT_EQ(noteShown(), QString());
}

TEST_F(RouteCropFlowTest, aStoredPhotoThatCannotBeFetchedShowsTheFailure)
{
    const QString bucket = backend->storage().bucket();
    struct Case {
        const char* name;
        QString url;
    };
    // The cases fail for different reasons: a foreign server, a foreign bucket, and an address of
    // this store with no object behind it.
    const Case cases[] = {
        {"on another server", QStringLiteral("https://files.example.com/v0/b/%1/o/users%2Fx%2Fo.jpg?alt=media&token=t").arg(bucket)},
        {"another bucket on this server",
         storage::downloadUrl(backend->baseUrl(), QStringLiteral("elsewhere"), QStringLiteral("users/x/o.jpg"), QStringLiteral("t"))
             .toString()},
        {"no such object", storage::downloadUrl(backend->baseUrl(), bucket, QStringLiteral("users/x/o.jpg"), QStringLiteral("t"))
                               .toString()},
    };
    for (const Case& c : cases) {
        bool opened = false;
        EditCropInput input = editInput(c.url, true, 0);
        input.openCrop = [&](QWidget*, PhotoCropInput) -> QCoro::Task<std::optional<CropRect>> {
            opened = true;
            co_return std::nullopt;
        };
        StartedTask<std::optional<EditCropResult>> crop(cropCurrentOnEdit(std::move(input)));
        ASSERT_TRUE(crop.finish(20000)) << c.name;
        EXPECT_FALSE(crop.value().has_value()) << c.name;
        // The photo is fetched before the crop screen opens, so a failed fetch never shows the
        // climber an empty screen.
        EXPECT_FALSE(opened) << c.name;
        EXPECT_EQ(noteShown(), QStringLiteral("The photo could not be cropped.")) << c.name;
        router::noteMessenger()->clear();
    }
}

TEST_F(RouteCropFlowTest, onlyDownloadUrlsOfThisFileStoreAreFetched)
{
    const QString ours = storedPhoto(QStringLiteral("ours"), uncropped);
    const QString bucket = backend->storage().bucket();
    // Repeats the path storedPhoto builds, and uid is set only by the call above. The foreign
    // addresses thus name an object that does exist in this store.
    const QString object = QStringLiteral("users/%1/crops/ours.jpg").arg(uid);
    struct Case {
        const char* name;
        QString url;
        bool fetched;
    };
    const Case cases[] = {
        {"a download URL of the store", ours, true},
        {"the same object on another server",
         storage::downloadUrl(QUrl(QStringLiteral("https://files.example.com")), bucket, object, QStringLiteral("t")).toString(), false},
        {"another bucket", storage::downloadUrl(backend->baseUrl(), QStringLiteral("elsewhere"), object, QStringLiteral("t")).toString(),
         false},
        {"the object's gs:// address", QStringLiteral("gs://%1/%2").arg(bucket, object), false},
        {"another page of the server", backend->baseUrl().toString() + QStringLiteral("/photos/ours.jpg"), false},
        {"a web page", QStringLiteral("https://example.com/ours.jpg"), false},
        {"no URL", QStringLiteral("ours.jpg"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isStoredPhotoUrl(c.url), c.fetched) << c.name;
    EXPECT_EQ(awaitTask(downloadStoredPhoto(ours)), uncropped);
    // Takes the second case, the same object on another server, so the order of the cases matters.
    // The download makes the address check itself and throws, whether or not its caller asked
    // isStoredPhotoUrl first.
    EXPECT_THROW(awaitTask(downloadStoredPhoto(cases[1].url)), ForeignPhotoUrl);
}

}  // namespace
}  // namespace vrex::testing
