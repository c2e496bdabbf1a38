// The add-photo control over an outdoor place: its count, the limit, the picker and the uploads it
// hands to the session's queue, on the embedded backend.
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/outdoor_photos/AddOutdoorPhotoButton.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/walls/outdoor_photos/OutdoorPhotosFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

// Answers the files the test chose (none: cancelled) and keeps what it was asked.
class OutdoorPhotoPicker final : public ImagePicker {
public:
    // Read when the picker is called, so a test must set it before the click.
    QStringList answer;
    int calls = 0;
    std::optional<ImagePickOptions> asked;
    // The coroutine finishes without waiting for anything, so the answer is ready as soon as the
    // control asks for it.
    QCoro::Task<QStringList> pickImages(QWidget*, ImagePickOptions options) override
    {
        ++calls;
        asked = options;
        co_return answer;
    }
};

// A photo-like backdrop the control lies on.
const QColor kPhotoBackdrop(96, 128, 88);

class AddOutdoorPhotoButtonTest : public OutdoorPhotosTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the fake picker goes in, and TearDown undoes this in
        // the opposite order.
        OutdoorPhotosTest::SetUp();
        picker = std::make_shared<OutdoorPhotoPicker>();
        ImagePicker::install(picker);
    }

    void TearDown() override
    {
        // The window goes first, while the picker and the session its widgets use are still there.
        resetWindow();
        ImagePicker::install(nullptr);
        OutdoorPhotosTest::TearDown();
    }

    // The control on a page of its own; `settled`: its first ids have arrived.
    AddOutdoorPhotoButton* open(const OutdoorPhotoPlace& place, int height = 40, bool dark = false, bool settled = true)
    {
        auto& container = session();
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        // Place and height are captured by value because the router keeps the builder beyond this
        // statement; references to the parameters could dangle.
        config.routes = {router::Route{.path = QStringLiteral("/"), .builder = [place, height](const router::RouteState&) -> QWidget* {
            auto* page = new QWidget;
            page->setAutoFillBackground(true);
            QPalette palette = page->palette();
            palette.setColor(QPalette::Window, kPhotoBackdrop);
            page->setPalette(palette);
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(16, 16, 16, 16);
            // The alignment keeps the layout from stretching the control over the page, so the
            // size checks measure its own size.
            layout->addWidget(new AddOutdoorPhotoButton(place, height), 0, Qt::AlignLeft | Qt::AlignTop);
            layout->addStretch();
            return page;
        }}};
        showPages(container.shared_from_this(), std::move(config),
                  {.mode = themeMode(dark), .size = QSize(320, 200), .guardTaps = false, .escapeGoesBack = false});
        if (settled) {
            settle();
            EXPECT_TRUE(runUntil([this] { return button() && button()->idsLoaded(); }));
        } else {
            // Delivers the events already posted without running the loop until the ids arrive,
            // which leaves the control in its loading state.
            QCoreApplication::sendPostedEvents();
        }
        return button();
    }

    // Looked up afresh on each call because tests replace the window, and a stored pointer would
    // dangle after resetWindow().
    AddOutdoorPhotoButton* button() const { return root ? root->findChild<AddOutdoorPhotoButton*>() : nullptr; }

    void click() { QTest::mouseClick(button(), Qt::LeftButton, {}, button()->rect().center()); }


    UploadJobList jobs() { return session().read(uploadJobsProvider); }

    // No sector is given, so this place stands for the area as a whole.
    const OutdoorPhotoPlace area{QStringLiteral("o-abc"), std::nullopt, std::nullopt};
    std::shared_ptr<OutdoorPhotoPicker> picker;
    // Scales animation durations to zero for as long as the fixture lives, so sizes and pictures
    // do not depend on a running transition.
    motion::ScopedDurationScale instant{0};
};

TEST_F(AddOutdoorPhotoButtonTest, countsTheClimbersOwnPhotosOfThePlaceOnly)
{
    const OutdoorPhotoPlace sector{QStringLiteral("o-abc"), QStringLiteral("s1"), std::nullopt};
    AddOutdoorPhotoButton* control = open(sector);
    ASSERT_NE(control, nullptr);
    // With no photos the count is empty text, not "0/5", which keeps the control round.
    EXPECT_EQ(control->countText(), QString());
    EXPECT_EQ(control->size(), QSize(40, 40));  // a round pill with the icon alone

    // Photos are added after the control is open, so the new count has to arrive through its live
    // updates.
    seedPhoto(sector, 2);
    seedPhoto(area, 0);                                  // the area is another place
    seedPhoto(sector, 1, QStringLiteral("someone-else"));  // another climber's
    ASSERT_TRUE(runUntil([&] { return control->countText() == QStringLiteral("1/5"); }));
    settle();
    // The one photo lies in slot 2 while the text says "1/5": the count is the number of photos,
    // not the highest slot.
    EXPECT_EQ(control->shownIds(), QStringList{sector.documentId(uid, 2)});
    EXPECT_GT(control->width(), control->height());
    EXPECT_EQ(control->height(), 40);
}

