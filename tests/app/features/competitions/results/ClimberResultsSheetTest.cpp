// The organiser's sheet of one climber's results, opened on the root navigator of a routed English
// window of a signed-in session on the embedded backend with the app's rules, a real preferences
// file and the manual clock: the header and totals, the category chips, the lock (and a refused
// lock's note), the row controls as a table of cases against what the server stores, the written
// result's stamp on the server-corrected clock, corrections kept while offline shown pending and
// then committed, a kept correction older than the stored result left alone, the keyboard, the
// loading, empty and error states; pictures in both looks.
#include "core/utils/ServerClock.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/SheetDragHandle.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/results/ClimberResultParts.h"
#include "features/competitions/presentation/results/ClimberResultRow.h"
#include "features/competitions/presentation/results/ClimberResultsHeader.h"
#include "features/competitions/presentation/results/ClimberResultsSheet.h"
#include "features/competitions/presentation/results/HostWriteProviders.h"
#include "features/competitions/presentation/screens/CompDetailRankingActions.h"
#include "platform/preferences/PreferencesProvider.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>

#include <cmath>

namespace vrex::testing {
namespace {

using Page = AsyncPageStack::Page;

// The uid under which the climber's scorecard and entrant are stored, and the default climber of
// open(), storedCard() and storedResult().
const QString kCyril = QStringLiteral("cyril");

// A stored result in the scorecard's own short keys; none for a boulder without one.
struct StoredResult {
    // Attempts that did not end in a top. A topped boulder therefore counts one more: 2 failed and
    // a top show as 3 attempts, while 4 failed without a top show as 4.
    std::int64_t failed = 0;
    std::int64_t zone = 0;
    std::int64_t top = 0;
    // Left unset when the boulder is not topped; matches() then expects the stored result to have
    // no such number, which is different from a stored 0.
    std::optional<std::int64_t> toTop;
    std::optional<std::int64_t> toZone;
};

// A test first stores what the server holds, then calls open() for the sheet and loaded() to wait
// for its content, then acts through press() and reads the outcome back with storedCard() or
// storedResult(). Writes go through the running event loop, so an outcome is waited for with
// runUntil() and not read straight after a press.
class ClimberResultsSheetTest : public CompPanelTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the clock and the backend used below are set up by it.
        CompPanelTest::SetUp();
        ASSERT_TRUE(prefsFolder.isValid());
        ServerClock::stopFollowing();
        // The server clock is static state shared by the tests of the process. Observing the same
        // time for server and computer makes the correction zero, so a result's stamp equals the
        // manual clock unless a test sets another offset.
        ServerClock::observe(clock.now(), clock.now());
        store(QStringLiteral("plain"));
        store(QStringLiteral("cats"), [](CompetitionEntity& c) { c.useCategories = true; });
        // Both competitions get the boulders b1, b2 and b3 with the orders 0, 1 and 2; they differ
        // in whether categories are in use.
        for (const QString& comp : {QStringLiteral("plain"), QStringLiteral("cats")}) {
            for (int i = 0; i < 3; ++i) storeBoulder(comp, QStringLiteral("b%1").arg(i + 1), i);
        }
        // Opened once per test and handed to each window that open() builds, so the preferences
        // outlive a single window.
        prefs = preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("preferences.json")));
    }
    void TearDown() override
    {
        // Takes back an offset a test may have set, such as the 90 seconds of the server-corrected
        // clock test, before another test reads the shared clock.
        ServerClock::observe(clock.now(), clock.now());
        // The task showing the sheet is dropped before the base takes down what it runs on, the
        // same order open() follows.
        shown.reset();
        CompPanelTest::TearDown();
    }

    // The climber's scorecard as their device wrote it, with the given results.
    void storeCard(const QString& comp, const QString& uid, const QString& name,
                   const std::vector<std::pair<QString, StoredResult>>& results = {}, bool finished = false)
    {
        // The card is written straight to the backend's engine, not through the logging engine of
        // the window, so these writes neither appear in log->commits nor shift the index of a
        // commit that is to fail.
        Scorecard card;
        card.competitionId = comp;
        card.uid = uid;
        card.climberName = name;
        card.finished = finished;
        for (const auto& [boulder, stored] : results) {
            BoulderAttempt attempt;
            attempt.boulderId = boulder;
            attempt.failedAttempts = stored.failed;
            attempt.zoneAttempts = stored.zone;
            attempt.tops = stored.top;
            attempt.attemptsToTop = stored.toTop;
            attempt.attemptsToZone = stored.toZone;
            // Ten minutes in the past, so a correction stamped with the present clock is newer
            // than the stored result and is not passed over as outdated.
            attempt.updatedAt = clock.now().addSecs(-600);
            card.results.put(attempt);
        }
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        // Committed with the server's authority, so the rules do not stand in the way even for
        // another organiser's competition. The merge leaves results that are not named here in
        // place: storing b3 after b1 and b2 gives a card with three results.
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::set(QStringLiteral("competitions/%1/scorecards/%2").arg(comp, uid),
                                   card.toFirestoreChanges(nullptr, true), firestore::SetOptions::merge())},
            firestore::embedded::Auth::server());
    }

    // The session's window with the sheet opened on it for the climber.
    ClimberResultsSheet* open(const QString& comp, const QString& uid = kCyril, ThemeMode mode = ThemeMode::light,
                              QSize size = QSize(480, 800))
    {
        // A test may open several sheets in turn. The old task goes first, then its window, and
        // settle() lets pending work run out before the next window is built. Sheet and row
        // pointers from an earlier call are dangling from here on.
        shown.reset();
        window.reset();
        settle();
        // Wraps the backend's engine to record the commits of this window, and can make a chosen
        // one fail. It is new for each call, so take counts and indexes from the log after
        // opening.
        log = std::make_shared<CommitLogEngine>(backend->firestoreEngine().shared_from_this());
        std::vector<providers::Override> overrides;
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        // The repository is built on the logging engine, which is what lets the tests count the
        // sheet's writes or hold one back.
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(firestore::Firestore(log), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(size);
        // English is provided on the window before the sheet opens, because the tests compare its
        // texts with the English ones.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
        // The task ends when the sheet is closed, so it is kept in the fixture while the sheet is
        // open; tests that close the sheet check this with shown->finish().
        shown.emplace(showClimberResultsSheet(window->window(), uid, comp));
        settle();
        // Null when no such sheet is on top. The sheet may still be loading here, so tests that
        // need rows or the header go through loaded() first.
        return window->top<ClimberResultsSheet>();
    }
    // Waits for the sheet to show the climber's content.
    bool loaded(ClimberResultsSheet* sheet)
    {
        // A null sheet gives false instead of a crash, so ASSERT_TRUE(loaded(sheet)) covers both a
        // sheet that did not open and one that did not get to its content.
        return sheet && runUntil([sheet] { return sheet->pages()->page() == Page::content; });
    }
    // Read from the current window's container, so it is the instance the open sheet works with;
    // call it only after open().
    std::shared_ptr<HostWriteBackups> writes() { return window->container().read(hostWriteBackupsProvider); }

    // Past the window's double-tap guard, as a person reading the sheet is.
    void press(QWidget* target)
    {
        // Each press moves the manual clock on by two seconds. A test that compares a stamp must
        // therefore read the clock after the press, not before.
        clock.advance(std::chrono::milliseconds(2000));
        settle();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }

    std::optional<ValueMap> storedCard(const QString& comp, const QString& uid = kCyril)
    {
        return stored(QStringLiteral("competitions/%1/scorecards/%2").arg(comp, uid));
    }
    // Gives nothing when the card, its results map or the boulder's entry is missing, so a removed
    // result and one never written look the same. The pointers lead into the local card, which is
    // why the result is returned as a copy.
    std::optional<ValueMap> storedResult(const QString& comp, const QString& boulder, const QString& uid = kCyril)
    {
        const std::optional<ValueMap> card = storedCard(comp, uid);
        const ValueMap* results = card ? card->value(QStringLiteral("results")).getIf<ValueMap>() : nullptr;
        const ValueMap* result = results ? results->value(boulder).getIf<ValueMap>() : nullptr;
        if (!result) return std::nullopt;
        return *result;
    }
    // Compares the five numbers and leaves the stamp "u" out, since it differs from run to run of
    // a case. A key that is absent or not an integer reads as unset: {.failed = 3} needs f=3, z=0
    // and t=0 stored, and no "at" or "az".
    static bool matches(const ValueMap& result, const StoredResult& expected)
    {
        const auto optional = [&result](const char* key) -> std::optional<std::int64_t> {
            const Value value = result.value(QString::fromLatin1(key));
            if (const auto* number = value.getIf<std::int64_t>()) return *number;
            return std::nullopt;
        };
        return optional("f") == expected.failed && optional("z") == expected.zone && optional("t") == expected.top &&
               optional("at") == expected.toTop && optional("az") == expected.toZone;
    }
    // Text for failure messages; a value that is not an integer appears as "?".
    static std::string describe(const std::optional<ValueMap>& result)
    {
        if (!result) return "no result";
        std::string out;
        for (const auto& [key, value] : *result) {
            const auto* number = value.getIf<std::int64_t>();
            out += key.toStdString() + "=" + (number ? std::to_string(*number) : std::string("?")) + " ";
        }
        return out;
    }

    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    std::shared_ptr<CommitLogEngine> log;
    // Empty until open() is called; must be released before the window it shows the sheet on.
    std::optional<StartedTask<void>> shown;
};

