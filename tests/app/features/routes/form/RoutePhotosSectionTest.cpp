// The route forms' photo section in a window with the router and an installed image picker: photos
// picked through the sheet, holds clicked on them, a photo removed with its holds renumbered (at
// once on the create form, after the question on the edit form), the limit of five, dropped
// files, the tool steps shared with the floating tools, the landscape hand-off, and pictures of the
// section empty on both forms and with photos and holds in both modes.
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/landscape/LandscapeHoldEditor.h"
#include "core/holds/landscape/RotateScreenTile.h"
#include "core/holds/tools/HoldChoiceChip.h"
#include "core/holds/tools/HoldPhotoRow.h"
#include "core/holds/tools/HoldSizeSelector.h"
#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/holds/tools/StickyHoldTools.h"
#include "core/io/picker/ImagePicker.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/holds/tools/PhotoActionButton.h"
#include "features/routes/presentation/form/RouteAddPhotoPanel.h"
#include "features/routes/presentation/form/RouteHoldCountChip.h"
#include "core/routes/widgets/RoutePhotoSourceSheet.h"
#include "features/routes/presentation/form/RoutePhotosModel.h"
#include "features/routes/presentation/form/RoutePhotosSection.h"
#include "tests/app/core/holds/scan_ui/ScanUiFixture.h"
#include "tests/support/ScriptedImagePicker.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <deque>

namespace vrex::testing {
namespace {

// Works the photo section as a user would and checks the model that the section, its tools and the
// hold count chip share. open() wraps a photo list in a new model, places a section on it and
// waits for its photo. The installed picker hands out the files a test queued in its answers,
// which the constructor painted beforehand, and records each request. Before a test clicks on a
// photo that has just become current, it has to call waitForPhoto, because the click is computed
// from the rectangle the photo occupies.
class RoutePhotosSectionTest : public ScanUiTest {
protected:
    RoutePhotosSectionTest()
    {
        // The test keeps its own reference to the installed picker, through which it queues
        // answers and reads the requests.
        ImagePicker::install(picker);
        // Five files, as many as a form accepts, so the tests of the limit can fill every place
        // with a different photo.
        for (int i = 0; i < 5; ++i) {
            // Tall wall photos, each a different shade, with a few holds painted on.
            QImage image(600, 800, QImage::Format_RGB32);
            // Red rises and blue falls with the index: photo 0 is (90, 110, 130) and photo 4 is
            // (190, 110, 90).
            image.fill(QColor(90 + 25 * i, 110, 130 - 10 * i));
            QPainter painter(&image);
            painter.setBrush(QColor(220, 190, 60));
            // Two rows of four: the remainder of k gives the column and the quotient the row. For
            // k = 5 that is column 1 and row 1, so the centre lies at (220, 450).
            for (int k = 0; k < 8; ++k) painter.drawEllipse(QPointF(80 + (k % 4) * 140, 150 + (k / 4) * 300), 26, 20);
            // Finishes painting before the image is saved; left to its destructor, the painter
            // would still be active during the save.
            painter.end();
            // The number in the name matches the position in the list, so files.at(i) is the file
            // painted in round i.
            const QString path = dir.filePath(QStringLiteral("route-%1.jpg").arg(i));
            image.save(path, "JPEG");
            files.append(path);
        }
    }
    // Closes the sheets and dialogs a test left open, stopping at the first route that is not
    // modal. They get time to finish while the window and the picker still exist, and only then is
    // the picker removed.
    ~RoutePhotosSectionTest() override
    {
        while (router->rootNavigator().top() && router->rootNavigator().top()->isModal()) router->rootNavigator().pop();
        settle();
        ImagePicker::install(nullptr);
    }

