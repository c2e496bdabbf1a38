// The hold-module screen in each state, the card and the chip, their texts and numbers, the route,
// mouse and keys, and pictures in both themes.
#include "core/holds/scan_ui/HoldCardHidden.h"
#include "core/holds/scan_ui/HoldModuleCard.h"
#include "core/holds/scan_ui/HoldModuleChip.h"
#include "core/holds/scan_ui/HoldModuleIllustration.h"
#include "core/holds/scan_ui/HoldModuleProgress.h"
#include "core/holds/scan_ui/HoldModuleTexts.h"
#include "core/router/ScreenBuilders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"
#include "tests/app/core/holds/scan_ui/ScanUiFixture.h"

namespace vrex::testing {
namespace {

// Puts made-up module states into the fixture and checks what the hold-module screen, card and
// chip then show and do. A test sets a state with setModule, looks up the widgets again and
// compares their texts with the English strings; clicks and keys are checked through the starts
// and removes counters or the page on top. Opening or closing a page or dialog takes a fixed
// rhythm: settle, move the test clock on, settle again. The rounding of percentages and megabytes
// is tested separately, without widgets.
QStringList textsIn(const QWidget* widget)
{
    QStringList texts;
    for (const StyledText* text : widget->findChildren<StyledText*>()) {
        // isVisibleTo asks whether the text would show if the given widget did, so parts hidden
        // inside it are skipped even when its own window is not on screen.
        if (text->isVisibleTo(widget)) texts << text->text();
    }
    return texts;
}

TEST(HoldModuleTextsTest, percentAndMegabytesRoundHalvesAwayFromZero)
{
    struct Case {
        double progress;
        int percent;
    };
    // The halves are the telling cases: 0.005 is 0.5 percent and gives 1, 0.995 is 99.5 and gives
    // 100, while 0.004 and 0.424 round down.
    for (const Case& c : {Case{0, 0}, Case{0.004, 0}, Case{0.005, 1}, Case{0.424, 42}, Case{0.995, 100}, Case{1, 100}}) {
        EXPECT_EQ(holdModulePercent(c.progress), c.percent) << c.progress;
    }

    HoldModuleState state;
    EXPECT_EQ(holdModuleMegabytes(state), QStringLiteral("176"));
    struct Size {
        qint64 bytes;
        const char* megabytes;
    };
    // A megabyte here is 1048576 bytes. 183500800 is exactly 175 of them and 184025088 is 175.5,
    // which rounds to 176; 524287 is one byte short of half and gives 0.
    for (const Size& s : {Size{183500800, "175"}, Size{184025088, "176"}, Size{1048575, "1"}, Size{524287, "0"}}) {
        state.latest = manifestOf(3, s.bytes);
        EXPECT_EQ(holdModuleMegabytes(state), QString::fromLatin1(s.megabytes)) << s.bytes;
    }
    // Progress 0 gives an empty value instead of 0; the screen test below expects an indeterminate
    // bar for the same progress.
    EXPECT_FALSE(holdModuleBarValue(0));
    EXPECT_EQ(holdModuleBarValue(0.3), 0.3);
}

// Adds the way to the opened screen and the lookup of its two buttons to the shared fixture, which
// supplies the router, clock, theme and counters.
class HoldModuleScreensTest : public ScanUiTest {
protected:
    // Returns null if the screen did not open, so callers assert on the result before using it.
    // The module state should be set beforehand, as the screen shows it from the start.
    HoldModuleInfoScreen* openScreen(QSize size = {700, 1500}, ThemeMode mode = ThemeMode::light)
    {
        theme->setMode(mode);
        scope->resize(size);
        scope->show();
        settle();
        // The task is started and not awaited, because the clock has to be moved on by hand below
        // while the page opens.
        StartedTask<void> opening(openHoldModuleInfo(home));
        settle();
        clock.advance(std::chrono::milliseconds(500));
        settle();
        // The page on top may be the screen itself or a widget that contains it; both are
        // accepted, and no page at all gives null.
        auto* screen = dynamic_cast<HoldModuleInfoScreen*>(topPage());
        if (!screen) screen = topPage() ? topPage()->findChild<HoldModuleInfoScreen*>() : nullptr;
        return screen;
    }
    // Searches by object name at any depth below the given widget and returns null when there is
    // no such button, which the tests read as "not offered". Look it up again after a state change
    // instead of keeping the pointer, since the button can go away.
    static VrexSoftButton* downloadButton(QWidget* screen)
    {
        return screen->findChild<VrexSoftButton*>(QStringLiteral("holdModuleDownloadButton"));
    }
    static ActionButton* removeButton(QWidget* screen)
    {
        return screen->findChild<ActionButton*>(QStringLiteral("holdModuleRemoveButton"));
    }
};

// Covers both ways to the screen: the builder registered under the route's name, then real
// navigation from the home page.
TEST_F(HoldModuleScreensTest, theScreenIsRegisteredForItsRouteAndOpensFromAnyPage)
{
    ScreenBuilders screens;
    registerHoldModuleScreens(screens);
    // This has to stop the test on failure, since the next line dereferences the result to call
    // the builder.
    ASSERT_NE(screens.find(QStringLiteral("HoldModuleInfoScreen")), nullptr);
    // The builder returns a bare pointer; the unique_ptr takes it over, as the widget has no
    // parent here to delete it.
    std::unique_ptr<QWidget> built((*screens.find(QStringLiteral("HoldModuleInfoScreen")))(router::RouteState{}));
    EXPECT_NE(dynamic_cast<HoldModuleInfoScreen*>(built.get()), nullptr);

    setModule(moduleIn(HoldModuleStatus::notInstalled));
    HoldModuleInfoScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(textsIn(screen).contains(english->holdModTitle()));
    // A widget outside any router opens nothing.
    QWidget loose;
    // The check is that the task finishes at all: without a router to be found, the call must
    // still come to an end.
    awaitTask(openHoldModuleInfo(&loose));
}

// Keeps one screen open through all the states, so the changes from one to the next are tested
// too. The state object is carried along and altered, and starts counts up over the whole test.
TEST_F(HoldModuleScreensTest, eachStateOffersItsAction)
{
    setModule(moduleIn(HoldModuleStatus::checking));
    HoldModuleInfoScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Fetched once and used to the end: the area stays while its contents change with the state.
    // Searching in it keeps texts from the rest of the screen out of the button checks.
    QWidget* actions = screen->actionArea();

    // Checking: the download offered but not yet possible; 176 MB before any manifest.
    VrexSoftButton* download = downloadButton(actions);
    ASSERT_NE(download, nullptr);
    EXPECT_FALSE(download->isEnabled());
    EXPECT_EQ(download->accessibleName(), english->holdModDownload(QStringLiteral("176")));
    EXPECT_TRUE(textsIn(screen).contains(english->holdModWhyBody(QStringLiteral("176"))));
    EXPECT_TRUE(textsIn(actions).contains(english->holdModWifi()));
    EXPECT_EQ(removeButton(actions), nullptr);

    // Not installed, with a manifest: the size from it; a click starts the download.
    HoldModuleState state = moduleIn(HoldModuleStatus::notInstalled);
    state.latest = manifestOf(2, 183500800);
    setModule(state);
    // Looked up anew after the state change, as the earlier pointer may no longer be the button on
    // show.
    download = downloadButton(actions);
    ASSERT_NE(download, nullptr);
    EXPECT_TRUE(download->isEnabled());
    EXPECT_EQ(download->accessibleName(), english->holdModDownload(QStringLiteral("175")));
    EXPECT_TRUE(textsIn(screen).contains(english->holdModWhyBody(QStringLiteral("175"))));
    QTest::mouseClick(download, Qt::LeftButton);
    settle();
    EXPECT_EQ(starts, 1);

    // Downloading at 0: the percent 0, an indeterminate bar, the hint, no button.
    state.status = HoldModuleStatus::downloading;
    state.progress = 0;
    setModule(state);
    EXPECT_EQ(downloadButton(actions), nullptr);
    EXPECT_TRUE(textsIn(actions).contains(english->holdModDownloading(0)));
    EXPECT_TRUE(textsIn(actions).contains(english->holdModDownloadingHint()));
    auto* bar = actions->findChild<HoldModuleProgressBar*>(QStringLiteral("holdModuleProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->indeterminate());
    EXPECT_EQ(bar->height(), 10);
    state.progress = 0.425;
    setModule(state);
    // 0.425 is 42.5 percent, and the half rounds up to 43 in the text. The bar, checked below,
    // keeps the unrounded 0.425.
    EXPECT_TRUE(textsIn(actions).contains(english->holdModDownloading(43)));
    bar = actions->findChild<HoldModuleProgressBar*>(QStringLiteral("holdModuleProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0.425);

    // Failed: the failure in red above a retry button; the keyboard starts it too.
    state.status = HoldModuleStatus::notInstalled;
    // Status and manifest are the same as before the click; with an error set, the button must say
    // retry instead of naming the size.
    state.error = QStringLiteral("hash");
    setModule(state);
    EXPECT_TRUE(textsIn(actions).contains(english->holdModFailed()));
    download = downloadButton(actions);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->accessibleName(), english->holdModRetry());
    download->setFocus(Qt::TabFocusReason);
    // The key goes to the focused button and must start a second download, which brings the
    // counter from 1 to 2.
    QTest::keyClick(download, Qt::Key_Return);
    settle();
    EXPECT_EQ(starts, 2);

    // Ready and current: installed, its hint, and removal; no download.
    state = moduleIn(HoldModuleStatus::ready);
    state.installedVersion = 2;
    // The installed and the latest version are both 2, so there is nothing to update.
    state.latest = manifestOf(2, 183500800);
    setModule(state);
    EXPECT_EQ(downloadButton(actions), nullptr);
    EXPECT_NE(actions->findChild<QWidget*>(QStringLiteral("holdModuleReady")), nullptr);
    EXPECT_TRUE(textsIn(actions).contains(english->holdModReady()));
    EXPECT_TRUE(textsIn(actions).contains(english->holdModReadyHint()));
    EXPECT_NE(removeButton(actions), nullptr);

    // An update: offered with its size, removal still there.
    state.latest = manifestOf(3, 184025088);
    setModule(state);
    download = downloadButton(actions);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->accessibleName(), english->holdModUpdate(QStringLiteral("176")));
    // While an update is on offer, the "installed" text has to give way to it.
    EXPECT_FALSE(textsIn(actions).contains(english->holdModReady()));
    EXPECT_NE(removeButton(actions), nullptr);
}

// Answers the dialog twice on the same screen, first with cancel, then with confirm. The single
// removal counted at the end proves both: a cancel that removed would make it 2, a confirm that
// did nothing 0.
TEST_F(HoldModuleScreensTest, removingAsksFirstAndOnlyAYesRemoves)
{
    HoldModuleState state = moduleIn(HoldModuleStatus::ready);
    state.installedVersion = 1;
    setModule(state);
    HoldModuleInfoScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Gives the dialog on top of the root navigator, or null if the top route is not modal. The
    // dialog frame is the content of that route's host widget, so it is reached through the root
    // view.
    auto topDialog = [this]() -> VrexDialogFrame* {
        auto& navigator = router->rootNavigator();
        if (!navigator.top()->isModal()) return nullptr;
        return qobject_cast<VrexDialogFrame*>(view->rootView()->hostOf(*navigator.top())->content());
    };
    for (const char* answerWith : {"cancel", "confirm"}) {
        // Fetched again in each round, which also shows that removal is still offered after a
        // cancel.
        ActionButton* remove = removeButton(screen->actionArea());
        ASSERT_NE(remove, nullptr);
        QTest::mouseClick(remove, Qt::LeftButton);
        settle();
        // The dialog gets 400 ms of test time to open, and the same again to close after the
        // answer; the checks come after that.
        clock.advance(std::chrono::milliseconds(400));
        settle();
        VrexDialogFrame* dialog = topDialog();
        ASSERT_NE(dialog, nullptr) << answerWith;
        EXPECT_EQ(dialog->title()->text(), english->holdModTitle());
        EXPECT_TRUE(textsIn(dialog).contains(english->holdModRemoveAsk()));
        // The loop's strings are the object names of the dialog's two buttons.
        auto* button = dialog->findChild<ActionButton*>(QString::fromLatin1(answerWith));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        clock.advance(std::chrono::milliseconds(400));
        settle();
        EXPECT_EQ(topDialog(), nullptr);
    }
    EXPECT_EQ(removes, 1);
}

// Takes seven states in two themes, fourteen pictures, and checks the colours that mark a state.
// One screen per theme goes through all the shots.
TEST_F(HoldModuleScreensTest, picturesOfTheScreenInEachState)
{
    struct Shot {
        const char* name;
        HoldModuleState state;
    };
    HoldModuleState failed = moduleIn(HoldModuleStatus::notInstalled);
    failed.error = QStringLiteral("network");
    HoldModuleState ready = moduleIn(HoldModuleStatus::ready);
    ready.installedVersion = 2;
    ready.latest = manifestOf(2, 183500800);
    // Differs from the ready state just in the manifest: version 3 against an installed 2 makes an
    // update available.
    HoldModuleState update = ready;
    update.latest = manifestOf(3, 184025088);
    const Shot shots[] = {
        {"checking", moduleIn(HoldModuleStatus::checking)},
        {"not-installed", moduleIn(HoldModuleStatus::notInstalled)},
        {"downloading", moduleIn(HoldModuleStatus::downloading, 0.42)},
        {"downloading-start", moduleIn(HoldModuleStatus::downloading, 0)},
        {"failed", failed},
        {"ready", ready},
        {"update", update},
    };
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Returns to the first shot before opening; otherwise the dark round would open on the
        // update state that the light round ended with.
        setModule(shots[0].state);
        HoldModuleInfoScreen* screen = openScreen({680, 1500}, mode);
        ASSERT_NE(screen, nullptr);
        for (const Shot& shot : shots) {
            setModule(shot.state);
            // Gives the change of state 350 ms of test time before the picture is taken.
            clock.advance(std::chrono::milliseconds(350));
            settle();
            const QImage picture = takePicture(*scope, QStringLiteral("hold-module-screen-%1-%2").arg(QString::fromLatin1(shot.name), suffix));
            // The step circles in the brand blue.
            EXPECT_TRUE(showsColour(picture, holdModuleInfoMetrics::stepBlue, {}, 4)) << shot.name;
            // Of the shots, just "failed" carries an error. The search is limited to the action
            // area, so red elsewhere on the screen can't satisfy it.
            if (shot.state.error) {
                EXPECT_TRUE(showsColour(picture, holdModuleInfoMetrics::failedRed, placeOf(screen->actionArea(), scope), 30)) << shot.name;
            }
            // The update shot has the status ready as well; excluding it leaves the one shot where
            // the green mark is expected.
            if (shot.state.status == HoldModuleStatus::ready && !shot.state.updateAvailable()) {
                EXPECT_TRUE(showsColour(picture, holdModuleInfoMetrics::readyGreen, placeOf(screen->actionArea(), scope), 30));
            }
        }
        // Closes the screen before the next theme, so that openScreen finds a new one on top and
        // not a second page above the old.
        router->pop();
        settle();
        clock.advance(std::chrono::milliseconds(500));
        settle();
    }
}

// Takes one card through hidden, offer, download, up to date and update, then opens the screen
// from it and finally dismisses it. The dismissal has to come last, because no later state brings
// the card back.
TEST_F(HoldModuleScreensTest, theCardShowsWhenThereIsSomethingToOfferAndCloseHidesItForGood)
{
    auto* card = new HoldModuleCard;
    setModule(moduleIn(HoldModuleStatus::checking));
    place(card, {460, 200});
    EXPECT_FALSE(card->isVisible());

    setModule(moduleIn(HoldModuleStatus::notInstalled));
    // An assertion, because a child counts as visible only while its parents are; with the card
    // hidden, the checks on its buttons would mean nothing.
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->line()->text(), english->holdModCardText());
    EXPECT_TRUE(card->closeButton()->isVisible());
    EXPECT_EQ(card->closeButton()->toolTip(), english->commonClose());
    EXPECT_FALSE(card->bar()->isVisible());

    // Downloading: percent and bar, a chevron instead of the close button.
    setModule(moduleIn(HoldModuleStatus::downloading, 0.5));
    EXPECT_EQ(card->line()->text(), english->holdModDownloading(50));
    EXPECT_TRUE(card->bar()->isVisible());
    // The card's bar is 6 high, against 10 on the screen.
    EXPECT_EQ(card->bar()->height(), 6);
    EXPECT_FALSE(card->closeButton()->isVisible());
    EXPECT_TRUE(card->chevron()->isVisible());

    HoldModuleState ready = moduleIn(HoldModuleStatus::ready);
    ready.installedVersion = 1;
    // Versions 1 and 1 leave nothing to offer, so the card hides; raising the latest to 2 below
    // brings it back as an update.
    ready.latest = manifestOf(1, 183500800);
    setModule(ready);
    EXPECT_FALSE(card->isVisible());
    ready.latest = manifestOf(2, 183500800);
    setModule(ready);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->line()->text(), english->holdModUpdate(QStringLiteral("175")));