TEST_F(AddOutdoorPhotoButtonTest, atFivePhotosShowsTheLimitInsteadOfThePicker)
{
    for (int slot = 0; slot < 5; ++slot) seedPhoto(area, slot);
    AddOutdoorPhotoButton* control = open(area);
    ASSERT_EQ(control->countText(), QStringLiteral("5/5"));
    // An answer is waiting, so zero picker calls can be put down to the limit and not to a
    // cancelled pick.
    picker->answer = {photoFile(QStringLiteral("sixth"))};

    click();
    settle();

    // The limit is checked before the picker opens, so the climber does not choose a picture in
    // vain.
    EXPECT_EQ(picker->calls, 0);
    EXPECT_EQ(noteText(), english->outdoorPhotoLimit(5));
    EXPECT_TRUE(jobs().empty());
}

TEST_F(AddOutdoorPhotoButtonTest, doesNothingUntilTheIdsHaveLoaded)
{
    seedPhoto(area, 0);
    AddOutdoorPhotoButton* control = open(area, 40, false, false);
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(control->idsLoaded());
    // Loading counts as busy, which is why the direct activation below must have no effect.
    EXPECT_TRUE(control->isBusy());
    picker->answer = {photoFile(QStringLiteral("early"))};

    control->activate();  // slot 0 looks free to a control that has not seen the stored photo
    EXPECT_EQ(picker->calls, 0);

    ASSERT_TRUE(runUntil([&] { return control->idsLoaded(); }));
    EXPECT_FALSE(control->isBusy());
    control->activate();
    settle();
    ASSERT_EQ(picker->calls, 1);
    ASSERT_EQ(jobs().size(), 1u);
    // Slot 0 belongs to the stored photo, so the new one gets slot 1. An upload started too early
    // would have aimed at slot 0.
    EXPECT_EQ(jobs()[0].meta.value(QStringLiteral("photo")), area.documentId(uid, 1));
}

TEST_F(AddOutdoorPhotoButtonTest, twoQuickAddsUploadIntoTwoSlotsThroughTheQueue)
{
    AddOutdoorPhotoButton* control = open(area);
    picker->answer = {photoFile(QStringLiteral("one"), Qt::red)};
    click();
    picker->answer = {photoFile(QStringLiteral("two"), Qt::blue)};
    click();  // before the first photo's document has arrived

    // The picker was asked for one picture at most 2400 wide, of any height, at quality 86.
    ASSERT_EQ(picker->calls, 2);
    EXPECT_EQ(picker->asked->maxSize.width(), 2400);
    // 1 << 20 is 1,048,576 pixels, in practice no bound, so the width alone limits the picture.
    EXPECT_GE(picker->asked->maxSize.height(), 1 << 20);
    EXPECT_EQ(picker->asked->jpegQuality, 86);
    EXPECT_EQ(picker->asked->limit, 1);

    // Taken before the event loop runs again, so both jobs must already be queued by the clicks
    // themselves.
    const UploadJobList started = jobs();
    ASSERT_EQ(started.size(), 2u);
    for (const UploadJob& job : started) {
        EXPECT_EQ(job.label, QStringLiteral("Photo"));
        EXPECT_EQ(job.meta.value(QStringLiteral("kind")), QStringLiteral("outdoor_photo"));
    }

    // The second add must skip slot 0 although no document shows it as taken yet; otherwise both
    // photos would share one id and the second would replace the first.
    const QString first = QStringLiteral("outdoorPhotos/") + area.documentId(uid, 0);
    const QString second = QStringLiteral("outdoorPhotos/") + area.documentId(uid, 1);
    ASSERT_TRUE(runUntil([&] { return exists(first) && exists(second); }));
    // The object name ends in the same slot number as the document, so the two files stay apart as
    // well.
    EXPECT_TRUE(objectExists(QStringLiteral("walls/o-abc/community/") + uid + QStringLiteral("/area-area-0.jpg")));
    EXPECT_TRUE(objectExists(QStringLiteral("walls/o-abc/community/") + uid + QStringLiteral("/area-area-1.jpg")));
    EXPECT_EQ(stored(first)->value("userName"), Value("Jana Horská"));
    ASSERT_TRUE(runUntil([&] { return control->countText() == QStringLiteral("2/5"); }));
    // The documents can exist before the jobs are marked done, so the phase is awaited separately.
    // A job in any other phase keeps the condition false.
    ASSERT_TRUE(runUntil([&] {
        const UploadJobList now = jobs();
        return std::all_of(now.begin(), now.end(), [](const UploadJob& job) { return job.phase == UploadPhase::done; });
    }));
}

