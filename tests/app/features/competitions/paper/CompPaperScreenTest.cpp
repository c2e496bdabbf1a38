// The paper card page on the real router over the climber's scorecard on the embedded backend:
// the finish's 7-s wait on the manual clock and its answers, the finish in the device backup on
// disk before the answer arrives, the numbers of each column following the sync engine, the
// entrant's name and category, the zoom page upright and turned, and pictures in light and dark.
#include "tests/app/features/competitions/paper/CompPaperFixture.h"

#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;

// Follows the button through its whole wait: the countdown, the label and the progress must agree
// at each second, and the answer may come only from a press after the last one.
TEST_F(CompPaperTest, theConfirmWaitsSevenSecondsCountingDownOnTheAppClockThenAnswersTrue)
{
    CompPaperScreen* shown = open(true);
    ASSERT_NE(shown, nullptr);
    PaperConfirmButton* confirm = shown->view()->confirmButton();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->objectName(), QStringLiteral("paper-finish-confirm"));
    EXPECT_GE(confirm->height(), PaperConfirmButton::kMinHeight);
    EXPECT_EQ(confirm->label(), QStringLiteral("Wait 7 s"));
    ASSERT_TRUE(confirm->progress().has_value());
    // Hardly any app time has passed since opening, so the progress is near its start but need not
    // be exactly 0.
    EXPECT_LT(*confirm->progress(), 0.05);

    double lastProgress = *confirm->progress();
    // Six rounds of one second take the countdown from 7 to 1. Progress is compared with the round
    // before, so it has to grow every second and not merely differ from the start.
    for (int left = 6; left >= 1; --left) {
        // Pressing while it waits does nothing.
        click(confirm);
        // The click above must not have ended the page, otherwise the answer would already be
        // here.
        EXPECT_FALSE(opening->isDone());
        pump(milliseconds(1000));
        EXPECT_EQ(shown->view()->countdown(), left);
        EXPECT_EQ(confirm->label(), QStringLiteral("Wait %1 s").arg(left));
        ASSERT_TRUE(confirm->progress().has_value());
        EXPECT_GT(*confirm->progress(), lastProgress);
        lastProgress = *confirm->progress();
    }
    // The seventh second ends the wait. The progress then becomes nullopt instead of staying at 1,
    // which tells a ready button from a waiting one.
    pump(milliseconds(1000));
    EXPECT_EQ(shown->view()->countdown(), 0);
    EXPECT_EQ(confirm->label(), QStringLiteral("Yes, I'm done"));
    EXPECT_FALSE(confirm->progress().has_value());
    // Longer waits change nothing: the timer stopped at 0.
    pump(milliseconds(2000));
    EXPECT_EQ(shown->view()->countdown(), 0);

    click(confirm);
    // The answer arrives only once the page has closed itself, so the task is finished first and
    // the missing screen is checked after it.
    ASSERT_TRUE(opening->finish());
    EXPECT_EQ(opening->value(), std::optional<bool>(true));
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(CompPaperTest, aFinishConfirmedOfflineIsInTheBackupOnDiskWhenTheAnswerArrives)
{
    // Offline, the finish cannot reach the server, so the device backup is the only place where it
    // can be found afterwards.
    setNetwork(false);
    CompPaperScreen* shown = open(true);
    ASSERT_NE(shown, nullptr);
    score(QStringLiteral("b0"), 0, 1, 1);
    // 70 steps of 100 ms, exactly the length of the wait.
    pump(milliseconds(7000));
    PaperConfirmButton* confirm = shown->view()->confirmButton();
    ASSERT_EQ(confirm->label(), QStringLiteral("Yes, I'm done"));
    // Enter on the focused button confirms as a click does.
    confirm->setFocus();
    // Key events go to this widget directly, and it was given the focus above.
    QTest::keyClick(confirm, Qt::Key_Return);
    ASSERT_TRUE(runUntil([this] { return opening->isDone(); }));
    EXPECT_EQ(opening->value(), std::optional<bool>(true));

    // Read straight after the answer with no further pumping: the backup must be written before
    // the caller learns that the climber confirmed.
    const std::optional<ScorecardBackup> backup = readScorecardBackup(*store, backupKey());
    ASSERT_TRUE(backup.has_value());
    EXPECT_TRUE(backup->scorecard.finished);
    // The file itself, as a process started after a kill would read it.
    ASSERT_TRUE(QFile::copy(store->path(), prefsFolder.filePath(QStringLiteral("copy.json"))));
    // A second store opened on the copy shares no memory with the first, so what it returns can
    // only have come from the file.
    const std::shared_ptr<preferences::PreferencesStore> fromDisk =
        preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("copy.json")));
    const std::optional<ScorecardBackup> onDisk = readScorecardBackup(*fromDisk, backupKey());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_TRUE(onDisk->scorecard.finished);
    // The result scored before confirming has to be saved with the finished flag; the flag alone
    // would lose the climber's attempts.
    EXPECT_NE(onDisk->scorecard.results.find(QStringLiteral("b0")), nullptr);
    // The connection is restored so that TearDown does not run offline.
    setNetwork(true);
}

