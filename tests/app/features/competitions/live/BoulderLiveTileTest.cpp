// The live tile driven by synthetic clicks and keys on the manual clock: the tap filter, each
// control's result and when it is offered, the top's confirmation (its title, the attempt, a
// confirmation that arrives after the tile lost its right to score), the host's stale and removed
// results, a failing hand-over, and pictures of the tile in its states in light and dark.
#include "core/widgets/StyledText.h"
#include "features/competitions/domain/LiveActions.h"
#include "features/competitions/presentation/live/TopConfirmDialog.h"
#include "platform/async/Completer.h"
#include "tests/app/features/competitions/live/LiveTileFixture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;

// Finds the named text anywhere below the tile, hidden or not. A child that does not exist reads
// as "<missing>", so a renamed widget shows up as a readable mismatch in the comparison and not as
// a crash on a null pointer.
QString textOf(BoulderLiveTile* tile, const char* name)
{
    auto* text = tile->findChild<StyledText*>(QString::fromLatin1(name));
    return text ? text->text() : QStringLiteral("<missing>");
}

// Checks the tap filter with exact times on the manual clock. A dropped tap must leave no trace at
// all: no count, no handed-over result and no haptic.
TEST_F(LiveTileTest, aDoubleTapOnPlusWithin110MsCountsOnceAndTwoTaps150MsApartCountTwice)
{
    BoulderLiveTile* tile = showTile({.boulder = liveTileBoulder()});
    click(tile, "comp_tile_plus");
    clock.advance(milliseconds(60));
    click(tile, "comp_tile_plus");
    // The second click came 60 ms after the first, inside the filter's window, so the count stands
    // at one and a single result was handed over.
    EXPECT_EQ(tile->base().failedAttempts, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].boulderId, QStringLiteral("b1"));
    EXPECT_EQ(received[0].climberUid, QStringLiteral("climber"));
    EXPECT_EQ(received[0].competitionId, QStringLiteral("c1"));
    // The clock has moved 60 ms since the accepted click, so a stamp of now minus 60 ms proves
    // that the result carries the first tap's time and that the dropped tap did not stamp it
    // again.
    EXPECT_EQ(received[0].updatedAt, clock.now().addMSecs(-60));
    later(milliseconds(150));
    click(tile, "comp_tile_plus");
    EXPECT_EQ(tile->base().failedAttempts, 2);
    EXPECT_EQ(received.size(), 2u);
    // Three clicks so far but two haptics: the dropped one was silent too.
    EXPECT_EQ(haptics.size(), 2u);
    EXPECT_EQ(textOf(tile, "comp_tile_failed"), QStringLiteral("2"));
    EXPECT_EQ(textOf(tile, "comp_tile_hint"), QStringLiteral("The next attempt will be no. 3."));
    // After the clock went back, a tap is accepted.
    clock.setNow(clock.now().addSecs(-30));
    // The time since the last tap is now about minus 30 seconds. A filter that merely asked
    // whether less than its window had passed would drop every tap until the clock caught up
    // again.
    click(tile, "comp_tile_plus");
    EXPECT_EQ(tile->base().failedAttempts, 3);
}