    RoutePhotosSection* open(RoutePhotoList photos, QSize size = {460, 960}, ThemeMode mode = ThemeMode::light,
                             bool outdoor = false)
    {
        // Read before the next line, which moves the list into the model. The create form starts
        // with start holds and the edit form with movement holds.
        const HoldType type = photos.mode() == RoutePhotoMode::create ? HoldType::start : HoldType::movement;
        model = new RoutePhotosModel(std::move(photos), type, root);
        RoutePhotosSectionOptions options;
        options.model = model;
        options.outdoor = outdoor;
        auto* section = new RoutePhotosSection(options);
        place(section, size, mode);
        // A section without photos has no editor, so there is nothing to wait for.
        if (section->editor()) waitForPhoto(section);
        return section;
    }
    void waitForPhoto(RoutePhotosSection* section)
    {
        // The editor is fetched anew on each check because a change of photo can replace it. The
        // image size has a value only once the photo is loaded.
        ASSERT_TRUE(runUntil([section] { return section->editor() && section->editor()->imageSize().has_value(); }, 20000));
        // Loading takes real time, but the fixture's clock has to be moved by hand. Advancing it
        // lets timed work that follows the load finish before the test goes on.
        clock.advance(std::chrono::milliseconds(400));
        settle();
    }
    // Sheets that are already closed may still exist as hidden widgets, so only a visible one
    // counts. A null result tells the tests that no sheet is open.
    RoutePhotoSourceSheet* shownSheet() const
    {
        for (auto* sheet : root->findChildren<RoutePhotoSourceSheet*>()) {
            if (sheet->isVisible()) return sheet;
        }
        return nullptr;
    }
    VrexDialogFrame* shownDialog() const
    {
        for (auto* dialog : root->findChildren<VrexDialogFrame*>()) {
            if (dialog->isVisible()) return dialog;
        }
        return nullptr;
    }
    // Picks a file through the sheet the tap opened.
    void chooseGallery()
    {
        // The sheet may open some turns of the event loop after the tap, so it is awaited first.
        // Each choice uses up one entry of the picker's answers.
        ASSERT_TRUE(runUntil([this] { return shownSheet() != nullptr; }));
        QTest::mouseClick(shownSheet()->galleryEntry(), Qt::LeftButton);
        settle();
    }
    // Clicks the shown photo at a point given in fractions of it.
    void clickPhoto(RoutePhotosSection* section, QPointF at)
    {
        PhotoRouteEditor* editor = section->editor();
        // The photo need not fill the editor, so the fractions are applied to its own rectangle.
        // With a photo starting at 30 and 400 wide, 0.3 gives 30 + 120 = 150.
        const QRect photo = editor->photoRect();
        QWidget* stage = editor->stage();
        // The rectangle is in the editor's coordinates while the click is sent to the stage, so
        // the point is mapped across.
        const QPoint point = stage->mapFrom(editor, QPoint(photo.left() + int(at.x() * photo.width()),
                                                           photo.top() + int(at.y() * photo.height())));
        QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, point);
        clock.advance(std::chrono::milliseconds(600));
        settle();
    }
    // The photo number of each hold, in the order of the model's points. It makes a renumbering
    // visible at a glance.
    QList<int> photoIndexes() const
    {
        QList<int> indexes;
        for (const RoutePoint& point : model->photos().points()) indexes.append(point.photoIndex);
        return indexes;
    }

    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();
    QStringList files;
    // Refers to the model of the latest open(). A test that opens several sections sees only the
    // newest one through it.
    QPointer<RoutePhotosModel> model;
};

TEST_F(RoutePhotosSectionTest, theCreateFormPicksTwoPhotosMarksHoldsAndRemovesAPhotoAtOnceRenumberingTheRest)
{
    RoutePhotosSection* section = open(RoutePhotoList(RoutePhotoMode::create));
    // Connected to the section only through the model. It is never shown by hand in this test, so
    // its visibility follows the number of holds.
    auto* count = new RouteHoldCountChip(model, home);
    EXPECT_FALSE(count->isVisible());
    ASSERT_TRUE(section->addPhotoPanel()->isVisible());
    EXPECT_EQ(section->addPhotoPanel()->title()->text(), english->routePhotoTheWall());
    EXPECT_EQ(section->addPhotoPanel()->requiredNote()->text(), english->compPhotoRequired());
    EXPECT_FALSE(section->typeSelector()->isVisible());

    // The panel by the keyboard, then the sheet's only entry.
    picker->answers = {{files.at(0)}, {files.at(1)}};
    section->addPhotoPanel()->setFocus();
    QTest::keyClick(section->addPhotoPanel(), Qt::Key_Space);
    settle();
    ASSERT_NE(shownSheet(), nullptr);
    EXPECT_EQ(shownSheet()->hint()->text(), english->compPhotosPortraitHint());
    chooseGallery();
    ASSERT_EQ(picker->asked.size(), 1u);
    EXPECT_EQ(picker->asked.at(0).maxSize, QSize(2400, 2400));
    EXPECT_EQ(picker->asked.at(0).jpegQuality, 88);
    // One photo for each pick, even though five places are free.
    EXPECT_EQ(picker->asked.at(0).limit, 1);
    ASSERT_EQ(model->photos().files(), QStringList{files.at(0)});
    waitForPhoto(section);
    EXPECT_FALSE(section->addPhotoPanel()->isVisible());
    EXPECT_TRUE(section->typeSelector()->isVisible());
    EXPECT_EQ(section->editor()->params().file, files.at(0));
    EXPECT_EQ(section->controller()->sources().size(), 1);

    // A hold on the first photo, of the create form's first type.
    clickPhoto(section, {0.3, 0.4});
    ASSERT_EQ(model->photos().points().size(), 1);
    EXPECT_EQ(model->photos().points().at(0).type, HoldType::start);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), QStringLiteral("1 hold"));

    // The second photo becomes current; a fresh editor shows it.
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    settle();
    chooseGallery();
    EXPECT_EQ(model->photos().files(), (QStringList{files.at(0), files.at(1)}));
    EXPECT_EQ(model->photos().current(), 1);
    waitForPhoto(section);
    EXPECT_EQ(section->editor()->params().file, files.at(1));
    EXPECT_EQ(section->photoRow()->count(), 2);
    EXPECT_EQ(section->photoRow()->current(), 1);
    // Two holds on the second photo beside the one on the first, so the removal below has
    // something to drop and something to renumber.
    clickPhoto(section, {0.6, 0.7});
    clickPhoto(section, {0.2, 0.2});
    EXPECT_EQ(photoIndexes(), (QList<int>{0, 1, 1}));
    EXPECT_EQ(count->text(), QStringLiteral("3 holds"));

    // Back to the first photo through its number, and removed at once: the second photo's holds
    // now sit on photo 0.
    QTest::mouseClick(section->photoRow()->chips().at(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->photos().current(), 0);
    QTest::mouseClick(section->removeButton(), Qt::LeftButton);
    settle();
    // Checked after settling, so a question that opened late would be found too. This form removes
    // without asking.
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_EQ(model->photos().files(), QStringList{files.at(1)});
    // Before the removal the numbers were 0, 1, 1. The hold on photo 0 goes with its photo and the
    // others move down by one, which leaves 0, 0.
    EXPECT_EQ(photoIndexes(), (QList<int>{0, 0}));
    EXPECT_EQ(model->photos().current(), 0);
    // The remaining photo has to load before its editor is read. That editor must then hold both
    // renumbered points.
    waitForPhoto(section);
    EXPECT_EQ(section->editor()->params().file, files.at(1));
    EXPECT_EQ(section->editor()->params().points.size(), 2);

    // The last photo removed: the panel again, no holds, the count hidden.
    QTest::mouseClick(section->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(model->photos().isEmpty());
    EXPECT_TRUE(model->photos().points().isEmpty());
    EXPECT_TRUE(section->addPhotoPanel()->isVisible());
    EXPECT_FALSE(count->isVisible());
}

TEST_F(RoutePhotosSectionTest, theEditFormAsksBeforeRemovingAndKeepsTheCurrentPhotoOnAPick)
{
    // A stored list without files or points is the edit form of a route that has no photos yet.
    RoutePhotosSection* section = open(RoutePhotoList::stored({}, {}));
    // Without photos: the type and size choosers over the "Add photo" box.
    EXPECT_TRUE(section->emptyTypeSelector()->isVisible());
    EXPECT_TRUE(section->sizeSelector()->isVisible());
    EXPECT_EQ(section->emptyTypeSelector()->selected(), HoldType::movement);
    EXPECT_EQ(section->addPhotoPanel()->title()->text(), english->addPhoto());
    EXPECT_EQ(section->addPhotoPanel()->height(), 160);
    // The edit form's panel has no required note at all, whereas the create form's panel carries
    // one.
    EXPECT_EQ(section->addPhotoPanel()->requiredNote(), nullptr);

    // Two answers for three picks. The third request finds none left and so acts as a cancelled
    // pick.
    picker->answers = {{files.at(0)}, {files.at(1)}};
    QTest::mouseClick(section->addPhotoPanel(), Qt::LeftButton);
    settle();
    chooseGallery();
    waitForPhoto(section);
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    settle();
    chooseGallery();
    // The current photo stays on the edit form.
    EXPECT_EQ(model->photos().total(), 2);
    EXPECT_EQ(model->photos().current(), 0);
    // A cancelled pick changes nothing.
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    settle();
    chooseGallery();
    // A third request was made, so the unchanged total comes from the cancelled pick and not from
    // a sheet that failed to ask.
    EXPECT_EQ(picker->asked.size(), 3u);
    EXPECT_EQ(model->photos().total(), 2);
    clickPhoto(section, {0.5, 0.5});
    QTest::mouseClick(section->photoRow()->chips().at(1), Qt::LeftButton);
    settle();
    waitForPhoto(section);
    clickPhoto(section, {0.4, 0.3});
    // Returns to photo 0, since the remove button acts on the current photo. The holds now sit on
    // photos 0 and 1, one each.
    QTest::mouseClick(section->photoRow()->chips().at(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(photoIndexes(), (QList<int>{0, 1}));

    // Names a button of the question by its object name and the number of photos left after
    // pressing it.
    struct Answer {
        const char* button;
        int totalAfter;
    };
    // Cancel has to come first: it leaves both photos in place, so the confirming round starts
    // from the same state and asks the same question.
    const Answer answers[] = {{"cancel", 2}, {"confirm", 1}};
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.button);
        QTest::mouseClick(section->removeButton(), Qt::LeftButton);
        settle();
        VrexDialogFrame* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title()->text(), english->compRemovePhoto());
        // The body is looked for among all the texts in the dialog, and one match is enough.
        bool bodyShown = false;
        for (StyledText* text : dialog->findChildren<StyledText*>()) bodyShown |= text->text() == english->routeRemovePhotoBody();
        EXPECT_TRUE(bodyShown);
        auto* button = dialog->findChild<ActionButton*>(QString::fromLatin1(answer.button));
        ASSERT_NE(button, nullptr);
        if (QString::fromLatin1(answer.button) == "confirm") {
            EXPECT_EQ(button->label(), english->compRemovePhoto());
        }
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_EQ(model->photos().total(), answer.totalAfter);
    }
    EXPECT_EQ(model->photos().files(), QStringList{files.at(1)});
    // The surviving hold was on photo 1 and moved down to 0 together with its photo.
    EXPECT_EQ(photoIndexes(), (QList<int>{0}));
}

