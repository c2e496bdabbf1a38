// The settings' decisions without widgets: the status line and lifecycle buttons of every kind of
// competition as a table, who may delete, what the freeze chips and the text fields write, the
// new password's check, when the wall's images are offered, and the one pause of the two text
// fields on the manual clock (one write after the last keystroke, a snapshot per save, the save
// when the tab goes, a new stored value kept out of a typed field).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/competitions/presentation/settings/CompSettingsRules.h"
#include "features/competitions/presentation/settings/CompSettingsTexts.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace std::chrono_literals;

// Builds a competition with just the fields the rules read; its creator is always "olga". A paused
// one keeps the status running and differs only by a set pausedAt, which is why the paused row
// passes running together with the flag.
CompetitionEntity compOf(CompetitionStatus status, bool draft = false, bool paused = false)
{
    CompetitionEntity c;
    c.id = QStringLiteral("cup");
    c.creatorId = QStringLiteral("olga");
    c.status = status;
    c.draft = draft;
    if (paused) c.pausedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    return c;
}

TEST(CompSettingsRulesTest, theStatusLineAndButtonsFollowTheTableForEveryKindOfCompetition)
{
    using A = CompAction;
    // The organizer flag matters for the duplicate button alone, and buttons holds the expected
    // actions in the order shown.
    struct Case {
        const char* name;
        CompetitionEntity competition;
        bool organizer;
        CompRunStatus status;
        std::vector<A> buttons;
    };
    // The draft mark wins for the status line but not for the buttons: a running draft reads as
    // draft, yet offers pause, stop and reset behind continueDraft. A scheduled draft offers no
    // start, and a migrated competition keeps nothing but duplicate, for an organizer.
    const std::vector<Case> cases{
        {"draft", compOf(CompetitionStatus::scheduled, true), false, CompRunStatus::draft, {A::continueDraft}},
        {"draft, organizer", compOf(CompetitionStatus::scheduled, true), true, CompRunStatus::draft, {A::continueDraft, A::duplicate}},
        // The status rows do not wait for the draft mark to go.
        {"running draft", compOf(CompetitionStatus::running, true), false, CompRunStatus::draft,
         {A::continueDraft, A::pause, A::stop, A::reset}},
        {"scheduled", compOf(CompetitionStatus::scheduled), false, CompRunStatus::scheduled, {A::start}},
        {"running", compOf(CompetitionStatus::running), false, CompRunStatus::running, {A::pause, A::stop, A::reset}},
        {"paused", compOf(CompetitionStatus::running, false, true), true, CompRunStatus::paused,
         {A::resume, A::stop, A::reset, A::duplicate}},
        {"finished", compOf(CompetitionStatus::finished), false, CompRunStatus::finished, {A::reopen, A::reset, A::migrate}},
        {"migrated", compOf(CompetitionStatus::migrated), false, CompRunStatus::migrated, {}},
        {"migrated, organizer", compOf(CompetitionStatus::migrated), true, CompRunStatus::migrated, {A::duplicate}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compRunStatus(c.competition), c.status);
        std::vector<A> shown;
        for (const CompRunButton& b : compRunButtons(c.competition, c.organizer)) shown.push_back(b.action);
        // Comparing whole vectors catches a wrong order as well as a missing or extra button.
        EXPECT_EQ(shown, c.buttons);
    }

    // Each button's id is the one runCompAction knows, and its look is the table's.
    struct Look {
        // An empty colour means that the button brings none of its own.
        A action;
        const char* id;
        bool primary;
        std::optional<QColor> colour;
    };
    const std::vector<Look> looks{
        {A::continueDraft, "continue_draft", true, std::nullopt}, {A::start, "start", true, QColor(0x10, 0xB9, 0x81)},
        {A::pause, "pause", false, std::nullopt},                 {A::resume, "resume", true, QColor(0x10, 0xB9, 0x81)},
        {A::stop, "stop", true, QColor(0xF5, 0x9E, 0x0B)},        {A::reopen, "reopen", false, std::nullopt},
        {A::reset, "reset", false, std::nullopt},                 {A::migrate, "migrate", true, std::nullopt},
        {A::duplicate, "duplicate", false, std::nullopt},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.id);
        const CompRunButton b = compRunButtonFor(look.action);
        EXPECT_EQ(b.id, QString::fromLatin1(look.id));
        // The assertion guards the dereference below. Going from the action to its id and back
        // must end at the same action, or a press would run a different one.
        ASSERT_TRUE(compActionPlan(b.id));
        EXPECT_EQ(compActionPlan(b.id)->action, look.action);
        EXPECT_EQ(b.primary, look.primary);
        EXPECT_EQ(b.colour, look.colour);
    }

    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    EXPECT_EQ(compRunStatusText(*english, CompRunStatus::paused), QStringLiteral("Paused"));
    // Compared with the badge's own text rather than a literal, so the status line and the badge
    // must share one wording.
    EXPECT_EQ(compRunStatusText(*english, CompRunStatus::draft), english->compDraftBadge());
    EXPECT_EQ(compFreezeChipText(*english, 0), QStringLiteral("Don't hide"));
    EXPECT_EQ(compFreezeChipText(*english, 15), QStringLiteral("15 min"));
}