TEST_F(ClimberResultsSheetTest, opensAtItsShareWithTheNameTotalsAndOneRowPerBoulderInOrder)
{
    // The results are given with b2 before b1, so the row order checked below has to come from the
    // boulders and not from the card.
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril Novák"),
              {{QStringLiteral("b2"), {.failed = 2, .zone = 1, .top = 1, .toTop = 3, .toZone = 2}},
               {QStringLiteral("b1"), {.failed = 4, .zone = 1, .top = 0, .toZone = 4}}});
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    EXPECT_DOUBLE_EQ(sheet->heightShare(), 0.85);
    // 85 % of 800 is 680 pixels. The share is rounded down, and the same floating-point product is
    // used here so that both sides round alike.
    EXPECT_EQ(sheet->height(), static_cast<int>(std::floor(800 * 0.85)));
    // The last pixel row of a window 800 high is 799, so the sheet sits flush with the lower edge.
    EXPECT_EQ(placeOf(sheet, window->window()).bottom(), 799);
    ASSERT_NE(sheet->dragHandle(), nullptr);
    // Dragged only between 40 % and 95 % of the window.
    sheet->setHeightShare(0.2);
    EXPECT_DOUBLE_EQ(sheet->heightShare(), 0.4);
    sheet->setHeightShare(1.0);
    EXPECT_DOUBLE_EQ(sheet->heightShare(), 0.95);
    settle();
    EXPECT_EQ(sheet->height(), static_cast<int>(std::floor(800 * 0.95)));
    // Back to the opening share after the drag checks, so the rest is checked on the sheet as it
    // opens.
    sheet->setHeightShare(0.85);
    settle();
    EXPECT_EQ(sheet->header()->nameText()->text(), QStringLiteral("Cyril Novák"));
    // One top in 3, two zones in 4 and 2.
    EXPECT_EQ(sheet->header()->totalsText()->text(), QStringLiteral("1 T · 2 Z · 3 / 6"));
    EXPECT_FALSE(sheet->header()->categoryRow()->isVisible());
    EXPECT_FALSE(sheet->header()->lockSwitch()->value());
    EXPECT_EQ(sheet->header()->lockSwitch()->accessibleName(), english->compLockClimber());

    ASSERT_EQ(sheet->rows().size(), 3u);
    // Name, attempts, zone, top and whether minus can be tapped. B1 has 4 failed attempts and no
    // top, so 4; B2 has 2 failed and the topping one, so 3; B3 has no result, so 0 and nothing for
    // minus to take away.
    const std::vector<std::tuple<QString, QString, bool, bool, bool>> rows{
        {QStringLiteral("B1"), QStringLiteral("4"), true, false, true},
        {QStringLiteral("B2"), QStringLiteral("3"), true, true, true},
        {QStringLiteral("B3"), QStringLiteral("0"), false, false, false}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [name, attempts, zone, top, minus] = rows[i];
        ClimberResultRow* row = sheet->rows()[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(row->nameText()->text(), name);
        EXPECT_EQ(row->attemptsText()->text(), attempts);
        EXPECT_EQ(row->zoneChip()->isSelected(), zone);
        EXPECT_EQ(row->topChip()->isSelected(), top);
        EXPECT_EQ(row->minusButton()->hasOnTap(), minus);
        EXPECT_TRUE(row->plusButton()->hasOnTap());
        EXPECT_EQ(row->zoneChip()->label(), english->compRankZones());
        EXPECT_EQ(row->topChip()->label(), english->compRankTops());
        EXPECT_FALSE(row->pendingMark()->isVisible());
        EXPECT_EQ(row->findChild<StyledText*>(QStringLiteral("climberResultTries"))->text(), english->compResultTries());
    }
    // The tooltip is the typographic minus sign U+2212, not the hyphen of the keyboard; a
    // comparison with "-" would fail.
    EXPECT_EQ(sheet->rows()[0]->minusButton()->toolTip(), QStringLiteral("\u2212"));
    EXPECT_EQ(sheet->rows()[0]->plusButton()->toolTip(), QStringLiteral("+"));
    EXPECT_FALSE(sheet->emptyText()->isVisible());

    // A change on the climber's device shows up by itself.
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril Novák"),
              {{QStringLiteral("b3"), {.failed = 0, .zone = 1, .top = 1, .toTop = 1, .toZone = 1}}});
    EXPECT_TRUE(runUntil([sheet] { return sheet->rows()[2]->topChip()->isSelected(); }));
    // The merge kept b1 and b2, so b3 adds one top and one zone, each on the first attempt: tops 1
    // + 1, zones 2 + 1, attempts to top 3 + 1 and attempts to zone 6 + 1.
    EXPECT_EQ(sheet->header()->totalsText()->text(), QStringLiteral("2 T · 3 Z · 4 / 7"));
}