    // A tap on the card opens the module screen.
    QTest::mouseClick(card->card(), Qt::LeftButton, {}, QPoint(60, 20));
    settle();
    clock.advance(std::chrono::milliseconds(500));
    settle();
    ASSERT_NE(topPage(), nullptr);
    EXPECT_EQ(topPage()->objectName(), QStringLiteral("HoldModuleInfoScreen"));
    // The card's own page has to be on top again before the close button is clicked.
    router->pop();
    clock.advance(std::chrono::milliseconds(500));
    settle();

    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(container->read(holdCardHiddenProvider));
    // Compared with true and not just tested for presence: a preference that was not written would
    // fail here.
    EXPECT_EQ(store->getBool(QString::fromLatin1(holdCardHiddenKeys::preference)), true);
    // The close button lies on a card that opens the screen when tapped, so its click must not
    // count as a tap on the card as well.
    EXPECT_EQ(topPage()->objectName(), QStringLiteral("home"));
    // The same state made the card visible at the start of the test; now the dismissal outweighs
    // it.
    setModule(moduleIn(HoldModuleStatus::notInstalled));
    EXPECT_FALSE(card->isVisible());
}

// Reads the flag through new containers, which hold no value from earlier reads, so the answer has
// to come from the store each was given.
TEST_F(HoldModuleScreensTest, theStoredDismissalIsReadAtStart)
{
    // The write is awaited so that it is complete before the new container reads the store.
    awaitTask(store->setBool(QString::fromLatin1(holdCardHiddenKeys::preference), true));
    auto fresh = providers::ProviderContainer::create({preferences::preferencesProvider.overrideWithValue(store)});
    EXPECT_TRUE(fresh->read(holdCardHiddenProvider));
    fresh->dispose();
    // The counterpart: a store opened on another file, where nothing was written, must leave the
    // card showing.
    auto empty = providers::ProviderContainer::create(
        {preferences::preferencesProvider.overrideWithValue(preferences::PreferencesStore::open(dir.filePath("other.json")))});
    EXPECT_FALSE(empty->read(holdCardHiddenProvider));
    empty->dispose();
}

// Goes from hidden to shown and back to hidden, and opens the screen on the way with the keyboard,
// where the card's test used the mouse.
TEST_F(HoldModuleScreensTest, theChipShowsOnlyWhileDownloading)
{
    auto* chip = new HoldModuleChip;
    setModule(moduleIn(HoldModuleStatus::notInstalled));
    place(chip, {300, 100});
    EXPECT_FALSE(chip->isVisible());
    setModule(moduleIn(HoldModuleStatus::downloading, 0.42));
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->percentText(), QStringLiteral("42 %"));
    EXPECT_EQ(chip->pill()->toolTip(), english->holdModChipTooltip());
    // The ring gets the raw fraction 0.42, while the text beside it shows the rounded percentage.
    EXPECT_EQ(chip->ring()->value(), 0.42);
    EXPECT_EQ(chip->ring()->size(), QSize(16, 16));
    chip->pill()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chip->pill(), Qt::Key_Space);
    settle();
    clock.advance(std::chrono::milliseconds(500));
    settle();
    ASSERT_NE(topPage(), nullptr);
    EXPECT_EQ(topPage()->objectName(), QStringLiteral("HoldModuleInfoScreen"));
    router->pop();
    clock.advance(std::chrono::milliseconds(500));
    settle();
    // Set after the screen is closed again, so that the chip's hiding comes from the state and not
    // from a page covering it.
    setModule(moduleIn(HoldModuleStatus::ready));
    EXPECT_FALSE(chip->isVisible());
}