// One way of leaving the card without confirming, and the answer the caller then gets.
struct ExitCase {
    const char* name;
    bool finish;
    const char* control;  // "cancel", "back" or "escape"
    // The answer has three states: true for a confirmed finish, false for one turned down, and
    // nullopt when the page closes without answering.
    std::optional<bool> answer;
};

class CompPaperExitTest : public CompPaperTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CompPaperExitTest, everyWayOutAnswersAsTheFinishModeSays)
{
    const ExitCase& c = GetParam();
    CompPaperScreen* shown = open(c.finish);
    ASSERT_NE(shown, nullptr);
    // Outside finish mode there is no bottom bar.
    EXPECT_EQ(shown->view()->confirmButton() != nullptr, c.finish);
    EXPECT_EQ(shown->view()->cancelButton() != nullptr, c.finish);
    const QString control = QString::fromLatin1(c.control);
    if (control == QLatin1String("cancel")) {
        EXPECT_EQ(shown->view()->cancelButton()->label(), QStringLiteral("Cancel"));
        click(shown->view()->cancelButton());
    } else if (control == QLatin1String("back")) {
        click(shown->view()->backArrow());
    } else {
        // Escape takes the router's way back and not a button's handler, which is why its answer
        // can differ from that of the arrow.
        QTest::keyClick(shown->view(), Qt::Key_Escape);
        settle();
    }
    ASSERT_TRUE(opening->finish());
    EXPECT_EQ(opening->value(), c.answer);
    EXPECT_EQ(screen(), nullptr);
}