TEST_F(RoutePhotosSectionTest, atFivePhotosTheEditSheetStaysClosedAndTheCreateSheetAsksNoPicker)
{
    struct Case {
        RoutePhotoMode mode;
        bool sheetOpens;
    };
    for (const Case c : {Case{RoutePhotoMode::edit, false}, Case{RoutePhotoMode::create, true}}) {
        SCOPED_TRACE(c.mode == RoutePhotoMode::edit ? "edit" : "create");
        RoutePhotoList photos(c.mode);
        // Added straight to the list, without the picker, so the section opens with all five
        // places taken.
        for (const QString& file : files) photos.add(file);
        RoutePhotosSection* section = open(photos);
        EXPECT_FALSE(section->addButton()->isActionEnabled());
        EXPECT_TRUE(section->maxNote()->isVisible());
        EXPECT_EQ(section->maxNote()->text(), english->compMaxPhotos());
        // Both cases share one picker, so its record is emptied. A file is queued as well: if the
        // picker stays unasked, that is not for want of an answer.
        picker->asked.clear();
        picker->answers = {{files.at(0)}};
        // Called directly because the add button is disabled at five photos. The task is not
        // awaited, since on the create form it has to wait for the tap on the sheet that follows.
        runUnawaited(section->showPhotoPicker());
        settle();
        EXPECT_EQ(shownSheet() != nullptr, c.sheetOpens);
        if (c.sheetOpens) chooseGallery();
        // Holds for both forms: the edit form stops before the sheet, and the create form stops
        // after the sheet's entry was tapped.
        EXPECT_TRUE(picker->asked.empty());
        EXPECT_EQ(model->photos().total(), 5);
        // One photo less enables the button again and hides the note.
        model->change([](RoutePhotoList& list) { return list.removeCurrent(); });
        settle();
        EXPECT_TRUE(section->addButton()->isActionEnabled());
        EXPECT_FALSE(section->maxNote()->isVisible());
    }
}