TEST_F(ClimberResultsSheetTest, categoryChipsShowTheClimbersCategoryAndEveryTapWritesIt)
{
    storeCard(QStringLiteral("cats"), kCyril, QStringLiteral("Cyril"));
    // The category lives in the entrant's document, apart from the scorecard, so it can arrive
    // after the sheet already shows its content; the selected chip is waited for below.
    seed(QStringLiteral("competitions/cats/entrants/") + kCyril, ValueMap{{"uid", kCyril}, {"category", "f"}});
    ClimberResultsSheet* sheet = open(QStringLiteral("cats"));
    ASSERT_TRUE(loaded(sheet));
    ClimberResultsHeader* header = sheet->header();
    ASSERT_TRUE(header->categoryRow()->isVisible());
    SegmentedControl* chips = header->categoryChips();
    ASSERT_EQ(chips->count(), 2);
    EXPECT_EQ(chips->segment(0)->objectName(), QStringLiteral("comp-climber-category-m"));
    EXPECT_EQ(chips->segment(1)->objectName(), QStringLiteral("comp-climber-category-f"));
    EXPECT_EQ(chips->segment(0)->label(), english->compCategoryMen());
    EXPECT_EQ(chips->segment(1)->label(), english->compCategoryWomen());
    EXPECT_TRUE(runUntil([chips] { return chips->selected() == std::optional<int>(1); }));

    press(chips->segment(0));
    // The server's copy is checked first and the chip after it, so a chip that merely changed its
    // look would not pass.
    EXPECT_TRUE(runUntil([this] {
        const auto entrant = stored(QStringLiteral("competitions/cats/entrants/") + kCyril);
        return entrant && entrant->value("category") == Value("m");
    }));
    EXPECT_TRUE(runUntil([chips] { return chips->selected() == std::optional<int>(0); }));
    // The second tap leaves the category at "m", so a changed stamp is the only sign in the
    // document that it was written again.
    const Value firstStamp = stored(QStringLiteral("competitions/cats/entrants/") + kCyril)->value("updatedAt");

    // The chosen chip writes again.
    press(chips->segment(0));
    EXPECT_TRUE(runUntil([&] {
        return stored(QStringLiteral("competitions/cats/entrants/") + kCyril)->value("updatedAt") != firstStamp;
    }));
    EXPECT_EQ(stored(QStringLiteral("competitions/cats/entrants/") + kCyril)->value("category"), Value("m"));
    EXPECT_EQ(noteText(), QString());
}