// In finish mode Cancel and the arrow answer false, while Escape gives nullopt. When the card is
// only being copied from, both ways out give nullopt. None of these rows answers true, so a caller
// should start the finish on true alone.
INSTANTIATE_TEST_SUITE_P(Exits, CompPaperExitTest,
                         ::testing::Values(ExitCase{"finishCancel", true, "cancel", false},
                                           ExitCase{"finishBack", true, "back", false},
                                           ExitCase{"finishEscape", true, "escape", std::nullopt},
                                           ExitCase{"copyBack", false, "back", std::nullopt},
                                           ExitCase{"copyEscape", false, "escape", std::nullopt}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(CompPaperTest, eachColumnShowsItsBouldersResultAndFollowsTheSyncEngine)
{
    score(QStringLiteral("b0"), 0, 1, 1);        // flashed
    score(QStringLiteral("b1"), 3, std::nullopt, std::nullopt);  // tried, no zone
    score(QStringLiteral("b3"), 2, 2, std::nullopt);             // zone on the 2nd of 3 attempts
    CompPaperScreen* shown = open(false);
    ASSERT_NE(shown, nullptr);
    // This is a copy taken now. Later results do not show in it, so the check after the next score
    // asks the card again.
    const paper::PaperSheetData data = shown->view()->card()->data();
    ASSERT_EQ(data.cells.size(), 12u);
    EXPECT_EQ(data.cells[0], (PaperCell{1, 1, 1}));
    EXPECT_EQ(data.cells[1], (PaperCell{3, std::nullopt, std::nullopt}));
    EXPECT_TRUE(data.cells[2].isEmpty());
    // Zone and top are separate: a zone on the 2nd attempt stays on the card although the top was
    // never reached.
    EXPECT_EQ(data.cells[3].zone, std::optional<std::int64_t>(2));
    EXPECT_EQ(data.cells[3].top, std::nullopt);
    // The entrant's name trimmed, the category in words; the numbers the boulders' own.
    EXPECT_EQ(data.texts.climberName, QStringLiteral("Cyril Novák"));
    EXPECT_EQ(data.texts.categoryText, QStringLiteral("Men"));
    EXPECT_EQ(paper::paperBoulderNumber(data.boulders[11]), QStringLiteral("B12"));

    // A tap on the live screen redraws the card at once.
    score(QStringLiteral("b2"), 1, 1, 2);
    // One failed attempt and then a top on the 2nd makes 2 attempts, with the zone already held on
    // the 1st. The page was open all along, so the new numbers came through the provider.
    EXPECT_EQ(shown->view()->card()->data().cells[2], (PaperCell{2, 1, 2}));
}

TEST_F(CompPaperTest, theBoulderNumbersAreTheirOrderNotTheirPlaceInTheList)
{
    // Orders 4 and 0, in that sequence. If the card numbered by position they would read B1 and
    // B2; by order they are B5 and B1.
    std::vector<CompetitionBoulder> reversed = {boulders[4], boulders[0]};
    // The card is started here without open(), so the window has to be shown first for home() to
    // find its page.
    showWindow();
    opening = std::make_unique<StartedTask<std::optional<bool>>>(
        openCompPaper(home(), args(), reversed, QStringLiteral("Spring Cup"), false));
    settle();
    ASSERT_NE(screen(), nullptr);
    const paper::PaperSheetData data = screen()->view()->card()->data();
    EXPECT_EQ(paper::paperBoulderNumber(data.boulders[0]), QStringLiteral("B5"));
    EXPECT_EQ(paper::paperBoulderNumber(data.boulders[1]), QStringLiteral("B1"));
}

TEST_F(CompPaperTest, theCardIsLaidOutAtMost900WideAndOnlyShrunk)
{
    // The window is wider than 900, so a card that simply took the width on offer would fail the
    // check below.
    showWindow(false, QSize(1300, 900));
    CompPaperScreen* shown = open(false);
    ASSERT_NE(shown, nullptr);
    PaperCard* card = shown->view()->card();
    EXPECT_DOUBLE_EQ(card->sheetLayout().size.width(), 900);
    // The scale may be below 1 when the height is short, but spare room must never enlarge the
    // card; only the zoom page does that.
    EXPECT_LE(card->scale(), 1.0);
    // Top centre.
    EXPECT_NEAR(card->sheetRect().center().x(), card->width() / 2.0, 1);
    EXPECT_DOUBLE_EQ(card->sheetRect().top(), 0);
}

// A window size and whether the zoom page has to turn the sheet in it.
struct TurnCase {
    QSize window;
    bool quarterTurn;
};

class CompPaperZoomTest : public CompPaperTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CompPaperZoomTest, theZoomPageTurnsTheCardWhenTheShortestSideIsUnder600)
{
    showWindow(false, GetParam().window);
    CompPaperScreen* shown = open(false);
    ASSERT_NE(shown, nullptr);
    click(shown->view()->cardButton());
    PaperZoomPage* zoom = zoomPage();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->card()->quarterTurn(), GetParam().quarterTurn);
    // The sheet is laid out no narrower than this even in a 400 px window; it is then scaled down
    // as a whole, so the proportions hold.
    EXPECT_GE(zoom->card()->sheetLayout().size.width(), paper::kZoomMinWidth);
    // The mark invites a tap to enlarge, which would be pointless on the enlarged sheet.
    EXPECT_TRUE(zoom->card()->sheetLayout().zoomMark.isEmpty());
    const QRectF placed = zoom->card()->sheetRect();
    // Fitted, up or down: it fills the area (less the shadow's room) on one side, inside on the other.
    const double roomWidth = zoom->card()->width() - 12;
    const double roomHeight = zoom->card()->height() - 12;
    EXPECT_LE(placed.width(), roomWidth + 0.5);
    EXPECT_LE(placed.height(), roomHeight + 0.5);
    // Without this check a sheet that is far too small would pass the two limits above.
    EXPECT_TRUE(std::abs(placed.width() - roomWidth) < 1 || std::abs(placed.height() - roomHeight) < 1);
    // The rectangle is measured after the turn: a sheet wider than it is tall now stands on its
    // short side.
    if (GetParam().quarterTurn) EXPECT_GT(placed.height(), placed.width());

    EXPECT_EQ(zoom->backButton()->objectName(), QStringLiteral("paper-zoom-back"));
    EXPECT_EQ(zoom->backButton()->label(), QStringLiteral("Back"));
    click(zoom->backButton());
    EXPECT_EQ(zoomPage(), nullptr);
    // Back on the card, still open.
    EXPECT_NE(screen(), nullptr);
    EXPECT_FALSE(opening->isDone());
}

