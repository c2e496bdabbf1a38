// The feedback page in a window on the embedded backend, with a picker answering real image files:
// a feedback with text and two photos sent through the upload queue, the refusals shown on the
// page, the photo limit, the text limit, the keyboard, and pictures in both themes.
#include "features/feedback/presentation/FeedbackScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/upload/UploadJobs.h"
#include "core/upload/UploadStatusOverlay.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "features/feedback/presentation/FeedbackPhotoRow.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/features/feedback/FeedbackDataFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ScriptedImagePicker.h"
#include "tests/support/ShownNote.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Drives the feedback page in a real router window against the embedded backend, from typing and
// picking photos to the stored document. SetUp installs the process-wide pieces (text lookup,
// image cache, picker), open() builds a provider container and a window with the page pushed above
// the profile page, and the helpers act on whatever page screen() finds. A sent feedback leaves
// the page as a job in the upload queue, which lives in the container, so jobs() still answers
// after the page has closed. Time moves only when a test advances the clock, and the feedback wait
// outlasts a window, so a test that sends more than once has to deal with it.
class FeedbackScreenTest : public FeedbackDataTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the user below takes its uid from the fixture.
        FeedbackDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown must replace it before the fixture is
        // gone.
        setCatalogueLookup([this](const QWidget*) { return english; });
        cacheSettings.folder = cacheDir.path();
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        picker = std::make_shared<ScriptedImagePicker>();
        ImagePicker::install(picker);
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        user = AppUser{};
        user->uid = me;
        user->displayName = QStringLiteral("Jana Horská");
        user->email = QStringLiteral("jana@example.invalid");
    }

    // Undoes SetUp from the outside in: the window closes while the picker, the image cache and
    // the text lookup its widgets may use are still there, and the base with its backend goes
    // last.
    void TearDown() override
    {
        closeWindow();
        ImagePicker::install(nullptr);
        imageCache.reset();
        setCatalogueLookup({});
        FeedbackDataTest::TearDown();
    }

    // Deferred deletes are sent explicitly because plain event processing may leave deleteLater()
    // objects alive outside a running event loop, and screen() would then still find a closed
    // page. Several rounds are needed since handling one event can post further ones.
    void settleAll()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The feedback page pushed above the profile page.
    FeedbackScreen* open(bool dark = false, QSize size = QSize(900, 900))
    {
        std::vector<providers::Override> overrides;
        // The lambda reads the user when the provider is built, so a change to the member before
        // open() takes effect.
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        container = providers::ProviderContainer::create(std::move(overrides));

        router::RouterConfig config;
        // Starting on the profile page gives the feedback page something to return to when it
        // closes itself.
        config.initialLocation = QStringLiteral("/profile");
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/profile"),
                          .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("profileHome"));
                              return page;
                          }},
            router::Route{.path = QStringLiteral("/feedback"), .builder = makeFeedbackScreen}};
        config.routes = router::RouteList(routes.begin(), routes.end());
        // The queue's status above the pages, as the app places it (inside the session's scope).
        const auto placeOverlay = [this](QWidget* pages) { overlay = new UploadStatusOverlay(pages); };
        // The overlay has to be made in beforeShow, when the widget holding the pages exists but
        // is not yet shown.
        showPages(container, std::move(config),
                   {.mode = themeMode(dark), .size = size, .guardTaps = false, .escapeGoesBack = false, .beforeShow = placeOverlay});
        settleAll();
        router->push(QStringLiteral("/feedback"));
        settleAll();
        return screen();
    }

    // The widgets go before the container they read from: the window is reset, its deferred
    // deletes are run, and only then is the container disposed. It may be called twice, as the
    // picture test does through TearDown; the second call finds no container and skips the
    // disposal.
    void closeWindow()
    {
        // The thanks sit where the pill is; the pill is what this picture is for.
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        resetWindow();
        settleAll();
        if (container) container->dispose();
        container.reset();
        settleAll();
    }

    // Searched anew on each call, so null means that no window is open or the page has closed; the
    // tests use this to see the page go. A pointer kept from open() must not be used after that.
    FeedbackScreen* screen() const { return root ? root->findChild<FeedbackScreen*>() : nullptr; }

    // Inserts at the cursor and keeps what is already there, so a second call adds to the text.
    // The whole string arrives in one insertion, like a paste, not key by key.
    void type(const QString& text)
    {
        QPlainTextEdit* edit = screen()->textField()->textEdit();
        edit->setFocus();
        edit->insertPlainText(text);
        settleAll();
    }

    // The assertion leaves only this helper when the widget is null; the calling test goes on. The
    // widget may be deleted by the time this returns, since a click on send can close the page.
    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settleAll();
    }

    // The photos chosen through a click on the add tile.
    void pickPhotos(const QStringList& chosen)
    {
        // Replaces the whole script with a single answer, so nothing left from an earlier call can
        // be handed out.
        picker->answers = {chosen};
        click(screen()->photoRow()->addTile());
    }

    UploadJobList jobs() const { return container->read(uploadJobsProvider); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    std::shared_ptr<ScriptedImagePicker> picker;
    // Scales motion durations to zero; as a member it holds through SetUp, the test and TearDown.
    motion::ScopedDurationScale instant{0};
    std::optional<AppUser> user;
    // Declared before the store, so it is destroyed after it and the folder outlives the store's
    // last use by the fixture.
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    std::shared_ptr<providers::ProviderContainer> container;
    // Belongs to the window that open() made last; read it only while that window is open.
    UploadStatusOverlay* overlay = nullptr;
};