TEST(CompSettingsRulesTest, onlyTheCreatorOrAnAdministratorMayDelete)
{
    const CompetitionEntity comp = compOf(CompetitionStatus::running);
    struct Case {
        std::optional<QString> uid;
        bool admin;
        bool may;
    };
    // The rows are the creator, somebody else, somebody else as administrator, nobody signed in,
    // and an empty uid.
    const std::vector<Case> cases{{QStringLiteral("olga"), false, true}, {QStringLiteral("co"), false, false},
                                  {QStringLiteral("co"), true, true},    {std::nullopt, false, false},
                                  {QString(), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid.value_or("<none>").toStdString());
        EXPECT_EQ(compMayDelete(comp, c.uid, c.admin), c.may);
    }
    // An empty creator is nobody's.
    CompetitionEntity orphan = comp;
    orphan.creatorId.clear();
    // Here uid and creator are both empty, so a plain comparison would find them equal and allow
    // the delete.
    EXPECT_FALSE(compMayDelete(orphan, QString(), false));
}

TEST(CompSettingsRulesTest, whatTheChipsTheTextsAndThePasswordWrite)
{
    // Zero minutes removes the field instead of storing the number 0; any real period is stored as
    // a 64-bit integer.
    EXPECT_EQ(compFreezeFields(0).value("leaderboardFreezeMinutes"), firestore::Value(firestore::FieldValue::deleteField()));
    EXPECT_EQ(compFreezeFields(30).value("leaderboardFreezeMinutes"), firestore::Value(std::int64_t{30}));

    struct Case {
        const char* name;
        CompTypedTexts typed;
        QString nameText;
        QString location;
        bool draft;
        firestore::ValueMap written;
    };
    // A field is written only if it was typed, and then trimmed. A blank name is dropped on a
    // published competition but stored on a draft, while a blank location is stored even when
    // published. In the draft row "Hall" stays out because only the name was typed.
    const std::vector<Case> cases{
        {"trimmed", {true, true}, " Cup ", " Hall ", false, {{"name", "Cup"}, {"location", "Hall"}}},
        {"blank name, published", {true, false}, "  ", "Hall", false, {}},
        {"blank name and typed location, published", {true, true}, "", "", false, {{"location", ""}}},
        {"blank name, draft", {true, false}, " ", "Hall", true, {{"name", ""}}},
        {"nothing typed", {false, false}, "Cup", "Hall", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compTextFields(c.typed, c.nameText, c.location, c.draft), c.written);
    }

    // The length counts after trimming: "  ab  " has six characters but only two remain, so it is
    // refused, while "  abc " passes as "abc".
    EXPECT_EQ(compAcceptedPassword(QStringLiteral("ab")), std::nullopt);
    EXPECT_EQ(compAcceptedPassword(QStringLiteral("  ab  ")), std::nullopt);
    EXPECT_EQ(compAcceptedPassword(QStringLiteral("  abc ")), QStringLiteral("abc"));

    CompetitionEntity comp = compOf(CompetitionStatus::scheduled);
    // One competition gains its walls step by step: none gives no id, then the routes wall counts,
    // and at last the linked wall wins although the routes wall is still set.
    EXPECT_EQ(compSettingsWallId(comp), std::nullopt);
    comp.routesWallId = QStringLiteral("routes");
    EXPECT_EQ(compSettingsWallId(comp), QStringLiteral("routes"));
    comp.linkedWallId = QStringLiteral("linked");
    EXPECT_EQ(compSettingsWallId(comp), QStringLiteral("linked"));
    // A cover is offered only when the wall has an image, so a missing and an empty address both
    // say no, and only while the competition does not already use it.
    EXPECT_FALSE(compOffersWallCover(comp, std::nullopt));
    EXPECT_FALSE(compOffersWallCover(comp, QString()));
    EXPECT_TRUE(compOffersWallCover(comp, QStringLiteral("https://x/c.jpg")));
    comp.coverFromWall = true;
    EXPECT_FALSE(compOffersWallCover(comp, QStringLiteral("https://x/c.jpg")));
    // coverFromWall is already true here, which shows that the map is decided by its own flag.
    EXPECT_TRUE(compOffersWallMap(comp, QStringLiteral("https://x/m.jpg")));
    comp.mapFromWall = true;
    EXPECT_FALSE(compOffersWallMap(comp, QStringLiteral("https://x/m.jpg")));
}