// Follows the failed count and the zone attempt against each other. The rule is that the failed
// count may not fall below the attempt on which the zone was reached, or the zone would sit on an
// attempt that no longer exists.
TEST_F(LiveTileTest, theZoneOnAttemptThreeLocksMinusUntilAFourthFailedAttempt)
{
    // The result's arguments are the failed attempts, the zone count, the top count, the zone's
    // attempt and the top's attempt, then the time stamp. This one is two failed attempts and
    // nothing reached, dated five seconds back so that the taps below are newer than it.
    BoulderLiveTile* tile = showTile({.boulder = liveTileBoulder(),
                                      .attempt = liveTileResult(2, 0, 0, {}, {}, clock.now().addSecs(-5))});
    EXPECT_EQ(textOf(tile, "comp_tile_zone_hint"),
              QStringLiteral("Counts as failed attempt no. 3, and the zone is recorded on attempt 3."));
    click(tile, "comp_tile_zone");
    // Reaching the zone without a top uses up an attempt: two failed attempts become three, and
    // the zone is noted on that third one.
    EXPECT_EQ(tile->base().failedAttempts, 3);
    EXPECT_EQ(LiveActions::zoneAt(tile->base()), 3);
    EXPECT_EQ(tile->status(), CompBoulderStatus::zone);
    // Three failed attempts with the zone on the third: taking one away would leave two, so minus
    // is locked and the hint names the way out.
    EXPECT_FALSE(button(tile, "comp_tile_minus")->active());
    EXPECT_FALSE(button(tile, "comp_tile_zone")->isVisible());
    EXPECT_TRUE(button(tile, "comp_tile_zone_undo")->isVisible());
    EXPECT_EQ(textOf(tile, "comp_tile_hint"), QStringLiteral("To remove attempts, undo the zone first."));
    EXPECT_EQ(textOf(tile, "comp_tile_zone_text"), QStringLiteral("Zone on attempt 3"));
    // Moves the clock past the tap filter. Without it the click on minus would be dropped as a
    // double tap, and the unchanged count would say nothing about the lock.
    later();
    click(tile, "comp_tile_minus");
    EXPECT_EQ(tile->base().failedAttempts, 3);  // not offered: nothing changes
    later();
    click(tile, "comp_tile_plus");
    later();
    // With four failed attempts one can go, since the remaining three still cover the zone's
    // attempt.
    EXPECT_TRUE(button(tile, "comp_tile_minus")->active());
    click(tile, "comp_tile_minus");
    EXPECT_EQ(tile->base().failedAttempts, 3);
    later();
    click(tile, "comp_tile_zone_undo");
    // Undoing the zone clears its attempt but leaves the three failed attempts, which is why the
    // status falls back to tried and not to none.
    EXPECT_FALSE(LiveActions::zoneAt(tile->base()).has_value());
    EXPECT_EQ(tile->status(), CompBoulderStatus::tried);
}

// Runs the same question twice, first dismissed and then confirmed, and then takes the top back.
// The tile may record a top after a yes and must leave its result alone after a no.
TEST_F(LiveTileTest, confirmingATopAfterTwoFailuresRecordsTopAndZoneOnAttemptThree)
{
    std::vector<QString> asked;
    BoulderLiveTileOptions options{.boulder = liveTileBoulder(),
                                   .attempt = liveTileResult(2, 0, 0, {}, {}, clock.now().addSecs(-5))};
    // The stub below captures this by reference, so setting it to true later changes the reply of
    // the callback the tile already holds.
    bool answer = false;
    options.confirmTop = [&](QWidget*, QString title, QString text, QString confirm) -> QCoro::Task<bool> {
        // Title, text and button label are joined with a bar so that one comparison covers the
        // whole question.
        asked.push_back(title + QLatin1Char('|') + text + QLatin1Char('|') + confirm);
        co_return answer;
    };
    BoulderLiveTile* tile = showTile(std::move(options));
    // The zone has not been reached yet, so topping would record both, and the button says so.
    EXPECT_EQ(button(tile, "comp_tile_top")->label(), QStringLiteral("Top and zone"));
    click(tile, "comp_tile_top");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("Confirm top and zone|Did you really top this boulder?\n\n"
                                       "Zone and top will both be recorded on attempt 3.|Confirm top and zone"));
    // Dismissed: nothing recorded.
    EXPECT_EQ(tile->base().tops, 0);
    EXPECT_TRUE(received.empty());
    later();
    answer = true;
    click(tile, "comp_tile_top");
    // Lets the coroutine that waits for the answer run to its end before its outcome is read.
    settle();
    EXPECT_FALSE(tile->confirming());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].tops, 1);
    // The top falls on the attempt after the failed ones, 2 + 1 = 3. The zone was still open, so
    // it is recorded on the same attempt.
    EXPECT_EQ(received[0].attemptsToTop, 3);
    EXPECT_EQ(received[0].attemptsToZone, 3);
    // The two failed attempts make this a top; without them the same tap would give a flash, as
    // the next test shows.
    EXPECT_EQ(tile->status(), CompBoulderStatus::top);
    EXPECT_EQ(textOf(tile, "comp_tile_top_text"), QStringLiteral("Topped · attempt 3"));
    EXPECT_EQ(textOf(tile, "comp_tile_summary"),
              QStringLiteral("You sent the route after 2 failed attempts (1 successful attempt), reaching the zone on attempt 3."));
    EXPECT_EQ(button(tile, "comp_tile_top")->label(), QStringLiteral("Undo top"));
    // A topped boulder takes no more failed attempts until the top is undone through the button
    // that recorded it.
    EXPECT_FALSE(button(tile, "comp_tile_plus")->active());
    later();
    click(tile, "comp_tile_top");
    EXPECT_EQ(tile->base().tops, 0);
    // Undoing is a change like the others and is handed over as a second result, so the host hears
    // of it as well.
    EXPECT_EQ(received.size(), 2u);
}