// 599 and 600 sit on either side of the limit. The third window is tall enough but only 400 wide,
// so it shows that the shorter side decides, whichever one it is.
INSTANTIATE_TEST_SUITE_P(Windows, CompPaperZoomTest,
                         ::testing::Values(TurnCase{QSize(900, 599), true}, TurnCase{QSize(900, 600), false},
                                           TurnCase{QSize(400, 800), true}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             // Gives names such as 900x599; a parameter name may hold only
                             // letters, digits and underscores.
                             return std::to_string(info.param.window.width()) + "x" + std::to_string(info.param.window.height());
                         });

TEST_F(CompPaperTest, theCardOpensTheZoomPageFromTheKeyboardAndItsArrowGoesBack)
{
    CompPaperScreen* shown = open(false);
    ASSERT_NE(shown, nullptr);
    shown->view()->cardButton()->setFocus();
    QTest::keyClick(shown->view()->cardButton(), Qt::Key_Space);
    settle();
    ASSERT_NE(zoomPage(), nullptr);
    // The zoom page has two ways back, the arrow used here and the button at its end. Both must
    // close only the zoom page.
    click(zoomPage()->backArrow());
    EXPECT_EQ(zoomPage(), nullptr);
    EXPECT_NE(screen(), nullptr);
}

class CompPaperPictureTest : public CompPaperTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CompPaperPictureTest, theCardAndTheZoomPage)
{
    const bool dark = GetParam();
    // The results cover the different looks of a column: a flash, tries without a zone, a zone and
    // a later top, a zone without a top, and two-digit numbers (11 failures and a top make 12).
    // Untouched boulders stay blank, and b10 opens the second block.
    score(QStringLiteral("b0"), 0, 1, 1);
    score(QStringLiteral("b1"), 3, std::nullopt, std::nullopt);
    score(QStringLiteral("b2"), 4, 2, 5);
    score(QStringLiteral("b3"), 2, 1, std::nullopt);
    score(QStringLiteral("b10"), 11, 3, 12);
    // The window is shown by hand because open() would otherwise create a light one.
    showWindow(dark, QSize(900, 760));
    CompPaperScreen* shown = open(true);
    ASSERT_NE(shown, nullptr);
    // Three of the seven seconds are gone, so the picture catches the button in the middle of its
    // wait; the 4000 ms further down complete it.
    pump(milliseconds(3000));
    const QImage card = takePicture(*root, QStringLiteral("comp_paper_card_finish_waiting_") + mode(dark));
    // The sheet's paper and ink are the same in both modes.
    EXPECT_TRUE(showsColour(card, paper::kPaperColour, {}, 2));
    EXPECT_TRUE(showsColour(card, paper::kInkColour, {}, 40));
    pump(milliseconds(4000));
    takePicture(*root, QStringLiteral("comp_paper_card_finish_ready_") + mode(dark));
    click(shown->view()->cardButton());
    ASSERT_NE(zoomPage(), nullptr);
    const QImage zoom = takePicture(*root, QStringLiteral("comp_paper_zoom_") + mode(dark));
    EXPECT_TRUE(showsColour(zoom, PaperZoomPage::kBackground, {}, 1));
    click(zoomPage()->backButton());

    // The height drops below 600 while the card stays open, so the zoom page opened next has to
    // turn the sheet.
    scope->resize(QSize(820, 560));
    settle();
    click(shown->view()->cardButton());
    ASSERT_NE(zoomPage(), nullptr);
    takePicture(*root, QStringLiteral("comp_paper_zoom_turned_") + mode(dark));
}

TEST_P(CompPaperPictureTest, theCardToCopyFromWithTwentyThreeBoulders)
{
    const bool dark = GetParam();
    // Adds b12 to b22 to reach 23. This has to happen before open() cuts its range from the list.
    // Names are left out because the column numbers come from the order.
    for (int i = 12; i < 23; ++i) {
        seedBoulder(QStringLiteral("c1"), QStringLiteral("b%1").arg(i), i);
        CompetitionBoulder boulder;
        boulder.id = QStringLiteral("b%1").arg(i);
        boulder.order = i;
        boulders.push_back(boulder);
    }
    score(QStringLiteral("b0"), 0, 1, 1);
    score(QStringLiteral("b21"), 6, 2, 7);
    showWindow(dark, QSize(700, 900));
    CompPaperScreen* shown = open(false, 23);
    ASSERT_NE(shown, nullptr);
    // Ten columns at most to a block: 10 + 10 + 3 boulders. The result on b21 falls in the last,
    // short block.
    EXPECT_EQ(shown->view()->card()->sheetLayout().tableLayout.blocks.size(), 3u);
    takePicture(*root, QStringLiteral("comp_paper_card_copy_") + mode(dark));
}

INSTANTIATE_TEST_SUITE_P(Modes, CompPaperPictureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