// One control on one boulder: the stored result before, how many taps, and the result after.
struct RowCase {
    const char* name;
    // Without a value the boulder gets no entry in the card, which is different from a result of
    // zeros.
    std::optional<StoredResult> before;
    ClimberResultControl control;
    int taps = 1;
    // Without a value the result must be gone from the card, not stored with zeros.
    std::optional<StoredResult> after;
};

TEST_F(ClimberResultsSheetTest, eachControlWritesTheResultItsRowAsksFor)
{
    using C = ClimberResultControl;
    // The count behind these cases is failed attempts plus one for a top. Zone and top keep an
    // existing count: 2 failed and a top are 3 attempts, so taking the top off gives 3 failed, and
    // putting it on after 3 failed gives 2 failed with the top on the 3rd. Plus after a flash
    // moves the top from attempt 1 to 2. Three taps on minus take 6 failed to 3, and the zone on
    // the 5th attempt stays at 5, then goes to 4 and 3.
    const std::vector<RowCase> cases{
        // A flash: no failed attempt, the top and the zone on the first.
        {"topWithoutResult", std::nullopt, C::Top, 1, StoredResult{.failed = 0, .zone = 1, .top = 1, .toTop = 1, .toZone = 1}},
        {"zoneWithoutResult", std::nullopt, C::Zone, 1, StoredResult{.failed = 1, .zone = 1, .top = 0, .toZone = 1}},
        {"plusWithoutResult", std::nullopt, C::Plus, 1, StoredResult{.failed = 1}},
        // Taking the zone away takes the top with it.
        {"zoneOffTopped", StoredResult{.failed = 2, .zone = 1, .top = 1, .toTop = 3, .toZone = 2}, C::Zone, 1,
         StoredResult{.failed = 3}},
        {"topOffKeepsTheZone", StoredResult{.failed = 2, .zone = 1, .top = 1, .toTop = 3, .toZone = 2}, C::Top, 1,
         StoredResult{.failed = 3, .zone = 1, .toZone = 2}},
        {"topOnAfterTries", StoredResult{.failed = 3, .zone = 1, .toZone = 2}, C::Top, 1,
         StoredResult{.failed = 2, .zone = 1, .top = 1, .toTop = 3, .toZone = 2}},
        {"minusFromOneRemoves", StoredResult{.failed = 0, .zone = 1, .top = 1, .toTop = 1, .toZone = 1}, C::Minus, 1,
         std::nullopt},
        {"plusAfterATop", StoredResult{.failed = 0, .zone = 1, .top = 1, .toTop = 1, .toZone = 1}, C::Plus, 1,
         StoredResult{.failed = 1, .zone = 1, .top = 1, .toTop = 2, .toZone = 1}},
        // Never above 999: the plus writes 999 again.
        {"plusAtTheLimit", StoredResult{.failed = 999}, C::Plus, 1, StoredResult{.failed = 999}},
        // The zone attempt follows the attempts down.
        {"zoneFollowsTheAttemptsDown", StoredResult{.failed = 6, .zone = 1, .toZone = 5}, C::Minus, 3,
         StoredResult{.failed = 3, .zone = 1, .toZone = 3}},
    };
    // One boulder per case in one competition.
    store(QStringLiteral("table"));
    // Holds only the cases that start with a result; the others must find no entry for their
    // boulder.
    std::vector<std::pair<QString, StoredResult>> before;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index padded to two digits, so t00, t01 and so on. The same expression is used in
        // the loop below to find a case's row, and the two must stay alike.
        const QString boulder = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        storeBoulder(QStringLiteral("table"), boulder, int(i));
        if (cases[i].before) before.emplace_back(boulder, *cases[i].before);
    }
    storeCard(QStringLiteral("table"), kCyril, QStringLiteral("Cyril"), before);
    // Larger than the default window, as the sheet holds a row for each case of the table.
    ClimberResultsSheet* sheet = open(QStringLiteral("table"), kCyril, ThemeMode::light, QSize(520, 1400));
    ASSERT_TRUE(loaded(sheet));
    ASSERT_EQ(sheet->rows().size(), cases.size());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RowCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString boulder = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        ClimberResultRow* row = sheet->rowOf(boulder);
        ASSERT_NE(row, nullptr);
        for (int tap = 0; tap < c.taps; ++tap) {
            // Taken before the tap, to tell below when the row has caught up with it.
            const std::int64_t attempts = row->values().attempts;
            // Buttons and chips are different widget classes, so the casts give the branches of
            // the conditional the common type QWidget*.
            QWidget* control = c.control == C::Minus  ? static_cast<QWidget*>(row->minusButton())
                               : c.control == C::Plus ? row->plusButton()
                               : c.control == C::Zone ? static_cast<QWidget*>(row->zoneChip())
                                                      : row->topChip();
            press(control);
            // Read after press(), which moved the clock on before clicking. The manual clock then
            // stands still, so this is exactly the millisecond the result was stamped with.
            const qint64 pressedAt = ServerClock::now().toMSecsSinceEpoch();
            // Each tap is written (stamped when it was made) before the next starts from it.
            ASSERT_TRUE(runUntil([&] {
                const std::optional<ValueMap> result = storedResult(QStringLiteral("table"), boulder);
                // A removed result leaves no stamp to wait for, so the last tap of such a case
                // waits for the entry to disappear. The other taps wait for their own stamp, which
                // also shows that plus at 999 wrote although the numbers stay the same.
                if (!c.after && tap == c.taps - 1) return !result.has_value();
                return result && result->value("u") == Value(pressedAt);
            })) << describe(storedResult(QStringLiteral("table"), boulder));
            // The next tap starts from the values the row shows, not from the server. Without
            // waiting for the row, two quick taps on minus could both start from 6 and end at 5.
            if (c.control == C::Minus && c.after) ASSERT_TRUE(runUntil([&] { return row->values().attempts == attempts - 1; }));
        }
        const std::optional<ValueMap> result = storedResult(QStringLiteral("table"), boulder);
        // Must stay an assertion, since the result is dereferenced on the next line.
        ASSERT_EQ(result.has_value(), c.after.has_value()) << describe(result);
        if (c.after) EXPECT_TRUE(matches(*result, *c.after)) << describe(result);
    }
    // These two fields belong to the card as a whole, not to a single result: a card the organiser
    // has corrected is marked manual and names who edited it.
    const ValueMap card = storedCard(QStringLiteral("table")).value();
    EXPECT_EQ(card.value("manual"), Value(true));
    EXPECT_EQ(card.value("editedBy"), Value(organizer));
    EXPECT_EQ(noteText(), QString());
}