// Drives the tile by keys alone. The failed attempt added at the start is removed again, because
// the top at the end counts as a flash with no failures left.
TEST_F(LiveTileTest, aTopWithoutFailuresIsAFlashAndTheKeyboardRunsEveryControl)
{
    BoulderLiveTileOptions options{.boulder = liveTileBoulder()};
    // Says yes at once, so the top key press below goes straight through to the recorded result.
    options.confirmTop = [](QWidget*, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
    BoulderLiveTile* tile = showTile(std::move(options));
    // Tab reaches the controls in order; Space and Enter run them.
    TileButton* plus = button(tile, "comp_tile_plus");
    plus->setFocus(Qt::TabFocusReason);
    QTest::keyClick(plus, Qt::Key_Space);
    settle();
    EXPECT_EQ(tile->base().failedAttempts, 1);
    later();
    TileButton* minus = button(tile, "comp_tile_minus");
    minus->setFocus(Qt::TabFocusReason);
    // Return here is the main key and Enter further down is the one on the number pad. Qt reports
    // them as two different keys, so a control has to handle both.
    QTest::keyClick(minus, Qt::Key_Return);
    settle();
    EXPECT_EQ(tile->base().failedAttempts, 0);
    later();
    QWidget* next = QApplication::focusWidget();
    // With no failed attempt left, minus is no longer on offer, yet it must keep the focus; losing
    // it would throw a keyboard user out of the tile.
    ASSERT_EQ(next, minus);
    QTest::keyClick(next, Qt::Key_Tab);
    // One Tab from minus lands on plus, which pins their order.
    EXPECT_EQ(QApplication::focusWidget(), plus);
    TileButton* top = button(tile, "comp_tile_top");
    top->setFocus(Qt::TabFocusReason);
    QTest::keyClick(top, Qt::Key_Enter);
    settle();
    EXPECT_EQ(tile->status(), CompBoulderStatus::flash);
    EXPECT_EQ(textOf(tile, "comp_tile_top_text"), QStringLiteral("I flashed it! · attempt 1"));
    // The tile's own result is fed to the summary's counting, so tile and summary are shown to
    // agree on what a flash is. Reading it needs a tile that holds a result, which the taps above
    // have seen to.
    EXPECT_EQ(CompStatusSummary::count({QStringLiteral("b1")}, {{QStringLiteral("b1"), *tile->local()}})
                  .at(CompBoulderStatus::flash),
              1);
}

// The right to score is lost while the question is still open. The tile therefore has to look at
// that right again after the answer arrives; a check made at the tap alone would let this top
// through.
TEST_F(LiveTileTest, aTopConfirmedAfterTheTileLostItsRightToScoreIsNotRecorded)
{
    // Holds the question open until the test completes it, which leaves room to change the tile in
    // between.
    Completer<bool> answer;
    BoulderLiveTileOptions options{.boulder = liveTileBoulder()};
    options.confirmTop = [&](QWidget*, QString, QString, QString) -> QCoro::Task<bool> {
        co_return co_await answer.future();
    };
    BoulderLiveTile* tile = showTile(std::move(options));
    click(tile, "comp_tile_top");
    EXPECT_TRUE(tile->confirming());
    later();
    click(tile, "comp_tile_top");  // a second dialog never opens
    // This has to come before the answer is completed, otherwise the tile would still be entitled
    // to record the top.
    tile->setScoringEnabled(false);
    answer.complete(true);
    // The answer passes from the stub's coroutine into the tile's waiting one, so the event loop
    // is run twice before the checks. Looking too early would find nothing recorded simply because
    // nothing had run yet.
    settle();
    settle();
    EXPECT_FALSE(tile->confirming());
    EXPECT_EQ(tile->base().tops, 0);
    EXPECT_TRUE(received.empty());
    // Not enabled: the tile is faded and ignores every tap.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(tile->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isEnabled());
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.58);
    later();
    click(tile, "comp_tile_plus");
    click(tile, "comp_tile_zone");
    // The tile was opened without a result and still has none, so neither the confirmed top nor
    // the two taps left anything behind.
    EXPECT_FALSE(tile->local().has_value());
    EXPECT_TRUE(button(tile, "comp_tile_plus")->active());  // still drawn active
    EXPECT_FALSE(button(tile, "comp_tile_zone")->active());
}