TEST_F(RoutePhotosSectionTest, droppedImageFilesArePicksUpToTheRoomLeft)
{
    // Three photos out of five leave two places for the drop.
    RoutePhotoList photos(RoutePhotoMode::create);
    for (int i = 0; i < 3; ++i) photos.add(files.at(i));
    RoutePhotosSection* section = open(photos);
    const QString notAnImage = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile text(notAnImage);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a photo");
    }
    // The enter and drop events only point to this data, so it has to live until both are handled.
    QMimeData data;
    // The text file comes first on purpose. The list is cut to the two free places before the
    // files are checked, so the text file uses one of them up. Were it sorted out first, both
    // images would fit and the total would be five.
    data.setUrls({QUrl::fromLocalFile(notAnImage), QUrl::fromLocalFile(files.at(3)), QUrl::fromLocalFile(files.at(4))});
    const QPoint at = section->rect().center();
    // A drop follows an accepted enter, so both events are sent in that order, straight to the
    // section.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(section, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(section, &drop);
    // Two places were left: the text file is no photo, the first image is taken, the last is not.
    ASSERT_TRUE(runUntil([this] { return model->photos().total() == 4; }, 20000));
    settle();
    // Checked again after settling, to catch a fifth photo that arrives late.
    EXPECT_EQ(model->photos().total(), 4);
    EXPECT_EQ(model->photos().current(), 3);
    const QString added = model->photos().files().last();
    EXPECT_NE(added, files.at(3));  // a prepared copy
    EXPECT_EQ(QImage(added).size(), QSize(600, 800));
}