TEST_F(ClimberResultsSheetTest, minusIsOffWithoutAnAttemptAndWritesNothing)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    ClimberResultRow* row = sheet->rowOf(QStringLiteral("b1"));
    EXPECT_FALSE(row->minusButton()->hasOnTap());
    // Counted just before the click. An unchanged count shows that no write was even attempted,
    // which the missing result alone would not prove.
    const std::size_t commits = log->commits.size();
    press(row->minusButton());
    settle();
    EXPECT_EQ(log->commits.size(), commits);
    EXPECT_FALSE(storedResult(QStringLiteral("plain"), QStringLiteral("b1")).has_value());
}

TEST_F(ClimberResultsSheetTest, aResultIsStampedWithTheServerCorrectedClock)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    // This computer's clock runs 90 s behind the server's.
    ServerClock::observe(clock.now().addSecs(90), clock.now());
    // The press moves the clock on by two seconds, while the observed difference of 90 seconds
    // stays. The expected stamp is therefore worked out afterwards, from the moved clock plus 90
    // seconds.
    press(sheet->rowOf(QStringLiteral("b2"))->topChip());
    const qint64 server = clock.now().addSecs(90).toMSecsSinceEpoch();
    ASSERT_TRUE(runUntil([this] { return storedResult(QStringLiteral("plain"), QStringLiteral("b2")).has_value(); }));
    EXPECT_EQ(storedResult(QStringLiteral("plain"), QStringLiteral("b2"))->value("u"), Value(server));
    // Rules out the computer's own time, which would be 90 seconds too early.
    EXPECT_NE(storedResult(QStringLiteral("plain"), QStringLiteral("b2"))->value("u"), Value(clock.now().toMSecsSinceEpoch()));
}

TEST_F(ClimberResultsSheetTest, theSwitchLocksAndUnlocksAndALockedScorecardStaysEditable)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    ToggleSwitch* lock = sheet->header()->lockSwitch();
    press(lock);
    // Checked before the server's copy is waited for: the switch shows the new value without a
    // further wait.
    EXPECT_TRUE(lock->value());
    EXPECT_TRUE(runUntil([this] { return storedCard(QStringLiteral("plain"))->value("finished") == Value(true); }));

    // The card is finished at this point, and the correction must still reach the server; the lock
    // does not bind the organiser's own controls.
    press(sheet->rowOf(QStringLiteral("b1"))->plusButton());
    EXPECT_TRUE(runUntil([this] { return storedResult(QStringLiteral("plain"), QStringLiteral("b1")).has_value(); }));

    press(lock);
    EXPECT_TRUE(runUntil([this] { return storedCard(QStringLiteral("plain"))->value("finished") == Value(false); }));
    EXPECT_FALSE(lock->value());
    EXPECT_FALSE(sheet->header()->lockPendingMark()->isVisible());
    EXPECT_EQ(noteText(), QString());
}

TEST_F(ClimberResultsSheetTest, aRefusedLockTellsWhyAndTheSwitchSnapsBack)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    // The competition passed to another organiser while the sheet was open: the rules refuse.
    CompetitionEntity theirs = CompetitionEntity::freshDraft(QStringLiteral("someone"), QStringLiteral("Sam"), clock.now());
    ValueMap data = theirs.toMap();
    data.insert(QStringLiteral("draft"), false);
    seed(QStringLiteral("competitions/plain"), data);
    settle();
    ToggleSwitch* lock = sheet->header()->lockSwitch();
    press(lock);
    ASSERT_TRUE(runUntil([this] { return !noteText().isEmpty(); }));
    EXPECT_EQ(noteText(), english->errorPermission());
    // Waited for, because the switch goes back when the refusal arrives and not at the click.
    EXPECT_TRUE(runUntil([lock] { return !lock->value(); }));
    EXPECT_FALSE(sheet->header()->lockPendingMark()->isVisible());
    EXPECT_EQ(storedCard(QStringLiteral("plain"))->value("finished"), Value(false));
    // A refused lock is dropped, unlike one made offline, which is kept to be sent later.
    EXPECT_FALSE(writes()->pendingLock(QStringLiteral("plain"), kCyril).has_value());

    // A refused correction is told too, and nothing stays pending.
    router::noteMessenger()->clear();
    settle();
    ClimberResultRow* row = sheet->rowOf(QStringLiteral("b1"));
    press(row->plusButton());
    ASSERT_TRUE(runUntil([this] { return !noteText().isEmpty(); }));
    EXPECT_EQ(noteText(), english->errorPermission());
    EXPECT_FALSE(row->pendingMark()->isVisible());
    EXPECT_FALSE(storedResult(QStringLiteral("plain"), QStringLiteral("b1")).has_value());
    EXPECT_TRUE(writes()->pendingBoulders(QStringLiteral("plain"), kCyril).isEmpty());
}