// The host's copy may lag behind a tap, so setAttempt compares time stamps before it replaces the
// tile's result. A missing result has no stamp, and is judged by whether the host had passed one
// before.
TEST_F(LiveTileTest, aStaleHostResultNeverUndoesATapAndANoneAfterAResultResets)
{
    // Dated ten seconds back, so the tap that follows is newer than this copy even when the host
    // passes it again.
    const BoulderAttempt fromServer = liveTileResult(1, 0, 0, {}, {}, clock.now().addSecs(-10));
    BoulderLiveTile* tile = showTile({.boulder = liveTileBoulder(), .attempt = fromServer});
    click(tile, "comp_tile_plus");
    EXPECT_EQ(tile->base().failedAttempts, 2);
    // The host passes its older copy (the engine has not seen the tap yet): the tap stays.
    tile->setAttempt(fromServer);
    EXPECT_EQ(tile->base().failedAttempts, 2);
    // A newer result from elsewhere wins.
    later();
    // Stamped after the tap, so its four failed attempts replace the tile's two.
    tile->setAttempt(liveTileResult(4, 0, 0, {}, {}, clock.now()));
    EXPECT_EQ(tile->base().failedAttempts, 4);
    EXPECT_EQ(textOf(tile, "comp_tile_failed"), QStringLiteral("4"));
    // Removed on the server: an untried boulder again.
    tile->setAttempt(std::nullopt);
    // The host had passed a result before, so none now means it was removed, and the tile drops
    // its own newer count with it.
    EXPECT_FALSE(tile->local().has_value());
    EXPECT_EQ(tile->status(), CompBoulderStatus::none);
    EXPECT_EQ(textOf(tile, "comp_tile_failed"), QStringLiteral("0"));
}

// A result the host fails to take must stay on the tile, since the climber has already seen it
// counted.
TEST_F(LiveTileTest, aFailingHandOverKeepsTheNewResult)
{
    BoulderLiveTileOptions options{.boulder = liveTileBoulder()};
    int calls = 0;
    options.onChanged = [&](BoulderAttempt) -> QCoro::Task<> {
        ++calls;
        throw std::runtime_error("refused");
        // Not reached, but needed: it makes the lambda a coroutine. The exception then ends up in
        // the returned task and surfaces where that is awaited, rather than flying straight out of
        // the call.
        co_return;
    };
    BoulderLiveTile* tile = showTile(std::move(options));
    click(tile, "comp_tile_plus");
    settle();
    // One call for one tap: the failure is not answered by handing over again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tile->base().failedAttempts, 1);
}