TEST_F(FeedbackScreenTest, textAndTwoPhotosAreHandedToTheQueueAndThePageCloses)
{
    FeedbackScreen* page = open();
    ASSERT_NE(page, nullptr);
    // The spaces around the text are deliberate: the stored text is expected without them.
    type(QStringLiteral("  Please add a timer for the hangboard.  "));
    pickPhotos({photoFile(QStringLiteral("a")), photoFile(QStringLiteral("b"), QColor(30, 120, 220))});
    ASSERT_EQ(page->photos().size(), 2);
    ASSERT_EQ(picker->asked.size(), 1u);
    // No photo was chosen yet, so all five places are offered.
    EXPECT_EQ(picker->asked[0].limit, 5);
    EXPECT_EQ(picker->asked[0].maxSize, QSize(1600, 1600));

    click(page->sendButton());
    EXPECT_EQ(noteText(), english->feedbackThanks());
    EXPECT_EQ(screen(), nullptr) << "the page closes without waiting for the upload";
    const UploadJobList queued = jobs();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].label, english->feedbackJobLabel());

    std::vector<ValueMap> sent;
    ASSERT_TRUE(runUntil([&] {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("feedback");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        // The condition runs repeatedly; without clearing, a later poll would add to the documents
        // of an earlier one.
        sent.clear();
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query)) sent.push_back(*document.data);
        return !sent.empty();
    }, 10000));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(*sent[0].value("text").getIf<QString>(), QStringLiteral("Please add a timer for the hangboard."));
    EXPECT_EQ(*sent[0].value("userName").getIf<QString>(), QStringLiteral("Jana Horská"));
    EXPECT_EQ(*sent[0].value("email").getIf<QString>(), QStringLiteral("jana@example.invalid"));
    const firestore::ValueList* paths = sent[0].value("photoPaths").toList();
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(paths->size(), 2u);
    // As many stored objects as paths in the document: both photos were uploaded.
    EXPECT_EQ(objectsUnder(QStringLiteral("feedback/") + me).size(), 2);
    // The document can be visible before the job has noted the wait, so the test lets the job get
    // that far before TearDown takes the backend away.
    ASSERT_TRUE(runUntil([&] { return RateLimits::remaining(RateLimitedAction::feedback) > 0ms; }));
}

TEST_F(FeedbackScreenTest, blankTextAndTheWaitAreShownOnThePageAndNothingIsSent)
{
    FeedbackScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->errorText()->isVisible());
    // Spaces and a line break count as no text, though the field is not empty.
    type(QStringLiteral("   \n  "));
    click(page->sendButton());
    EXPECT_TRUE(page->errorText()->isVisible());
    EXPECT_EQ(page->errorText()->text(), english->feedbackNeedText());

    // A feedback committed a moment ago in this run.
    awaitTask(repository->send(submission(QStringLiteral("earlier")), {}));
    // With a wait of one minute, 39.5 s are left after 20.5 s, and the page is expected to say 40:
    // the rest is rounded up, so nobody is told to return too early.
    clock.advance(20500ms);
    type(QStringLiteral("Another idea"));
    // Ctrl+Enter in the text presses send too.
    QTest::keyClick(page->textField()->textEdit(), Qt::Key_Return, Qt::ControlModifier);
    settleAll();
    // The same page is still open, so the refused text is not lost; the send further down relies
    // on it.
    ASSERT_EQ(screen(), page);
    EXPECT_EQ(page->errorText()->text(), english->feedbackWait(40));
    EXPECT_TRUE(jobs().empty());

    // 20.5 s and 40 s make 60.5 s, just past the wait, so following the shown number is enough.
    clock.advance(40000ms);
    click(page->sendButton());
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(jobs().size(), 1u);
}