TEST_F(AddOutdoorPhotoButtonTest, aCancelledPickOrASignedOutClimberAddsNothing)
{
    AddOutdoorPhotoButton* control = open(area);
    // An empty list is how the picker reports a cancelled choice.
    picker->answer = {};
    click();
    settle();
    EXPECT_EQ(picker->calls, 1);
    EXPECT_TRUE(jobs().empty());
    // The control must become usable again after a cancelled pick, or it could not be tried a
    // second time.
    EXPECT_FALSE(control->isBusy());

    // The window is closed before its container is disposed of. Clearing the user as well makes
    // the next open() start a session with nobody signed in.
    resetWindow();
    container->dispose();
    container.reset();
    user.reset();
    control = open(area);
    // Without a user there are no ids to wait for, yet loading must still end, or open() would run
    // into its time limit.
    ASSERT_TRUE(control->idsLoaded());
    click();
    settle();
    // The count stays at 1 from the first half of the test: the signed-out click never reached the
    // picker.
    EXPECT_EQ(picker->calls, 1);
    EXPECT_TRUE(jobs().empty());
}

TEST_F(AddOutdoorPhotoButtonTest, isOneButtonForTheKeyboardAndAssistiveTechnology)
{
    AddOutdoorPhotoButton* control = open(area);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Add a photo"));

    // Cancelled picks leave no upload behind, so the number of calls alone shows whether both keys
    // worked.
    picker->answer = {};
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Space);
    // The first pick must be over before the next key, since a busy control ignores activation.
    settle();
    QTest::keyClick(control, Qt::Key_Return);
    settle();
    EXPECT_EQ(picker->calls, 2);
}

TEST_F(AddOutdoorPhotoButtonTest, picturesWithoutAndWithACount)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The dark round uses a sector, because the photos stored for the area in the light round
        // would otherwise give it a count from the start.
        const OutdoorPhotoPlace place{QStringLiteral("o-abc"), dark ? std::optional<QString>(QStringLiteral("s1")) : std::nullopt,
                                      std::nullopt};
        AddOutdoorPhotoButton* control = open(place, 40, dark);
        const QImage empty = takePicture(*control, QStringLiteral("add_outdoor_photo_button_no_count_") + mode);
        // The veil over the photo, white icon strokes, nothing else.
        const QColor veil = over(withOpacity(Qt::black, addOutdoorPhotoButtonMetrics::veil), kPhotoBackdrop);
        // Samples lie 4 pixels in from the left and top edges of the 40-pixel pill, clear of the
        // icon in the middle. One match within the tolerance is enough.
        EXPECT_TRUE(nearColour(empty.pixel(4, 20), veil, 6) || nearColour(empty.pixel(20, 4), veil, 6));
        EXPECT_GT(countColour(empty, Qt::white, {}, 30), 20);

        for (int slot = 0; slot < 3; ++slot) seedPhoto(place, slot);
        ASSERT_TRUE(runUntil([&] { return control->countText() == QStringLiteral("3/5"); }));
        settle();
        const QImage counted = takePicture(*control, QStringLiteral("add_outdoor_photo_button_3of5_") + mode);
        // The count lies to the right of the icon, in white.
        const QRect countArea(control->height(), 0, counted.width() - control->height(), counted.height());
        // The area begins one control height from the left, at x = 40, so the white strokes of the
        // icon are not counted as digits.
        EXPECT_GT(countColour(counted, Qt::white, countArea, 30), 15);

        // The round ends with its window and container gone, so the next open() builds a new
        // session for the other mode.
        resetWindow();
        container->dispose();
        container.reset();
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