// Switches the texts over on a living tile, so the flags must take effect both when it is built
// and when setFlags replaces them.
TEST_F(LiveTileTest, authorsRulesTagsAndDescriptionFollowTheSwitches)
{
    CompetitionBoulder boulder = liveTileBoulder();
    // Both spellings capitalise to the same name, so the authors' line shows it once.
    boulder.coAuthorNames = {QStringLiteral("eva"), QStringLiteral("EVA")};
    boulder.noMatching = true;
    boulder.campus = true;
    boulder.tags = {QStringLiteral("crimp")};
    boulder.description = QStringLiteral("Start low, finish on the big jug.");
    BoulderLiveTileOptions options{.flags = {.competitionCreatorName = QStringLiteral("olga"), .showGrades = true,
                                             .showDescription = false, .showTags = false, .showAuthors = true},
                                   .boulder = boulder};
    BoulderLiveTile* tile = showTile(std::move(options));
    // The first name comes from the flags: the competition's creator stands in when the boulder
    // names none.
    EXPECT_EQ(textOf(tile, "comp_tile_authors"), QStringLiteral("Olga and Eva"));
    EXPECT_FALSE(tile->findChild<QWidget*>(QStringLiteral("comp_tile_description"))->isVisible());
    QWidget* rules = tile->findChild<QWidget*>(QStringLiteral("comp_tile_rules"));
    ASSERT_NE(rules, nullptr);
    // The two rules set above do not count here, so the labels found in this row are the tags.
    EXPECT_EQ(rules->findChildren<QLabel*>().size(), 0);  // no tags while they are switched off
    tile->setFlags({.competitionId = QStringLiteral("c1"), .climberUid = QStringLiteral("climber"),
                    .climberName = QStringLiteral("Cyril"), .competitionCreatorName = QStringLiteral("olga"),
                    .showGrades = true, .showDescription = true, .showTags = true, .showAuthors = false});
    settle();
    EXPECT_FALSE(tile->findChild<QWidget*>(QStringLiteral("comp_tile_authors"))->isVisible());
    EXPECT_EQ(textOf(tile, "comp_tile_description"), QStringLiteral("Start low, finish on the big jug."));
    // Looked up again instead of reusing the old pointer, which would dangle if the tile had
    // rebuilt the row for the new flags.
    rules = tile->findChild<QWidget*>(QStringLiteral("comp_tile_rules"));
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->findChildren<QLabel*>().size(), 1);
}

// Adds the theme as a parameter to the tile's fixture, so each test below runs once in light and
// once in dark.
class LiveTilePictures : public LiveTileTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(LiveTilePictures, eachStateOfTheTile)
{
    const bool dark = GetParam() == ThemeMode::dark;
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    struct State {
        const char* name;
        std::optional<BoulderAttempt> result;
        bool enabled;
        bool highlighted;
    };
    const QDateTime at = clock.now().addSecs(-5);
    // The top and flash rows differ in the failed count: 2 failures put zone and top on attempt 3,
    // while 0 put both on attempt 1.
    const State states[] = {
        {"none", std::nullopt, true, false},
        {"highlighted", std::nullopt, true, true},
        {"tried", liveTileResult(2, 0, 0, {}, {}, at), true, false},
        {"zone", liveTileResult(3, 1, 0, 3, {}, at), true, false},
        {"top", liveTileResult(2, 1, 1, 3, 3, at), true, false},
        {"flash", liveTileResult(0, 1, 1, 1, 1, at), true, false},
        {"disabled", liveTileResult(2, 0, 0, {}, {}, at), false, false},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        // The boulder is filled with rules, tags, a description and two authors, so the pictures
        // show the tile at its fullest and differ by state alone.
        CompetitionBoulder boulder = liveTileBoulder();
        boulder.noMatching = true;
        boulder.allFeet = true;
        boulder.tags = {QStringLiteral("crimp"), QStringLiteral("dynamic")};
        boulder.description = QStringLiteral("Start sitting, both hands on the low edge.");
        boulder.creatorName = QStringLiteral("olga");
        boulder.coAuthorNames = {QStringLiteral("jan")};
        BoulderLiveTile* tile = showTile({.flags = {.showGrades = true, .showDescription = true, .showTags = true,
                                                    .showAuthors = true},
                                          .boulder = boulder,
                                          .attempt = s.result,
                                          .enabled = s.enabled,
                                          .highlighted = s.highlighted},
                                         GetParam());
        const QImage picture =
            takePicture(*page, QStringLiteral("comp_live_tile_%1_%2").arg(QString::fromLatin1(s.name), mode),
                        placeOf(tile, page.get()));
        EXPECT_FALSE(picture.isNull());
        // Without a result there is no status colour to look for, and on a disabled tile the fade
        // mixes the fill with the background, so an exact colour would not be found.
        if (s.result && s.enabled) {
            // The badge carries the status fill.
            const CompBoulderStatus status = compStatusOf(s.result);
            // The search is limited to the top left corner, where the badge sits. The same colour
            // on a button further down must not satisfy the check.
            EXPECT_TRUE(showsColour(picture, CompBoulderStatusLook::fill(status, tile), QRect(0, 0, 70, 70), 6));
        }
    }
}