class CompSettingsTextsTest : public ::testing::Test {
protected:
    clock::ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    // Declared after the clock it refers to, so it is also destroyed first and never outlives it.
    clock::ScopedClock scoped{clock};
    std::vector<firestore::ValueMap> writes;
    // The returned callback writes into this fixture and adds one entry per save, so the size of
    // writes is the number of saves.
    CompSettingsTexts::Patch record()
    {
        return [this](firestore::ValueMap fields) { writes.push_back(std::move(fields)); };
    }
};

// The second keystroke at 500 ms starts the pause of 800 ms again. Nothing is written at 1299 ms,
// although the first keystroke alone would have been due at 800, and at 1300 ms one write carries
// both fields.
TEST_F(CompSettingsTextsTest, typingInEitherFieldPostponesOneWriteOfBoth)
{
    CompetitionEntity comp = compOf(CompetitionStatus::scheduled);
    comp.name = QStringLiteral("Cup");
    CompSettingsTexts texts(comp, record());
    texts.typed(CompTextField::name, QStringLiteral("CupX"));
    clock.advance(500ms);
    texts.typed(CompTextField::location, QStringLiteral("Hall"));
    clock.advance(799ms);
    EXPECT_TRUE(writes.empty());
    clock.advance(1ms);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (firestore::ValueMap{{"name", "CupX"}, {"location", "Hall"}}));
    EXPECT_FALSE(texts.savePending());

    // The next save holds only what was typed since.
    texts.typed(CompTextField::location, QStringLiteral("Hall 2"));
    clock.advance(800ms);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], (firestore::ValueMap{{"location", "Hall 2"}}));
}

TEST_F(CompSettingsTextsTest, leavingSavesAtOnceAndANewValueReplacesOnlyAnUntypedField)
{
    CompetitionEntity comp = compOf(CompetitionStatus::scheduled);
    comp.name = QStringLiteral("Cup");
    comp.location = QStringLiteral("Hall");
    CompSettingsTexts texts(comp, record());
    texts.typed(CompTextField::name, QStringLiteral("Typed"));
    // A copy with two changed texts stands for an edit stored from elsewhere while the name here
    // is typed but not yet saved.
    CompetitionEntity elsewhere = comp;
    elsewhere.name = QStringLiteral("Renamed");
    elsewhere.location = QStringLiteral("Gym");
    texts.setCompetition(elsewhere);
    EXPECT_EQ(texts.name(), QStringLiteral("Typed"));
    EXPECT_EQ(texts.location(), QStringLiteral("Gym"));
    // Well short of the 800 ms pause, so the write found next comes from leave and not from the
    // timer.
    clock.advance(300ms);
    texts.leave();
    ASSERT_EQ(writes.size(), 1u);
    // The location is absent: "Gym" came from the store and was never typed here.
    EXPECT_EQ(writes[0], (firestore::ValueMap{{"name", "Typed"}}));
    // Nothing waits any more: the timer does not write a second time, nor does leaving again.
    clock.advance(1s);
    // The clock now stands at 1300 ms, past the 800 ms at which the typed name would have been
    // saved.
    texts.leave();
    EXPECT_EQ(writes.size(), 1u);
    // Once saved, the field follows the stored value again.
    texts.setCompetition(elsewhere);
    // The same stored value that could not replace the typed name before does so now, because the
    // save cleared the mark that held it back.
    EXPECT_EQ(texts.name(), QStringLiteral("Renamed"));
}

}  // namespace
}  // namespace vrex