TEST_F(ClimberResultsSheetTest, theOrganisersRankingOpensTheSheetOfTheTappedClimber)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    // Opened here just to build the window and its container; the sheet is closed again so that
    // the one checked later must come from the ranking's action.
    open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(window->top<ClimberResultsSheet>()));
    window->router().rootNavigator().pop();
    // Popping the route has to end the task that showed the sheet.
    ASSERT_TRUE(shown->finish());
    // A plain widget inside the window takes the place of the ranking page, as the actions need a
    // widget from which to open the sheet.
    QWidget* page = window->place(new QWidget);
    compDetailRankingActions(page, QStringLiteral("plain")).openResults(kCyril);
    settle();
    ClimberResultsSheet* sheet = window->top<ClimberResultsSheet>();
    ASSERT_TRUE(loaded(sheet));
    EXPECT_EQ(sheet->header()->nameText()->text(), QStringLiteral("Cyril"));
}

TEST_F(ClimberResultsSheetTest, aCorrectionMadeOfflineShowsPendingUntilItIsCommitted)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    ClimberResultRow* row = sheet->rowOf(QStringLiteral("b1"));
    // Cut only after the content has loaded, so the sheet already has the card and boulders to
    // work on.
    setNetwork(false);
    press(row->topChip());
    press(sheet->header()->lockSwitch());
    // Shown at once from the device's copy, marked as not yet sent, and kept on disk.
    EXPECT_TRUE(runUntil([row] { return row->topChip()->isSelected() && row->pendingMark()->isVisible(); }));
    EXPECT_TRUE(sheet->header()->lockPendingMark()->isVisible());
    EXPECT_TRUE(sheet->header()->lockSwitch()->value());
    // The mark belongs to the corrected boulder, so b2 stays unmarked while b1 and the lock are
    // waiting.
    EXPECT_FALSE(sheet->rowOf(QStringLiteral("b2"))->pendingMark()->isVisible());
    EXPECT_EQ(row->pendingMark()->toolTip(), english->compSyncOffline());
    // Read from the server's side, which shows that the selected chip above comes from the local
    // copy alone.
    EXPECT_FALSE(storedResult(QStringLiteral("plain"), QStringLiteral("b1")).has_value());
    EXPECT_EQ(writes()->pendingBoulders(QStringLiteral("plain"), kCyril), QStringList{QStringLiteral("b1")});

    setNetwork(true);
    // Nothing is tapped after the connection returns: the kept top and lock are sent without the
    // organiser's doing, and both marks go out once they are committed.
    EXPECT_TRUE(runUntil([&] { return !row->pendingMark()->isVisible() && !sheet->header()->lockPendingMark()->isVisible(); }));
    EXPECT_TRUE(matches(storedResult(QStringLiteral("plain"), QStringLiteral("b1")).value(),
                        {.failed = 0, .zone = 1, .top = 1, .toTop = 1, .toZone = 1}));
    EXPECT_EQ(storedCard(QStringLiteral("plain"))->value("finished"), Value(true));
    EXPECT_TRUE(writes()->pendingBoulders(QStringLiteral("plain"), kCyril).isEmpty());
    EXPECT_EQ(noteText(), QString());
}

TEST_F(ClimberResultsSheetTest, aKeptCorrectionOlderThanTheStoredResultIsLeftAlone)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    ClimberResultRow* row = sheet->rowOf(QStringLiteral("b2"));
    // The write does not reach the backend, as without a connection: it is kept, not failed.
    log->failingCommit = log->commits.size();
    press(row->topChip());
    EXPECT_TRUE(runUntil([row] { return row->pendingMark()->isVisible(); }));
    EXPECT_EQ(noteText(), QString());

    // Meanwhile the climber's device logged three tries on it, later than the correction.
    clock.advance(std::chrono::minutes(1));
    const qint64 later = clock.now().toMSecsSinceEpoch();
    seed(QStringLiteral("competitions/plain/scorecards/") + kCyril,
         ValueMap{{"uid", kCyril}, {"competitionId", "plain"}, {"climberName", "Cyril"}, {"finished", false},
                  {"results", ValueMap{{"b2", ValueMap{{"f", 3}, {"z", 0}, {"t", 0}, {"u", later}}}}}});
    // The one kept correction counts as dealt with although the stored result is not replaced: it
    // is older than the stamp "later", so it is given up and its pending mark goes out.
    EXPECT_EQ(awaitTask(writes()->resendAll()), 1);
    EXPECT_TRUE(runUntil([row] { return !row->pendingMark()->isVisible(); }));
    EXPECT_TRUE(matches(storedResult(QStringLiteral("plain"), QStringLiteral("b2")).value(), {.failed = 3}));
    // The row follows the server again and shows 3 attempts without zone or top, not the top that
    // was tapped.
    EXPECT_TRUE(runUntil([row] { return row->values() == ClimberResultValues{3, false, false}; }));
}