TEST_F(FeedbackScreenTest, atMostFivePhotosAndThreeThousandCharacters)
{
    FeedbackScreen* page = open();
    ASSERT_NE(page, nullptr);
    pickPhotos({photoFile(QStringLiteral("p0")), photoFile(QStringLiteral("p1")), photoFile(QStringLiteral("p2"))});
    ASSERT_EQ(page->photos().size(), 3);
    QStringList eight;
    for (int i = 0; i < 8; ++i) eight.push_back(photoFile(QStringLiteral("q%1").arg(i)));
    pickPhotos(eight);
    // Three of five places are taken, so two are asked for, while the script holds eight files;
    // the page must still end at five.
    EXPECT_EQ(picker->asked.back().limit, 2);
    ASSERT_EQ(page->photos().size(), 5);
    EXPECT_EQ(page->photos().mid(3), eight.mid(0, 2)) << "the first two in the picker's order";
    EXPECT_FALSE(page->photoRow()->addTile()->isVisible()) << "no add tile at five";

    // The keyboard removes one: the add tile comes back, and the others keep their thumbs.
    QWidget* secondThumb = page->photoRow()->removeButton(1)->parentWidget();
    // Taken before the removal: afterwards index 0 names the next photo's button.
    KeyTapDetector* remove = page->photoRow()->removeButton(0);
    ASSERT_NE(remove, nullptr);
    remove->setFocus(Qt::TabFocusReason);
    QTest::keyClick(remove, Qt::Key_Space);
    settleAll();
    ASSERT_EQ(page->photos().size(), 4);
    // The list held p0, p1, p2, q0, q1; without p0 everything moves up by one and p1 leads.
    EXPECT_EQ(page->photos().front(), files.filePath(QStringLiteral("p1.jpg")));
    EXPECT_TRUE(page->photoRow()->addTile()->isVisible());
    EXPECT_EQ(page->photoRow()->removeButton(0)->parentWidget(), secondThumb) << "not made and decoded again";
    // A click on a remove button works as well, on the photo now in its place.
    click(page->photoRow()->removeButton(3));
    // Index 3 of p1, p2, q0, q1 was q1, so q0, which is eight.at(0), is now the last.
    EXPECT_EQ(page->photos(), QStringList({files.filePath(QStringLiteral("p1.jpg")), files.filePath(QStringLiteral("p2.jpg")),
                                           eight.at(0)}));

    // One character too many in a single insertion: the text is cut to 3000, not refused as a
    // whole.
    type(QString(3001, QLatin1Char('x')));
    EXPECT_EQ(page->textField()->text().size(), 3000);
    EXPECT_EQ(page->counter()->text(), english->profileBioCounter(3000, 3000));
}

TEST_F(FeedbackScreenTest, picturesEmptyWithTextAndPhotosAndSendingInBothThemes)
{
    // Each theme gets its own window and container, while the backend and the clock carry over
    // from the light round to the dark one.
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        SCOPED_TRACE(suffix.toStdString());
        FeedbackScreen* page = open(dark, QSize(900, 820));
        ASSERT_NE(page, nullptr);
        const AppTheme& look = *themeOf(page);
        const QImage empty = takePicture(*scope, QStringLiteral("feedback_empty") + suffix);
        EXPECT_TRUE(showsColour(empty, brand::blue, placeOf(page->photoRow()->addTile(), scope), 12)) << "the add tile";
        EXPECT_TRUE(showsColour(empty, look.scheme.primary, placeOf(page->sendButton(), scope), 12)) << "the filled button";

        // Nothing has been typed yet, so this press brings up the refusal to be pictured.
        click(page->sendButton());
        const QImage refused = takePicture(*scope, QStringLiteral("feedback_refused") + suffix);
        EXPECT_TRUE(showsColour(refused, brand::errorRed, placeOf(page->errorText(), scope), 40)) << "the error in red";

        type(QStringLiteral("Grades per gym would be great."));
        EXPECT_TRUE(page->errorText()->isHidden()) << "the refusal goes with the text it spoke of";
        pickPhotos({photoFile(QStringLiteral("red"), QColor(220, 40, 40)), photoFile(QStringLiteral("green"), QColor(40, 180, 80))});
        // The thumbnails may not be painted right after the pick, so the row is grabbed until both
        // photo colours appear; a picture taken sooner could miss them.
        ASSERT_TRUE(runUntil([&] {
            const QImage shot = page->photoRow()->grab().toImage();
            return showsColour(shot, QColor(220, 40, 40), {}, 20) && showsColour(shot, QColor(40, 180, 80), {}, 20);
        }));
        const QImage filled = takePicture(*scope, QStringLiteral("feedback_filled") + suffix);
        EXPECT_TRUE(showsColour(filled, QColor(220, 40, 40), placeOf(page->photoRow(), scope), 20)) << "the thumbnails";

        // Sending: the page closed at the press, the queue shows the job over the page below.
        QTest::mouseClick(page->sendButton(), Qt::LeftButton, {}, page->sendButton()->rect().center());
        settleAll();
        EXPECT_TRUE(overlay->isVisible()) << "the queue shows the job";
        // The pill's entry runs on the app's clock.
        clock.advance(400ms);
        // The thanks sit where the pill is; the pill is what this picture is for.
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        settleAll();
        takePicture(*scope, QStringLiteral("feedback_sending") + suffix);
        settleAll();
        EXPECT_EQ(screen(), nullptr);
        // The job ends before the next round, so its wait does not reach that one.
        ASSERT_TRUE(runUntil([] { return RateLimits::remaining(RateLimitedAction::feedback) > 0ms; }, 10000));
        closeWindow();
        // Without this the wait from the light round's feedback would refuse the send in the dark
        // round, as the clock has moved far less than a minute.
        RateLimits::forgetAll();
    }
}

}  // namespace
}  // namespace vrex::testing
