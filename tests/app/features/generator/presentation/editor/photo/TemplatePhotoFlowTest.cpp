// The photo step end to end on the embedded backend: picked files with and without lens data
// prepared, uploaded and adopted (size, camera fields, the reach radius on the first photo only),
// the picker asked for the untouched file, a file dropped on the card, the route photo sheet, the
// crop's refusals and its lens rule, and a page closed while the photo was on its way.
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/generator/domain/ExifReader.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoFlow.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoIntro.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoPanel.h"
#include "core/widgets/SoftButton.h"
#include "features/generator/presentation/editor/photo/TemplateRoutePhotoPicker.h"
#include "platform/async/Completer.h"
#include "tests/app/features/generator/presentation/editor/photo/TemplatePhotoFixture.h"

#include <QMimeData>
#include <QUrl>

namespace vrex::testing {
namespace {

// The tests run the photo flow from its source to the stored template. A case seeds or names a
// template, opens an editor page on it, queues a picker answer or hands the flow its bytes, and
// starts the work by a click, a drop event or a direct TemplatePhotoFlow call. The work is
// asynchronous, so the fixture runs the event loop until the state is no longer busy, and then the
// template is read back from the store and compared with the page's state. The page has to be open
// before state() and page() are used, and the answer has to be queued before the click that asks
// for it.
QWidget* makeFlowIntro(TemplateEditorState& state) { return new TemplatePhotoIntro(state); }

class TemplatePhotoFlowTest : public TemplatePhotoTest {};

TEST_F(TemplatePhotoFlowTest, TheFirstPhotoSetsSizeCameraAndReachAndASecondReplacesTheCameraOnly)
{
    openPage(unfinished, true, makeFlowIntro);
    const WallTemplate before = storedTemplate(unfinished);
    // The template starts without a photo, which makes the pick below the "first photo" case that
    // also sets the reach radius.
    ASSERT_TRUE(before.photoUrl().isEmpty());
    auto* intro = page()->findChild<TemplatePhotoIntro*>();
    ASSERT_NE(intro, nullptr);

    picker->answers.push_back({jpegFile(QStringLiteral("pixel.jpg"), jpeg(3000, 4000, true))});
    click(intro->pickButton());
    ASSERT_TRUE(photoSettles());
    ASSERT_FALSE(picker->asked.empty());
    // The camera fields checked below come from the file's EXIF block, so the picker must hand
    // over the file as it is, not a re-encoded copy.
    EXPECT_TRUE(picker->asked.back().untouched);
    EXPECT_EQ(state().photoError(), std::nullopt);
    EXPECT_EQ(state().saveState(), TemplateSaveState::saved) << state().saveError().value_or(QString()).toStdString();
    ASSERT_TRUE(state().wallTemplate());
    EXPECT_FALSE(state().wallTemplate()->photoUrl().isEmpty());

    const WallTemplate first = storedTemplate(unfinished);
    ASSERT_FALSE(first.photoUrl().isEmpty());
    // The longer side is brought down to 2048 and the other follows: 4000 becomes 2048, a factor
    // of 0.512, so 3000 becomes 1536.
    EXPECT_EQ(first.photoW(), 1536);
    EXPECT_EQ(first.photoH(), 2048);
    EXPECT_EQ(first.camMake(), QStringLiteral("Google"));
    EXPECT_EQ(first.camModel(), QStringLiteral("Pixel 7"));
    ASSERT_TRUE(first.focalMm());
    EXPECT_NEAR(*first.focalMm(), 6.81, 1e-9);
    EXPECT_EQ(first.focal35(), 24.0);
    // The expected radius is computed from the stored template, so it already includes the new
    // photo's size and lens. Computing it from the template as it was before would give another
    // circle.
    const double armSpan = WallGeometry(first).radiusForMeters(first.reach().x, first.reach().y);
    EXPECT_NEAR(first.reach().r, armSpan, 1e-4);
    // Shows that adopting the photo really wrote the radius; without this, the comparison above
    // could also pass on a value that had been there from the start.
    EXPECT_GT(std::abs(first.reach().r - before.reach().r), 1e-3);
    // What was uploaded is kept for the canvas: the prepared picture without its EXIF block.
    const QByteArray kept = state().photoBytes().value(first.photoUrl());
    // The bytes are kept under the photo's URL, so the lookup also proves that the stored URL and
    // the state's key are the same.
    EXPECT_EQ(QImage::fromData(kept).size(), QSize(1536, 2048));
    EXPECT_FALSE(readExif(kept));

    // A second photo, without lens data, uploaded as a new file.
    clock.advance(std::chrono::seconds(5));
    picker->answers.push_back({jpegFile(QStringLiteral("plain.jpg"), jpeg(800, 600, false))});
    // The flow is started directly this time and not awaited; photoSettles() below runs it to its
    // end.
    runUnawaited(TemplatePhotoFlow(state(), page()).pickPhoto());
    ASSERT_TRUE(photoSettles());
    const WallTemplate second = storedTemplate(unfinished);
    EXPECT_NE(second.photoUrl(), first.photoUrl());
    EXPECT_EQ(second.photoW(), 800);
    EXPECT_EQ(second.photoH(), 600);
    // The old camera fields have to be cleared and not merely left alone, or the geometry would
    // correct the new picture with the first camera's focal length.
    EXPECT_EQ(second.camMake(), std::nullopt);
    EXPECT_EQ(second.camModel(), std::nullopt);
    EXPECT_EQ(second.focalMm(), std::nullopt);
    EXPECT_EQ(second.focal35(), std::nullopt);
    // The radius stays, though 1.75 m would need another one on this photo.
    EXPECT_NEAR(second.reach().r, first.reach().r, 1e-4);
    EXPECT_GT(std::abs(WallGeometry(second).radiusForMeters(second.reach().x, second.reach().y) - first.reach().r), 1e-3);
    // Replacing a photo adds an entry for the new URL and leaves the first photo's bytes in place.
    EXPECT_EQ(state().photoBytes().size(), 2);
}

TEST_F(TemplatePhotoFlowTest, ADroppedImageGoesTheWayOfAPickedOneAndOtherFilesAreRefused)
{
    openPage(unfinished, true, makeFlowIntro);
    auto* intro = page()->findChild<TemplatePhotoIntro*>();
    const QString image = jpegFile(QStringLiteral("dropped.jpg"), jpeg(600, 900, true));
    // jpegFile writes whatever bytes it is given under the name it is given, so this is a plain
    // text file despite the helper's name.
    const QString text = jpegFile(QStringLiteral("notes.txt"), QByteArray("no picture"));
    QMimeData refused;
    refused.setUrls({QUrl::fromLocalFile(text)});
    EXPECT_TRUE(TemplatePhotoIntro::droppedImageFiles(&refused).isEmpty());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(image)});
    // In a mixed drop the text file is left out and the image still goes through; a single
    // unsuitable file does not refuse the whole drop.
    ASSERT_EQ(TemplatePhotoIntro::droppedImageFiles(&mime), QStringList{image});