TEST_F(ClimberResultsSheetTest, theKeyboardWorksTheButtonsAndEscapeCloses)
{
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril"));
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"));
    ASSERT_TRUE(loaded(sheet));
    // An open sheet takes the keyboard focus itself or gives it to something inside it; otherwise
    // Tab and Escape would go to the page behind.
    EXPECT_TRUE(runUntil([sheet] { return sheet->isAncestorOf(QApplication::focusWidget()) || sheet->hasFocus(); }));
    ClimberResultRow* row = sheet->rowOf(QStringLiteral("b1"));
    row->plusButton()->setFocus(Qt::TabFocusReason);
    // The key press does not go through press(), so the clock has to be moved past the double-tap
    // guard by hand, here and before Enter.
    clock.advance(std::chrono::milliseconds(2000));
    QTest::keyClick(row->plusButton(), Qt::Key_Space);
    EXPECT_TRUE(runUntil([this] { return storedResult(QStringLiteral("plain"), QStringLiteral("b1")).has_value(); }));
    // The zone is set from the values the row shows, so the row must have reached 1 attempt before
    // Enter. That gives one failed attempt with the zone on it; from an empty row the same numbers
    // would come out and hide a lost tap.
    EXPECT_TRUE(runUntil([row] { return row->values().attempts == 1; }));

    // Tab goes on to the zone chip, Enter sets the zone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row->zoneChip());
    clock.advance(std::chrono::milliseconds(2000));
    QTest::keyClick(row->zoneChip(), Qt::Key_Return);
    EXPECT_TRUE(runUntil([this] {
        const auto result = storedResult(QStringLiteral("plain"), QStringLiteral("b1"));
        return result && matches(*result, {.failed = 1, .zone = 1, .toZone = 1});
    }));
    // And on to the top chip after the zone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row->topChip());

    // Sent to the focused chip and not to the sheet, so the key has to find its way up from a
    // control inside it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(shown->finish());
    EXPECT_EQ(window->top<ClimberResultsSheet>(), nullptr);
}