// Draws the confirmation on a plain page, without a tile or a route, with the same texts the tile
// puts together for a top on attempt 3.
TEST_P(LiveTilePictures, theTopQuestion)
{
    const QString mode = GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    page = std::make_unique<BackgroundPage>();
    (new ThemeHost(page.get(), false))->setMode(GetParam());
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(20, 20, 20, 20);
    QWidget* dialog = buildTopConfirmDialog(english->compConfirmTopAndZone(),
                                            english->compConfirmTopMessage() + QStringLiteral("\n\n") +
                                                english->compConfirmTopAndZoneAt(3),
                                            english->compConfirmTopAndZone());
    column->addWidget(dialog);
    // Takes up the spare height, so the dialog keeps its natural size at the top of the page.
    column->addStretch(1);
    page->resize(440, 320);
    page->show();
    settle();
    const QImage picture = takePicture(*page, QStringLiteral("comp_live_tile_top_question_") + mode);
    // The confirm button has this green in both themes. The search covers the button's own
    // rectangle, so green elsewhere in the dialog does not count.
    EXPECT_TRUE(showsColour(picture, QColor(0x04, 0x78, 0x57), placeOf(dialog->findChild<QWidget*>(QStringLiteral("compTopConfirmYes")), page.get()), 4));
}

// The lambda supplies the readable ending of the test names, dark or light, in place of a running
// number.
INSTANTIATE_TEST_SUITE_P(Modes, LiveTilePictures, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

class CompStatusSummaryPictures : public LiveTileTest, public ::testing::WithParamInterface<ThemeMode> {};

// Four boulders are counted: a is a flash, b a top, c tried, and d has no result and so counts as
// not started. None of them stops at the zone.
TEST_P(CompStatusSummaryPictures, showsTheFiveCountsInOrderWithTheirLabels)
{
    const QString mode = GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    page = std::make_unique<BackgroundPage>();
    (new ThemeHost(page.get(), false))->setMode(GetParam());
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(12, 12, 12, 12);
    const QDateTime at = clock.now();
    QHash<QString, BoulderAttempt> results;
    results.insert(QStringLiteral("a"), liveTileResult(0, 1, 1, 1, 1, at));
    results.insert(QStringLiteral("b"), liveTileResult(2, 1, 1, 3, 3, at));
    results.insert(QStringLiteral("c"), liveTileResult(2, 0, 0, {}, {}, at));
    auto* summary = new CompStatusSummary(
        CompStatusSummary::count({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
                                 results),
        page.get());
    column->addWidget(summary);
    column->addStretch(1);
    page->resize(420, 120);
    page->show();
    settle();
    const QImage picture = takePicture(*page, QStringLiteral("comp_status_summary_") + mode, placeOf(summary, page.get()));
    QStringList names;
    // Qt returns children in the order of the widget tree, so comparing the whole list checks the
    // order of the counts as well as their texts. Widgets without an accessible name are mere
    // parts and are left out.
    for (QWidget* count : summary->findChildren<QWidget*>())
        if (!count->accessibleName().isEmpty()) names << count->accessibleName();
    // A status nobody has is still shown, here as "0 Zone", so the row keeps its five places.
    EXPECT_EQ(names, (QStringList{QStringLiteral("1 Not started"), QStringLiteral("1 Tried"), QStringLiteral("0 Zone"),
                                  QStringLiteral("1 Top"), QStringLiteral("1 I flashed it!")}));
    EXPECT_TRUE(showsColour(picture, CompBoulderStatusLook::fill(CompBoulderStatus::flash, summary), {}, 6));
}

INSTANTIATE_TEST_SUITE_P(Modes, CompStatusSummaryPictures, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