TEST_F(RoutePhotosSectionTest, theToolStepsAreSharedByTheInlineAndTheFloatingTools)
{
    RoutePhotoList photos(RoutePhotoMode::create);
    photos.add(files.at(0));
    RoutePhotosSection* section = open(photos);
    // A second set of tools for the same section. The steps below switch between the two sets, and
    // each must show what was chosen on the other.
    StickyHoldTools* floating = section->addStickyTools(nullptr, home, 56, 12);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->typeSelector()->selected(), HoldType::start);

    // Lasso on the inline strip: medium kept, no dot active, the floating strip follows.
    QTest::mouseClick(section->toolBar()->lassoTile(), Qt::LeftButton);
    settle();
    // A choice pairs a size with the lasso flag. A size alone means a dot, a size with the flag
    // means the lasso, and no size means the loupe.
    EXPECT_EQ(model->tool(), (HoldToolChoice{HoldMarkerSize::medium, true}));
    EXPECT_TRUE(section->editor()->params().lasso);
    EXPECT_TRUE(floating->toolBar()->choice().lasso);
    // The loupe on the floating strip: no size, the editor only moves the photo.
    QTest::mouseClick(floating->toolBar()->loupeTile(), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->tool(), (HoldToolChoice{std::nullopt, false}));
    // Without a size there is nothing to mark with, so the editor takes no holds until a type or a
    // dot is chosen.
    EXPECT_FALSE(section->editor()->params().editable);
    EXPECT_FALSE(section->toolBar()->choice().size.has_value());
    // A type on the floating chooser brings the medium size back.
    QTest::mouseClick(floating->typeSelector()->chip(HoldType::top), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->holdType(), HoldType::top);
    EXPECT_EQ(section->typeSelector()->selected(), HoldType::top);
    EXPECT_EQ(model->tool(), (HoldToolChoice{HoldMarkerSize::medium, false}));
    EXPECT_TRUE(section->editor()->params().editable);
    EXPECT_EQ(section->editor()->params().holdType, HoldType::top);
    // A size dot switches the lasso off.
    model->chooseLasso();
    QTest::mouseClick(section->toolBar()->dotTile(HoldMarkerSize::large), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->tool(), (HoldToolChoice{HoldMarkerSize::large, false}));
    EXPECT_EQ(section->editor()->params().markerSize, HoldMarkerSize::large);
}