TEST_F(ClimberResultsSheetTest, loadingWhileTheScorecardIsMissingEmptyWithoutBouldersAndTheErrorOfARefusedRead)
{
    // Nobody of that uid: the loader, and nothing else.
    ClimberResultsSheet* sheet = open(QStringLiteral("plain"), QStringLiteral("nobody"));
    // loaded() would not do here, as the page is not expected to reach the content.
    ASSERT_NE(sheet, nullptr);
    settle();
    // A scorecard that is not in the list cannot be told from one that has not arrived, so the
    // sheet goes on loading and shows no error.
    EXPECT_EQ(sheet->pages()->page(), Page::loading);
    EXPECT_EQ(sheet->pages()->loader()->width(), climberResultsSheetMetrics::loaderSize);

    store(QStringLiteral("bare"));
    storeCard(QStringLiteral("bare"), kCyril, QStringLiteral("Cyril"));
    // Opening again destroys the sheet held in the variable, so it must be assigned anew before
    // its next use.
    sheet = open(QStringLiteral("bare"));
    ASSERT_TRUE(loaded(sheet));
    EXPECT_TRUE(sheet->rows().empty());
    EXPECT_TRUE(sheet->emptyText()->isVisible());
    EXPECT_EQ(sheet->emptyText()->text(), english->compNoBouldersYet());

    // Somebody else's competition: the rules keep its scorecards from this user.
    seed(QStringLiteral("competitions/theirs"),
         ValueMap{{"creatorId", "someone"}, {"name", "Theirs"}, {"draft", false}, {"scoringVersion", 2}});
    // Stored with the server's authority, so the card does exist; what the sheet meets is a
    // refused read, not a missing card.
    storeCard(QStringLiteral("theirs"), kCyril, QStringLiteral("Cyril"));
    sheet = open(QStringLiteral("theirs"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(runUntil([sheet] { return sheet->pages()->page() == Page::error; }));
    ASSERT_NE(sheet->pages()->errorView(), nullptr);
    // A refusal by the rules gives an error page without a retry button.
    EXPECT_EQ(sheet->pages()->errorView()->retryButton(), nullptr);
}

// Checks the function that turns the known sources into what the sheet shows. It needs no window
// or backend, so states that are hard to hold still on screen are set directly.
TEST(ClimberResultsSheetViewTest, whatTheSheetShowsOfWhatIsKnown)
{
    using Cards = providers::AsyncValue<std::vector<Scorecard>>;
    using Boulders = providers::AsyncValue<std::vector<CompetitionBoulder>>;
    using State = ClimberResultsSheetView::State;
    Scorecard card;
    card.competitionId = QStringLiteral("c");
    card.uid = kCyril;
    card.climberName = QStringLiteral("Cyril");
    // Stored as unlocked, so a locked view can come only from the kept lock.
    card.finished = false;
    CompetitionBoulder b1;
    b1.id = QStringLiteral("b1");
    CompetitionBoulder b2;
    b2.id = QStringLiteral("b2");
    const auto refused = std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("no")));
    struct Case {
        const char* name;
        Cards cards;
        Boulders boulders;
        // The organiser's lock that has not been sent yet, with the value it will set; without one
        // the stored value of the card counts.
        std::optional<bool> pendingLock;
        State state;
        bool locked = false;
    };
    const std::vector<Case> cases{
        {"loading", Cards::loading(), Boulders::data({b1}), std::nullopt, State::loading},
        {"boulders loading", Cards::data({card}), Boulders::loading(), std::nullopt, State::loading},
        {"no such scorecard", Cards::data({}), Boulders::data({b1}), std::nullopt, State::loading},
        {"refused scorecards", Cards::error(refused), Boulders::data({b1}), std::nullopt, State::error},
        {"refused boulders", Cards::data({card}), Boulders::error(refused), std::nullopt, State::error},
        {"stored lock", Cards::data({card}), Boulders::data({b1, b2}), std::nullopt, State::content, false},
        {"kept lock wins", Cards::data({card}), Boulders::data({b1, b2}), true, State::content, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the address of the case's values, so they must live until the view is computed;
        // the cases vector holds them for the whole loop.
        ClimberResultsSources sources;
        sources.scorecards = &c.cards;
        sources.boulders = &c.boulders;
        sources.pendingLock = c.pendingLock;
        sources.pendingBoulders = {QStringLiteral("b2")};
        const ClimberResultsSheetView view = climberResultsSheetView(kCyril, sources);
        EXPECT_EQ(view.state, c.state);
        // The error is set in the error state and in no other of these cases.
        EXPECT_EQ(view.error != nullptr, c.state == State::error);
        // The fields below describe the content, so the loading and error cases end here.
        if (c.state != State::content) continue;
        EXPECT_EQ(view.locked, c.locked);
        EXPECT_EQ(view.lockPending, c.pendingLock.has_value());
        ASSERT_EQ(view.rows.size(), 2u);
        // Only b2 is among the pending boulders, so the mark must fall on the second row and not
        // on the first.
        EXPECT_FALSE(view.rows[0].pending);
        EXPECT_TRUE(view.rows[1].pending);
        EXPECT_FALSE(view.categoriesInUse);
    }
}

TEST_F(ClimberResultsSheetTest, pictures)
{
    const std::vector<std::pair<QString, StoredResult>> results{
        {QStringLiteral("b1"), {.failed = 4, .zone = 1, .top = 0, .toZone = 3}},
        {QStringLiteral("b2"), {.failed = 0, .zone = 1, .top = 1, .toTop = 1, .toZone = 1}}};
    // Finished here and not for the other competition, so the pictures show the lock switch both
    // on and off.
    storeCard(QStringLiteral("plain"), kCyril, QStringLiteral("Cyril Novák"), results, true);
    storeCard(QStringLiteral("cats"), kCyril, QStringLiteral("Cyril Novák"), results);
    seed(QStringLiteral("competitions/cats/entrants/") + kCyril, ValueMap{{"uid", kCyril}, {"category", "m"}});
    // A long name takes two lines at most.
    for (const QString& comp : {QStringLiteral("plain"), QStringLiteral("cats")}) {
        // The order 3 puts it after b1, b2 and b3, which have 0 to 2.
        seed(QStringLiteral("competitions/%1/boulders/b4").arg(comp),
             {{"competitionId", comp}, {"name", "The long overhang traverse behind the big volume on the left wall"},
              {"order", 3}, {"createdAt", now()}});
    }
    // The backend is shared by both passes. The tap on b3 in the light pass is committed at its
    // end, so the dark pictures with categories start with one try on b3 and the pending one shows
    // two.
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString look = modeName(mode);
        ClimberResultsSheet* sheet = open(QStringLiteral("plain"), kCyril, mode);
        ASSERT_TRUE(loaded(sheet));
        // The content may show before the fourth boulder has arrived, and rowOf() for b4 needs its
        // row.
        ASSERT_TRUE(runUntil([sheet] { return sheet->rows().size() == 4u; }));
        StyledText* longName = sheet->rowOf(QStringLiteral("b4"))->nameText();
        EXPECT_LE(longName->width(), climberResultRowMetrics::nameMaxWidth);
        EXPECT_GE(longName->width(), climberResultRowMetrics::nameMinWidth);
        takePicture(*window->window(), QStringLiteral("climber_results_") + look);
        sheet = open(QStringLiteral("cats"), kCyril, mode);
        ASSERT_TRUE(loaded(sheet));
        // The entrant is read apart from the scorecard, so the picture waits for a chosen chip;
        // otherwise it could show neither category selected.
        ASSERT_TRUE(runUntil([sheet] { return sheet->header()->categoryChips()->selected().has_value(); }));
        takePicture(*window->window(), QStringLiteral("climber_results_categories_") + look);
        // A correction waiting for the connection.
        setNetwork(false);
        press(sheet->rowOf(QStringLiteral("b3"))->plusButton());
        ASSERT_TRUE(runUntil([sheet] { return sheet->rowOf(QStringLiteral("b3"))->pendingMark()->isVisible(); }));
        takePicture(*window->window(), QStringLiteral("climber_results_pending_") + look);
        // The connection must be back and the tap committed before the next pass opens its
        // windows, or that pass would start offline with a correction still waiting.
        setNetwork(true);
        ASSERT_TRUE(runUntil([sheet] { return !sheet->rowOf(QStringLiteral("b3"))->pendingMark()->isVisible(); }));
    }
}

}  // namespace
}  // namespace vrex::testing