    const QPoint at = intro->rect().center();
    // The events are built by hand and sent synchronously, so their accepted flag can be read
    // right after sendEvent. They hold only a pointer to the mime data, which therefore has to
    // outlive both.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(intro, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(intro, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(photoSettles());
    const WallTemplate stored = storedTemplate(unfinished);
    // Both sides are below 2048, so the picture keeps its size.
    EXPECT_EQ(stored.photoW(), 600);
    EXPECT_EQ(stored.photoH(), 900);
    EXPECT_EQ(stored.focal35(), 24.0);
    // Nothing was asked of the picker.
    EXPECT_TRUE(picker->asked.empty());
}

TEST_F(TemplatePhotoFlowTest, TheRouteSheetListsEachPhotoOnceAndATileBecomesTheTemplatePhoto)
{
    const QString photo = storedTemplate(ready).photoUrl();
    // The query part is a precondition of this test: the next URL differs from this one in nothing
    // else.
    ASSERT_TRUE(photo.contains(QLatin1Char('?')));
    // The same stored file under another token. Comparing whole URLs would list it twice;
    // comparing the part before the question mark lists it once.
    const QString sameFile = photo.section(QLatin1Char('?'), 0, 0) + QStringLiteral("?alt=media&token=another");
    const QString other = QStringLiteral("http://127.0.0.1:9/never.jpg");
    // Seeds a visible route of wall w1. The creation time counts back from the test clock, so a
    // larger minutesAgo means an older route, and that decides the order in the sheet.
    const auto seedRoute = [this](const QString& id, int minutesAgo, QStringList urls) {
        seed(WallSpaceRefs::routeDoc(QStringLiteral("w1"), id),
             {{"name", id}, {"creatorId", alice}, {"wallId", "w1"}, {"grade", "6A"}, {"hidden", false},
              {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * minutesAgo))},
              {"imageUrls", firestore::ValueList(urls.begin(), urls.end())}});
    };
    seedRoute(QStringLiteral("newer"), 1, {photo, QString()});
    seedRoute(QStringLiteral("older"), 5, {sameFile, other});

    openPage(unfinished, true, makeFlowIntro);
    auto* intro = page()->findChild<TemplatePhotoIntro*>();
    click(intro->routeButton());
    TemplateRoutePhotoPicker* sheet = nullptr;
    // The sheet and its list of routes both arrive later, so the sheet is searched for anew in
    // each round and counts as ready once it has URLs.
    ASSERT_TRUE(runUntil([&] {
        settle();
        sheet = root->findChild<TemplateRoutePhotoPicker*>();
        return sheet && !sheet->urls().isEmpty();
    }));
    // The newer route comes first and gives photo, while its empty URL is skipped. The older
    // route's sameFile is dropped as a repeat and other is added. Had the older route come first,
    // sameFile would stand in front instead.
    EXPECT_EQ(sheet->urls(), (QStringList{photo, other}));
    ASSERT_EQ(sheet->tiles().size(), 2u);
    takePicture(*scope, QStringLiteral("template-route-photos-light"));

    click(sheet->tiles().front());
    // Waits for the stored URL and for the end of the busy state, since either one alone could be
    // reached while the flow still has work to do.
    ASSERT_TRUE(runUntil([&] {
        settle();
        return !storedTemplate(unfinished).photoUrl().isEmpty() && !state().photoBusy();
    }, 15000));
    const WallTemplate stored = storedTemplate(unfinished);
    EXPECT_NE(stored.photoUrl(), photo);  // prepared again and uploaded as the template's own
    // The expected size follows the same rule as for a picked file: a picture whose longer side
    // exceeds 2048 is scaled down with its proportions kept, and a smaller one is left as it is.
    QSize expected = QImage::fromData(tools::sampleWallJpeg()).size();
    if (std::max(expected.width(), expected.height()) > 2048) expected.scale(2048, 2048, Qt::KeepAspectRatio);
    EXPECT_EQ(QSize(stored.photoW(), stored.photoH()), expected);
}