TEST_F(RoutePhotosSectionTest, theLandscapeEditorGetsThePhotosInOrderAndItsResultAndPhotoRequestAreTaken)
{
    RoutePhotoList photos(RoutePhotoMode::create);
    for (int i = 0; i < 3; ++i) photos.add(files.at(i));
    RoutePoint hold;
    hold.x = 0.5;
    hold.y = 0.5;
    hold.photoIndex = 1;
    // Sets the holds and the current photo together before the section exists. Photo 1 is current,
    // so the landscape editor has to open on it and not on the first.
    photos.applyLandscape({hold}, 1);
    RoutePhotosSection* section = open(photos, {460, 960});
    EXPECT_EQ(section->rotateTile()->tile()->toolTip(), english->routeLandscapeOpen());

    QTest::mouseClick(section->rotateTile()->tile(), Qt::LeftButton);
    // Awaited in two stages: the landscape editor appears first and gets its inner photo editor
    // later, and the checks need both.
    ASSERT_TRUE(runUntil([this] { return root->findChild<LandscapeHoldEditor*>() != nullptr; }));
    LandscapeHoldEditor* landscape = root->findChild<LandscapeHoldEditor*>();
    ASSERT_TRUE(runUntil([landscape] { return landscape->editor() != nullptr; }));
    EXPECT_EQ(landscape->index(), 1);
    EXPECT_EQ(landscape->editor()->params().file, files.at(1));
    EXPECT_EQ(landscape->photoRow()->count(), 3);
    EXPECT_EQ(landscape->points().size(), 1);
    EXPECT_EQ(landscape->type(), HoldType::start);

    // Photo 3 shown last, then the add tile: the section shows photo 3 and opens the sheet.
    landscape->choosePhoto(2);
    picker->answers = {{files.at(3)}};
    landscape->back(true);
    settle();
    // The photo last shown is taken over before the sheet is answered. The pick then appends a
    // fourth photo, and the create form moves on to it, index 3.
    EXPECT_EQ(model->photos().current(), 2);
    ASSERT_TRUE(runUntil([this] { return shownSheet() != nullptr; }));
    chooseGallery();
    EXPECT_EQ(model->photos().total(), 4);
    EXPECT_EQ(model->photos().current(), 3);
}

TEST_F(RoutePhotosSectionTest, pictures)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        const AppColors& colours = mode == ThemeMode::dark ? darkColors() : lightColors();

        // The last argument marks the route as outdoor, which changes the panel's title from the
        // wall to the boulder.
        RoutePhotosSection* create = open(RoutePhotoList(RoutePhotoMode::create), {460, 280}, mode, true);
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        settle();
        QImage picture = takePicture(*scope, QStringLiteral("route-photos-empty-create") + suffix);
        EXPECT_EQ(create->addPhotoPanel()->title()->text(), english->routePhotoTheBoulder());
        EXPECT_TRUE(showsColour(picture, colours.accent, placeOf(create->addPhotoPanel(), scope), 40));

        RoutePhotosSection* edit = open(RoutePhotoList::stored({}, {}), {460, 320}, mode);
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        settle();
        picture = takePicture(*scope, QStringLiteral("route-photos-empty-edit") + suffix);
        EXPECT_TRUE(showsColour(picture, colours.accent, placeOf(edit->addPhotoPanel(), scope), 40));
        // The panel must reach at least as far down as the size chooser that stands above it.
        EXPECT_GE(placeOf(edit->addPhotoPanel(), scope).bottom(), placeOf(edit->sizeSelector(), scope).bottom());

        RoutePhotoList photos(RoutePhotoMode::create);
        for (int i = 0; i < 5; ++i) photos.add(files.at(i));
        QList<RoutePoint> holds;
        const HoldType types[] = {HoldType::start, HoldType::movement, HoldType::movement, HoldType::feet, HoldType::top};
        for (int k = 0; k < 5; ++k) {
            RoutePoint point;
            // The holds climb diagonally from (0.15, 0.8) for k = 0 to (0.79, 0.24) for k = 4, so
            // they stay apart and inside the photo.
            point.x = 0.15 + 0.16 * k;
            point.y = 0.8 - 0.14 * k;
            point.type = types[k];
            point.photoIndex = 0;
            holds.append(point);
        }
        // Photo 0 is made current because all the holds are on it; on another photo the picture
        // would show none.
        photos.applyLandscape(holds, 0);
        RoutePhotosSection* filled = open(photos, {460, 960}, mode);
        // Made after open(), because the chip needs the model that open() has just created.
        auto* count = new RouteHoldCountChip(model, home);
        // The chip is not part of the section, so its place and size are set by hand.
        count->move(24, 880);
        count->resize(count->sizeHint());
        count->show();
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        settle();
        picture = takePicture(*scope, QStringLiteral("route-photos-with-holds") + suffix);
        EXPECT_TRUE(showsColour(picture, brand::errorRed, placeOf(filled->removeButton(), scope), 40));
        EXPECT_TRUE(filled->maxNote()->isVisible());
        // Nothing is cut off at the bottom.
        EXPECT_LE(placeOf(filled->maxNote(), scope).bottom(), scope->height());
        EXPECT_GE(filled->toolBar()->width(), filled->toolBar()->minimumSizeHint().width());
        // The chip belongs to the home page and not to the section, so it would otherwise still be
        // there when the dark round takes its pictures.
        delete count;
    }
}

}  // namespace
}  // namespace vrex::testing