// Draws the card, chip and illustration in one column per theme, first while downloading, then
// with the offer. The same widgets serve both pictures, so the second also shows how they follow a
// change of state.
TEST_F(HoldModuleScreensTest, picturesOfTheCardTheChipAndTheIllustration)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const AppColors& colours = mode == ThemeMode::dark ? darkColors() : lightColors();
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        auto* card = new HoldModuleCard(column);
        auto* downloading = new HoldModuleCard(column);
        auto* chip = new HoldModuleChip(column);
        auto* illustration = new HoldModuleIllustration(column);
        layout->addWidget(card);
        layout->addWidget(chip, 0, Qt::AlignLeft);
        layout->addWidget(illustration);
        Q_UNUSED(downloading);
        downloading->hide();
        setModule(moduleIn(HoldModuleStatus::downloading, 0.42));
        place(column, {520, 520}, mode);
        const QImage picture = takePicture(*column, QStringLiteral("hold-module-card-chip-downloading-") + suffix);
        // Chip and card are searched separately, so the accent colour in one can't stand in for
        // the other.
        EXPECT_TRUE(showsColour(picture, colours.accent, placeOf(chip, column), 12));
        EXPECT_TRUE(showsColour(picture, colours.accent, placeOf(card, column), 12));
        // The height must follow from the width the layout gave it, which keeps the drawing's
        // proportions.
        EXPECT_EQ(illustration->height(), illustration->heightForWidth(illustration->width()));
        const QImage art = takePicture(*illustration, QStringLiteral("hold-module-illustration-") + suffix);
        // This colour changes with the theme; the red and the brand blue below are expected in
        // both.
        EXPECT_TRUE(showsColour(art, mode == ThemeMode::dark ? argb(0xFF3A4252) : argb(0xFFE3E7EE), {}, 2));
        EXPECT_TRUE(showsColour(art, argb(0xFFE5484D), {}, 4));
        EXPECT_TRUE(showsColour(art, brand::blue, {}, 4));

        // The change back to not installed must hide the chip and leave the card in place with its
        // offer.
        setModule(moduleIn(HoldModuleStatus::notInstalled));
        takePicture(*column, QStringLiteral("hold-module-card-offer-") + suffix);
        EXPECT_FALSE(chip->isVisible());
        EXPECT_TRUE(card->isVisible());
    }
}

}  // namespace
}  // namespace vrex::testing