TEST_F(TemplatePhotoFlowTest, CropsAreRefusedWithHoldsSkippedForTheWholePhotoAndNarrowTheLens)
{
    const WallTemplate sample = storedTemplate(ready);
    ASSERT_FALSE(sample.holds().isEmpty());
    int cropsOpened = 0;
    // The crop hook reads this variable by reference when it is called, so each case sets it
    // before starting the flow. While it is empty, the hook answers with no crop.
    std::optional<CropRect> answer;
    // Stands in for the crop screen: it counts its calls, checks that it was given a decodable
    // picture and returns the prepared answer. The captures live in the closure and not in the
    // coroutine, so the closure has to outlive the task it returns.
    TemplatePhotoFlow::Hooks hooks{.openCrop = [&](QWidget*, PhotoCropInput input) -> QCoro::Task<std::optional<CropRect>> {
        ++cropsOpened;
        EXPECT_FALSE(QImage::fromData(input.bytes).isNull());
        co_return answer;
    }};

    // With holds: the note, and no crop screen.
    openPage(ready, true);
    awaitTask(TemplatePhotoFlow(state(), page(), hooks).cropPhoto());
    // The holds are checked before the crop screen is opened, so the user is not led through a
    // crop that would then be refused.
    EXPECT_EQ(cropsOpened, 0);
    EXPECT_EQ(noteText(), QStringLiteral("The template photo can only be cropped while no holds are marked. Remove them first."));
    closeWindow();

    // The same photo without holds, downloaded from the file store for the crop.
    seed(QStringLiteral("wallTemplates/tCrop"), {{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Roof"},
                                                 {"photoUrl", sample.photoUrl()}, {"photoW", std::int64_t(sample.photoW())},
                                                 {"photoH", std::int64_t(sample.photoH())}});
    const WallTemplate start = storedTemplate(QStringLiteral("tCrop"));
    // tCrop has no focal length of its own, so this is the value the geometry assumes, 18 mm, and
    // the crop has to work from it.
    const double lensBefore = WallGeometry(start).focal35();
    struct Case {
        const char* name;
        CropRect crop;
        bool uploads;
        // The part of the lens's view that the crop is expected to keep. The left half keeps the
        // full height, which gives 1; the central quarter keeps half of each side, which gives
        // 0.5.
        double share;
    };
    const Case cases[] = {
        {"the whole photo", CropRect{0.0002, 0, 1, 0.9998}, false, 1},
        {"the left half", CropRect{0, 0, 0.5, 1}, true, 1},
        {"the central quarter", CropRect{0.25, 0.25, 0.75, 0.75}, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the starting template back, so each case crops the original photo with the original
        // lens and not the result of the case before.
        seed(QStringLiteral("wallTemplates/tCrop"), start.toMap());
        openPage(QStringLiteral("tCrop"), true);
        answer = c.crop;
        clock.advance(std::chrono::seconds(3));
        const int opened = cropsOpened;
        awaitTask(TemplatePhotoFlow(state(), page(), hooks).cropPhoto());
        ASSERT_TRUE(photoSettles());
        // The crop screen opens once in every case, the whole photo included: whether the crop is
        // worth an upload is decided only after the answer.
        EXPECT_EQ(cropsOpened, opened + 1);
        const WallTemplate after = storedTemplate(QStringLiteral("tCrop"));
        // The first crop misses the frame by 0.0002 at two edges, which still counts as the whole
        // photo. The template keeps its URL, and the bytes downloaded for the crop screen are not
        // kept in the state.
        if (!c.uploads) {
            EXPECT_EQ(after.photoUrl(), start.photoUrl());
            EXPECT_TRUE(state().photoBytes().isEmpty());
            closeWindow();
            continue;
        }
        EXPECT_NE(after.photoUrl(), start.photoUrl());
        ASSERT_TRUE(after.focal35());
        // A narrower view means a longer equivalent focal length: 18 / 1 stays 18 for the left
        // half, and 18 / 0.5 gives 36 for the central quarter. The result is limited to 10..120.
        EXPECT_NEAR(*after.focal35(), std::clamp(lensBefore / c.share, 10.0, 120.0), 0.01);
        const QImage cropped = QImage::fromData(state().photoBytes().value(after.photoUrl()));
        EXPECT_EQ(QSize(after.photoW(), after.photoH()), cropped.size());
        // The crop's fractions are turned into pixels of the original before the proportions are
        // compared; the tolerance leaves room for rounding to whole pixels.
        EXPECT_NEAR(double(cropped.width()) / cropped.height(),
                    (c.crop.r - c.crop.l) * sample.photoW() / ((c.crop.b - c.crop.t) * sample.photoH()), 0.01);
        // Unlike a replaced photo, a crop recomputes the radius, because the same arm span covers
        // another fraction of the smaller picture. The centre's x stays as it was.
        EXPECT_NEAR(after.reach().r, WallGeometry(after).radiusForMeters(after.reach().x, after.reach().y), 1e-4);
        EXPECT_EQ(after.reach().x, start.reach().x);
        closeWindow();
    }
}

TEST_F(TemplatePhotoFlowTest, APhotoArrivingAfterThePageClosedChangesNoTemplateButTheCardAloneMayGo)
{
    // The card that started the upload goes when the step changes; the page and its state stay.
    for (const bool pageCloses : {true, false}) {
        SCOPED_TRACE(pageCloses ? "page closed" : "card gone");
        // Both rounds start from a template without a photo, so a photo URL found later can only
        // come from that round.
        seed(QStringLiteral("wallTemplates/") + unfinished, {{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Slab"}});
        openPage(unfinished, true, makeFlowIntro);
        // Holds the photo's bytes back, so the test decides when they arrive and can close the
        // page or delete the card while the flow is waiting for them.
        const Completer<QByteArray> bytes;
        QPointer<TemplateEditorState> watched = &state();
        QPointer<QWidget> card = page()->content;
        // The flow is given the card, not the page, as its widget, so deleting the card takes away
        // the very widget the flow was started with.
        runUnawaited(TemplatePhotoFlow(state(), card).useOriginal([bytes] { return bytes.future(); }));
        // The busy state is set as soon as the flow starts, before any bytes have arrived.
        EXPECT_TRUE(state().photoBusy());
        if (pageCloses) {
            closeWindow();
            // The state has to be really gone here; otherwise the late bytes would reach a living
            // state and the round would test nothing.
            ASSERT_TRUE(watched.isNull());
        } else {
            delete card.data();
            settle();
        }
        clock.advance(std::chrono::seconds(2));
        bytes.complete(jpeg(640, 480, true));
        if (pageCloses) {
            // Nothing is expected to happen, so there is no condition to wait for. A fixed number
            // of rounds gives a wrong late write the time to show up.
            for (int i = 0; i < 20; ++i) settle();
            EXPECT_TRUE(storedTemplate(unfinished).photoUrl().isEmpty());
            continue;
        }
        ASSERT_TRUE(photoSettles());
        EXPECT_FALSE(state().photoBusy());
        EXPECT_EQ(storedTemplate(unfinished).photoW(), 640);
        closeWindow();
    }
}

TEST_F(TemplatePhotoFlowTest, AFailedUploadShowsTheErrorAndKeepsTheOldPhoto)
{
    openPage(unfinished, true, makeFlowIntro);
    // The bytes arrive but cannot be decoded as a picture. The user sees the general upload
    // message for this too, and the busy state ends.
    awaitTask(TemplatePhotoFlow(state(), page()).useOriginal([]() -> QCoro::Task<QByteArray> { co_return QByteArray("not a photo"); }));
    EXPECT_FALSE(state().photoBusy());
    EXPECT_EQ(state().photoError(), QStringLiteral("The photo could not be uploaded. Check your connection and try again."));
    EXPECT_TRUE(storedTemplate(unfinished).photoUrl().isEmpty());
    auto* intro = page()->findChild<TemplatePhotoIntro*>();
    EXPECT_TRUE(intro->errorText()->isVisible());
    // The card shows the text held in the state, so the two must not differ.
    EXPECT_EQ(intro->errorText()->text(), *state().photoError());
}

TEST_F(TemplatePhotoFlowTest, ReplacingOpensTheSheetWhoseFileEntryPicksAndAdoptsAPhoto)
{
    const WallTemplate sample = storedTemplate(ready);
    seed(QStringLiteral("wallTemplates/tReplace"), {{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Arete"},
                                                    {"photoUrl", sample.photoUrl()}, {"photoW", std::int64_t(sample.photoW())},
                                                    {"photoH", std::int64_t(sample.photoH())},
                                                    {"reach", firestore::ValueMap{{"x", 0.4}, {"y", 0.5}, {"r", 0.2}}}});
    openPage(QStringLiteral("tReplace"), true, [](TemplateEditorState& s) -> QWidget* { return new TemplatePhotoPanel(s); });
    auto* panel = page()->findChild<TemplatePhotoPanel*>();
    ASSERT_NE(panel, nullptr);
    clock.advance(std::chrono::seconds(7));
    picker->answers.push_back({jpegFile(QStringLiteral("replace.jpg"), jpeg(1200, 900, true))});
    click(panel->replaceButton());
    // The sheet is looked up from the root and not from the page.
    QWidget* sheet = root->findChild<QWidget*>(QStringLiteral("templatePhotoSheet"));
    ASSERT_NE(sheet, nullptr);
    auto* fileEntry = sheet->findChild<KeyTapDetector*>(QStringLiteral("templateSheetFile"));
    ASSERT_NE(fileEntry, nullptr);
    EXPECT_NE(sheet->findChild<KeyTapDetector*>(QStringLiteral("templateSheetRoute")), nullptr);
    click(fileEntry);
    // The template has a photo from the start, so the wait is for a different URL and not merely
    // for one that is not empty.
    ASSERT_TRUE(runUntil([&] {
        settle();
        return storedTemplate(QStringLiteral("tReplace")).photoUrl() != sample.photoUrl() && !state().photoBusy();
    }, 15000));
    const WallTemplate stored = storedTemplate(QStringLiteral("tReplace"));
    EXPECT_EQ(QSize(stored.photoW(), stored.photoH()), QSize(1200, 900));
    EXPECT_EQ(stored.camModel(), QStringLiteral("Pixel 7"));
    // Not the first photo: the radius stays.
    EXPECT_NEAR(stored.reach().r, 0.2, 1e-9);
}

}  // namespace
}  // namespace vrex::testing
