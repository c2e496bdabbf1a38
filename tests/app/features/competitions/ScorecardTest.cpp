/*
 * Checks how a scorecard is read, merged, encoded and backed up, with no engine or database
 * involved. The helpers build a local and a remote card with exact stamps, and the tests pass the
 * pair through changedBoulders, hasUnsyncedChanges, merge and toFirestoreChanges, which have to
 * agree on which side wins. A local result needs a strictly later stamp than the remote's, unless
 * it is named as unsent. Further tests cover the totals with their rank key, the local JSON and
 * what a reset leaves.
 */
#include "features/competitions/domain/Scorecard.h"

#include "app/l10n/Locale.h"
#include "core/constants/AppVersion.h"
#include "core/localization/AppStrings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

const QDateTime kBase = QDateTime(QDate(2026, 5, 16), QTime(10, 0), Qt::UTC);

// Stamps are milliseconds from one fixed instant, so at(50) and at(51) differ by the smallest step
// the comparisons tell apart.
QDateTime at(std::int64_t ms) { return kBase.addMSecs(ms); }

// Takes the values as given, even contradictory or out of range ones, since several tests are
// about what the scorecard makes of those.
BoulderAttempt result(const QString& boulder, std::int64_t failed, std::int64_t zone, std::int64_t top,
                      std::optional<std::int64_t> toZone, std::optional<std::int64_t> toTop, const QDateTime& when)
{
    return BoulderAttempt{.competitionId = "c1",
                          .boulderId = boulder,
                          .climberUid = "u1",
                          .climberName = "Eva",
                          .failedAttempts = failed,
                          .zoneAttempts = zone,
                          .tops = top,
                          .attemptsToTop = toTop,
                          .attemptsToZone = toZone,
                          .updatedAt = when};
}

BoulderAttempt topped(const QString& boulder, std::int64_t attempt, const QDateTime& when)
{
    // A top at attempt 3 means two failed attempts, with the zone reached on that same third
    // attempt.
    return result(boulder, attempt - 1, 1, 1, attempt, attempt, when);
}

// Without a time the card is one the server has never dated, which is how a purely local card
// looks.
Scorecard card(std::optional<QDateTime> updatedAt = std::nullopt)
{
    Scorecard scorecard;
    scorecard.competitionId = "c1";
    scorecard.uid = "u1";
    scorecard.climberName = "Eva";
    scorecard.updatedAt = updatedAt;
    return scorecard;
}

QStringList ids(const std::vector<QString>& list) { return QStringList(list.begin(), list.end()); }

// Keeps the order in which the scorecard holds its results, so comparisons check the order as well
// as the contents.
QStringList resultIds(const Scorecard& scorecard)
{
    QStringList list;
    for (const BoulderAttempt& attempt : scorecard.results) list.push_back(attempt.boulderId);
    return list;
}

class ScorecardTest : public ::testing::Test {
protected:
    // Blank climber names fall back to a text in the current language, and the tests expect the
    // English one.
    void SetUp() override { AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en")); }
    // The language is shared by the whole process, so it is set back to Slovak for the tests that
    // follow.
    void TearDown() override { AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk")); }
};

// Each number is brought into its own range and nothing is inferred across fields. For b1 that
// means 1500 failed becomes 999, zone 2 becomes 1, and attempts 0 and -3 both become 1. b4 keeps
// an attempt for a zone it does not have, with 1500 cut to 999, which shows that no consistency
// step runs on reading. b3 is no map and is skipped without harming the others.
TEST_F(ScorecardTest, StoredResultsAreClampedButNotNormalized)
{
    const Scorecard read = Scorecard::fromFirestore(
        "c1", "u1",
        {{"climberName", "eva nová"},
         {"results", ValueMap{{"b1", ValueMap{{"f", 1500}, {"z", 2}, {"t", 1}, {"az", 0}, {"at", -3}, {"u", 5}}},
                              {"b2", ValueMap{{"f", 2}, {"z", true}, {"t", "1"}}},
                              {"b3", "not a result"},
                              {"b4", ValueMap{{"f", -4}, {"az", 1500}, {"at", Value()}}}}}});
    ASSERT_EQ(resultIds(read), QStringList({"b1", "b2", "b4"}));
    const BoulderAttempt& b1 = *read.results.find("b1");
    EXPECT_EQ(b1.failedAttempts, 999);
    EXPECT_EQ(b1.zoneAttempts, 1);
    EXPECT_EQ(b1.tops, 1);
    EXPECT_EQ(b1.attemptsToZone, 1);
    EXPECT_EQ(b1.attemptsToTop, 1);
    EXPECT_EQ(b1.updatedAt, QDateTime::fromMSecsSinceEpoch(5));
    EXPECT_EQ(b1.id, "c1_b1_u1");
    // The name's capitals are put right on reading, and every result takes the name from the card.
    EXPECT_EQ(b1.climberName, "Eva Nová");
    EXPECT_EQ(b1.climberUid, "u1");
    // Only numbers count as a zone; a numeric text still reads.
    const BoulderAttempt& b2 = *read.results.find("b2");
    EXPECT_EQ(b2.zoneAttempts, 0);
    EXPECT_EQ(b2.tops, 1);
    const BoulderAttempt& b4 = *read.results.find("b4");
    EXPECT_EQ(b4.failedAttempts, 0);
    EXPECT_EQ(b4.attemptsToZone, 999);
    EXPECT_FALSE(b4.attemptsToTop.has_value());

    // A list where a map belongs reads as no results.
    EXPECT_TRUE(Scorecard::fromFirestore("c1", "u1", {{"results", Value::list({1, 2})}}).results.isEmpty());
}

// The result's own "u" comes first, then the document's update time, then the epoch. The epoch
// makes an undated result the oldest possible, so it cannot displace something the climber has
// dated.
TEST_F(ScorecardTest, AResultWithoutItsTimeTakesTheDocumentsOrTheEpoch)
{
    const ValueMap undated{{"results", ValueMap{{"b1", ValueMap{{"f", 1}}}}}};
    const Scorecard noTime = Scorecard::fromFirestore("c1", "u1", undated);
    EXPECT_EQ(noTime.results.find("b1")->updatedAt, QDateTime::fromMSecsSinceEpoch(0));
    ValueMap dated = undated;
    dated.insert("updatedAt", Timestamp::fromDateTime(at(0)));
    EXPECT_EQ(Scorecard::fromFirestore("c1", "u1", dated).results.find("b1")->updatedAt, at(0));

    // An epoch-dated remote result loses against any dated local one.
    const Scorecard local = card().withResult(result("b1", 2, 0, 0, std::nullopt, std::nullopt, at(0)));
    EXPECT_EQ(ids(local.changedBoulders(&noTime)), QStringList({"b1"}));
}

// Flags count only when stored as real booleans: the text "true" and the number 1 both read as
// false. A blank name gets the fallback, and a blank editor becomes none.
TEST_F(ScorecardTest, TheFlagsAndNamesReadAsStored)
{
    const Scorecard read = Scorecard::fromFirestore(
        "c1", "u1",
        {{"climberName", "   "}, {"finished", "true"}, {"manual", true}, {"guest", 1}, {"editedBy", " "},
         {"climberPhotoUrl", "https://example.invalid/eva.jpg"}, {"updatedAt", Timestamp::fromDateTime(at(0))}});
    EXPECT_EQ(read.climberName, "Climber");
    EXPECT_FALSE(read.finished);
    EXPECT_TRUE(read.manual);
    EXPECT_FALSE(read.guest);
    EXPECT_FALSE(read.editedBy.has_value());
    EXPECT_EQ(read.climberPhotoUrl, "https://example.invalid/eva.jpg");
    EXPECT_EQ(read.updatedAt, at(0));
    EXPECT_FALSE(read.pendingWrites);
    // Reading from the server never sets a finish time, since that marks a change made on this
    // device.
    EXPECT_FALSE(read.finishedChangedAt.has_value());

    // The fallback is looked up on reading, so it follows a change of language.
    AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk"));
    EXPECT_EQ(Scorecard::fromFirestore("c1", "u1", {}).climberName, "Lezec");
}

TEST_F(ScorecardTest, TheWrittenNameFallsBackAndIsCutTo80Units)
{
    Scorecard scorecard = card();
    scorecard.climberName = QString(100, QLatin1Char('a'));
    // The limit counts UTF-16 units, which is how QString measures its length.
    EXPECT_EQ(scorecard.toFirestoreChanges(nullptr, true).value("climberName"), Value(QString(80, QLatin1Char('a'))));
    scorecard.climberName = "  ";
    EXPECT_EQ(scorecard.toFirestoreChanges(nullptr, true).value("climberName"), Value("Climber"));
    scorecard.climberName = " Eva ";
    // Trimming decides only whether the name is blank; a name that is not blank is written with
    // its spaces.
    EXPECT_EQ(scorecard.toFirestoreChanges(nullptr, true).value("climberName"), Value(" Eva "));
    // A cut never leaves half of a character outside the basic plane.
    scorecard.climberName = QString(79, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\xA7\x97") + "b";
    // The climbing figure takes two units, the 80th and the 81st. Cutting at 80 would keep half of
    // it, so the whole character goes and 79 letters remain.
    EXPECT_EQ(scorecard.toFirestoreChanges(nullptr, true).value("climberName"), Value(QString(79, QLatin1Char('a'))));
}

// A tie goes to the remote. The three functions must agree on that: if one counted the tie as a
// change while merge kept the remote, a card could stay unsynced for good.
TEST_F(ScorecardTest, ResultsWithinOneMillisecondLeaveTheRemoteOne)
{
    Scorecard remote = card(at(100));
    remote.results.put(result("b1", 1, 0, 0, std::nullopt, std::nullopt, at(50)));
    const Scorecard local = card().withResult(topped("b1", 2, at(50)));
    EXPECT_TRUE(local.changedBoulders(&remote).empty());
    EXPECT_FALSE(Scorecard::hasUnsyncedChanges(local, &remote));
    EXPECT_EQ(Scorecard::merge(local, remote).results.find("b1")->tops, 0);

    const Scorecard later = card().withResult(topped("b1", 2, at(51)));
    EXPECT_EQ(ids(later.changedBoulders(&remote)), QStringList({"b1"}));
    EXPECT_TRUE(Scorecard::hasUnsyncedChanges(later, &remote));
    EXPECT_EQ(Scorecard::merge(later, remote).results.find("b1")->tops, 1);
}

// With no result of the same boulder to compare against, the remote document's own time decides. A
// missing boulder that is older than that write counts as removed there, so sending it would undo
// the removal.
TEST_F(ScorecardTest, ResultsTheRemoteLacksGoOnlyWhenTheyHoldSomethingNewer)
{
    // The remote's last write was at 100 ms; the device holds results for boulders it lacks.
    Scorecard remote = card(at(100));
    remote.results.put(result("b9", 3, 0, 0, std::nullopt, std::nullopt, at(10)));
    struct Case {
        const char* name;
        BoulderAttempt local;
        bool sent;
    };
    const std::vector<Case> cases{
        {"empty, later", result("b2", 0, 0, 0, std::nullopt, std::nullopt, at(500)), false},
        {"older than the remote's write (removed there)", result("b2", 2, 1, 0, 1, std::nullopt, at(90)), false},
        {"same millisecond as the remote's write", result("b2", 2, 1, 0, 1, std::nullopt, at(100)), false},
        {"made after the removal", result("b2", 2, 1, 0, 1, std::nullopt, at(101)), true},
    };
    // The one flag is checked against the changes, the unsynced state and the merge, because a
    // result that is sent but not merged, or the reverse, would make the device and the server
    // drift apart.
    for (const Case& test : cases) {
        const Scorecard local = card().withResult(test.local);
        EXPECT_EQ(!local.changedBoulders(&remote).empty(), test.sent) << test.name;
        EXPECT_EQ(Scorecard::hasUnsyncedChanges(local, &remote), test.sent) << test.name;
        const Scorecard merged = Scorecard::merge(local, remote);
        EXPECT_EQ(merged.results.contains("b2"), test.sent) << test.name;
        // Results only the server has are never dropped.
        EXPECT_TRUE(merged.results.contains("b9")) << test.name;
    }
    // Without a dated remote every result that holds something is newer.
    const Scorecard undatedRemote = card();
    // The stamp lies well before the other times used here, to show that an undated remote sets no
    // lower limit.
    const Scorecard local = card().withResult(result("b2", 1, 0, 0, std::nullopt, std::nullopt, at(-99999)));
    EXPECT_EQ(ids(local.changedBoulders(&undatedRemote)), QStringList({"b2"}));
}

// For a boulder named as unsent, one the remote lacks cannot have been removed there, so the
// document's time no longer matters. What remains is a comparison with the remote's own result: an
// identical or later one ends the matter. In the same millisecond, different contents still go: b1
// with its top at attempt 4 beats attempt 2, both at 40.
TEST_F(ScorecardTest, AnUnsentResultGoesWhateverTheStampsUnlessTheRemoteHoldsItOrALaterOne)
{
    // The remote's last write was at 100 ms; it holds b1 as the device sent it at 40 ms.
    Scorecard remote = card(at(100));
    remote.results.put(topped("b1", 2, at(40)));
    struct Case {
        const char* name;
        BoulderAttempt local;
        // Sent, kept by the merge and unsynced, as one.
        bool goes;
    };
    const std::vector<Case> cases{
        {"a boulder the remote lacks, stamped in the millisecond of its write", topped("b2", 1, at(100)), true},
        {"a boulder the remote lacks, stamped before its write", topped("b2", 1, at(60)), true},
        {"a boulder the remote lacks, stamped long before", topped("b2", 1, at(-50000)), true},
        {"a cleared boulder the remote lacks: nothing to keep", result("b2", 0, 0, 0, std::nullopt, std::nullopt, at(60)), false},
        {"a changed result in the millisecond of the remote one", topped("b1", 4, at(40)), true},
        {"exactly what the remote holds", topped("b1", 2, at(40)), false},
        {"older than a later result of the remote's", topped("b1", 4, at(39)), false},
    };
    for (const Case& test : cases) {
        const Scorecard local = card().withResult(test.local);
        // Names just the boulder under test, and the same set goes to each function, as they give
        // matching answers only for the same set.
        const QSet<QString> unsent{test.local.boulderId};
        EXPECT_EQ(!local.changedBoulders(&remote, unsent).empty(), test.goes) << test.name;
        EXPECT_EQ(Scorecard::hasUnsyncedChanges(local, &remote, unsent), test.goes) << test.name;
        // The exact opposite of going, which also covers a cleared boulder the remote never had.
        EXPECT_EQ(Scorecard::remoteHoldsOrSupersedes(test.local, remote), !test.goes) << test.name;
        const Scorecard merged = Scorecard::merge(local, remote, unsent);
        const BoulderAttempt* kept = merged.results.find(test.local.boulderId);
        if (test.goes) {
            ASSERT_NE(kept, nullptr) << test.name;
            // The whole result is compared, so the merge must not alter the stamp either.
            EXPECT_EQ(*kept, test.local) << test.name;
        }
        const ValueMap changes = local.toFirestoreChanges(&remote, false, unsent);
        const ValueMap* sent = changes.value("results").getIf<ValueMap>();
        EXPECT_EQ(sent != nullptr && sent->contains(test.local.boulderId), test.goes) << test.name;
    }
    // The same results, not unsent, follow the stamps: a tie or an older stamp leaves the remote.
    const Scorecard tied = card().withResult(topped("b2", 1, at(100))).withResult(topped("b1", 4, at(40)));
    EXPECT_TRUE(tied.changedBoulders(&remote).empty());
    EXPECT_FALSE(Scorecard::hasUnsyncedChanges(tied, &remote));
    EXPECT_FALSE(Scorecard::merge(tied, remote).results.contains("b2"));
}

// No remote at all is a different case from a remote that lacks the boulder: here even the empty
// b1 is sent. An empty card has nothing to sync, but a finish counts by itself, even with no time
// of change.
TEST_F(ScorecardTest, WithoutARemoteEveryBoulderIsSent)
{
    const Scorecard local = card()
                                .withResult(result("b1", 0, 0, 0, std::nullopt, std::nullopt, at(0)))
                                .withResult(topped("b2", 1, at(0)));
    EXPECT_EQ(ids(local.changedBoulders(nullptr)), QStringList({"b1", "b2"}));
    EXPECT_TRUE(Scorecard::hasUnsyncedChanges(local, nullptr));
    EXPECT_FALSE(Scorecard::hasUnsyncedChanges(card(), nullptr));
    EXPECT_TRUE(Scorecard::hasUnsyncedChanges(card().copyWith({.finished = true}), nullptr));
}

// A creation carries an empty results map and zero totals, while the photo address is left out
// because none is set. An update that changes no result leaves "results" out, yet still sends the
// totals, the finish and the update time.
TEST_F(ScorecardTest, TheChangesMapOfACreationAndOfNothingChanged)
{
    ValueMap creation = card().toFirestoreChanges(nullptr, true);
    EXPECT_EQ(creation.value("results"), Value(ValueMap{}));
    EXPECT_EQ(creation.keys(), QStringList({"uid", "competitionId", "climberName", "results", "tops", "zones",
                                            "attemptsToTop", "attemptsToZone", "rankKey", "finished", "updatedAt",
                                            "clientVersion"}));
    // Zero attempts score best in the lower digits: 9999 * 10000 + 9999 = 99999999.
    EXPECT_EQ(creation.value("rankKey"), Value(std::int64_t{99999999}));
    // A marker the server replaces with its own time, so the device's clock does not decide the
    // document's stamp.
    EXPECT_EQ(creation.value("updatedAt"), Value(FieldValue::serverTimestamp()));
    EXPECT_EQ(creation.value("clientVersion"), Value(QString::fromLatin1(kAppVersion)));

    Scorecard remote = card(at(100));
    remote.results.put(topped("b1", 2, at(50)));
    Scorecard local = remote.copyWith({.finished = true});
    local.climberPhotoUrl = "https://example.invalid/eva.jpg";
    const ValueMap unchanged = local.toFirestoreChanges(&remote, false);
    EXPECT_FALSE(unchanged.contains("results"));
    EXPECT_EQ(unchanged.value("climberPhotoUrl"), Value("https://example.invalid/eva.jpg"));
    EXPECT_EQ(unchanged.value("tops"), Value(1));
    EXPECT_EQ(unchanged.value("attemptsToTop"), Value(2));
    EXPECT_EQ(unchanged.value("finished"), Value(true));
    EXPECT_TRUE(unchanged.contains("updatedAt"));
    EXPECT_TRUE(unchanged.contains("clientVersion"));
}

// A write that merges into the stored map would leave the old "az" of 2 in place if the field were
// just missing, so an absent attempt number is sent as a delete. "at" is deleted too, although the
// remote never had it.
TEST_F(ScorecardTest, AnUndoneZoneIsSentAsAFieldDelete)
{
    Scorecard remote = card(at(100));
    remote.results.put(result("b1", 3, 1, 0, 2, std::nullopt, at(50)));
    const Scorecard local = remote.withResult(result("b1", 3, 0, 0, std::nullopt, std::nullopt, at(200)));
    const ValueMap changes = local.toFirestoreChanges(&remote, false);
    const ValueMap sent = *changes.value("results").toMap()->value("b1").toMap();
    EXPECT_EQ(sent, (ValueMap{{"f", 3}, {"z", 0}, {"t", 0}, {"az", FieldValue::deleteField()},
                              {"at", FieldValue::deleteField()}, {"u", at(200).toMSecsSinceEpoch()}}));
    EXPECT_EQ(changes.value("zones"), Value(0));
}

// Unlike reading, encoding also makes the fields agree: the top brings its zone along, so "z" goes
// from 0 to 1. The numbers are cut to their ranges, with 1500 and 4000 becoming 999 and a zone
// attempt of 0 becoming 1.
TEST_F(ScorecardTest, AResultIsEncodedWithinItsBounds)
{
    const Scorecard local = card().withResult(result("b1", 1500, 0, 1, 0, 4000, at(7)));
    const ValueMap sent = *local.toFirestoreChanges(nullptr, false).value("results").toMap()->value("b1").toMap();
    EXPECT_EQ(sent, (ValueMap{{"f", 999}, {"z", 1}, {"t", 1}, {"az", 1}, {"at", 999}, {"u", at(7).toMSecsSinceEpoch()}}));
}

// The finish has no stamp of its own on the server, so the device's time of change is compared
// with the document's update time of 100. The device wins only when strictly later, whether it
// finishes or reopens; without a time of change the server's value stands.
TEST_F(ScorecardTest, TheFinishGoesToTheNewerSide)
{
    Scorecard remote = card(at(100));
    struct Case {
        const char* name;
        std::optional<QDateTime> localChange;
        bool localFinished;
        bool remoteFinished;
        bool merged;
        bool unsynced;
    };
    const std::vector<Case> cases{
        {"finished on the device after the remote's write", at(150), true, false, true, true},
        {"a lock on the server after the device's change", at(50), false, true, true, false},
        {"the device's change within the remote's millisecond", at(100), true, false, false, false},
        {"never changed on the device", std::nullopt, true, false, false, false},
        {"reopened on the device later", at(150), false, true, false, true},
    };
    for (const Case& test : cases) {
        remote.finished = test.remoteFinished;
        Scorecard local = card();
        local.finished = test.localFinished;
        local.finishedChangedAt = test.localChange;
        const Scorecard merged = Scorecard::merge(local, remote);
        EXPECT_EQ(merged.finished, test.merged) << test.name;
        // The device's time of change survives the merge even when the server's value won.
        EXPECT_EQ(merged.finishedChangedAt, test.localChange) << test.name;
        EXPECT_EQ(Scorecard::hasUnsyncedChanges(local, &remote), test.unsynced) << test.name;
    }
}

// The device's name and photo win, with the remote's photo filling in when the device has none.
// The editor goes the other way, remote first. Manual is set on one side and guest on the other,
// and both come out true. The update time and the pending mark come from the remote.
TEST_F(ScorecardTest, MergeTakesNamesAndFlagsFromTheirSides)
{
    Scorecard remote = card(at(100));
    remote.climberName = "Server Name";
    remote.climberPhotoUrl = "https://example.invalid/remote.jpg";
    remote.editedBy = "org";
    remote.guest = true;
    remote.pendingWrites = true;
    remote.results.put(topped("b2", 1, at(10)));
    Scorecard local = card();
    local.climberName = "Eva";
    local.manual = true;
    local.editedBy = "other";
    local = local.withResult(topped("b1", 3, at(200)));

    const Scorecard merged = Scorecard::merge(local, remote);
    EXPECT_EQ(merged.climberName, "Eva");
    EXPECT_EQ(merged.climberPhotoUrl, "https://example.invalid/remote.jpg");
    EXPECT_EQ(merged.editedBy, "org");
    EXPECT_TRUE(merged.manual);
    EXPECT_TRUE(merged.guest);
    EXPECT_TRUE(merged.pendingWrites);
    EXPECT_EQ(merged.updatedAt, at(100));
    // The remote's results keep their places and those it lacks follow after them.
    EXPECT_EQ(resultIds(merged), QStringList({"b2", "b1"}));

    // Turns both fallbacks round: the device now has a photo and the remote no editor.
    local.climberPhotoUrl = "https://example.invalid/local.jpg";
    remote.editedBy.reset();
    const Scorecard again = Scorecard::merge(local, remote);
    EXPECT_EQ(again.climberPhotoUrl, "https://example.invalid/local.jpg");
    EXPECT_EQ(again.editedBy, "other");
}

// A larger key ranks higher, so attempts are stored as 9999 minus their number. For 3 tops, 4
// zones, 5 and 6 attempts the key is 30499949993, and one more attempt to the zone lowers it by 1.
// Tops weigh more than zones, zones more than attempts to the top, and those more than attempts to
// the zone.
TEST_F(ScorecardTest, TheRankKeyPacksTheTotals)
{
    const auto key = [](std::int64_t t, std::int64_t z, std::int64_t at, std::int64_t az) {
        return ClimberTotals{t, z, at, az}.rankKey();
    };
    const std::int64_t base = 3 * 10'000'000'000 + 4 * 100'000'000 + (9999 - 5) * 10'000 + (9999 - 6);
    EXPECT_EQ(key(3, 4, 5, 6), base);
    EXPECT_EQ(key(3, 4, 5, 7), base - 1);
    // Tops stop counting at 99, so 150 gives the same key.
    EXPECT_EQ(key(150, 0, 0, 0), key(99, 0, 0, 0));
    EXPECT_EQ(key(0, 0, 0, 0), 99'999'999);
    EXPECT_EQ(key(99, 99, 0, 0), 999'999'999'999);
}

// Tops come from b1 and b3, at 3 attempts each, which makes 6. Zones come from b1, b2 and b3, as a
// top includes its zone, with 3 + 2 + 3 = 8 attempts. b4 adds nothing to any of the four totals.
TEST_F(ScorecardTest, TotalsCountEachResultMadeConsistent)
{
    const Scorecard local = card()
                                .withResult(topped("b1", 3, at(0)))
                                .withResult(result("b2", 4, 1, 0, 2, std::nullopt, at(0)))
                                .withResult(result("b3", 2, 0, 1, std::nullopt, std::nullopt, at(0)))
                                .withResult(result("b4", 0, 1, 0, std::nullopt, std::nullopt, at(0)));
    // b3 tops at attempt 3 (two failed before it), b4's zone has no counted attempt.
    EXPECT_EQ(local.totals(), (ClimberTotals{2, 3, 6, 8}));
}

// A second result for b1 takes the place of the first rather than moving to the end, so the order
// of boulders stays stable while a climber corrects results.
TEST_F(ScorecardTest, WithResultReplacesInPlaceAndCopyWithKeepsTheIds)
{
    const Scorecard scorecard = card()
                                    .withResult(topped("b1", 1, at(0)))
                                    .withResult(topped("b2", 1, at(0)))
                                    .withResult(topped("b1", 4, at(1)));
    EXPECT_EQ(resultIds(scorecard), QStringList({"b1", "b2"}));
    EXPECT_EQ(scorecard.results.find("b1")->attemptsToTop, 4);

    const Scorecard copy = scorecard.copyWith({.climberName = QString("Ema"), .editedBy = QString("org"), .manual = true});
    EXPECT_EQ(copy.climberName, "Ema");
    EXPECT_EQ(copy.editedBy, "org");
    EXPECT_TRUE(copy.manual);
    EXPECT_EQ(copy.uid, "u1");
    EXPECT_EQ(copy.results, scorecard.results);
    // Fields not named in the call keep their values, so an empty call gives an equal card.
    EXPECT_EQ(copy.copyWith({}), copy);
}

TEST_F(ScorecardTest, TheBackupRoundTripsWithoutTheServerTime)
{
    Scorecard scorecard = card(at(100));
    scorecard.climberPhotoUrl = "https://example.invalid/eva.jpg";
    scorecard.finished = true;
    scorecard.finishedChangedAt = at(120);
    scorecard.guest = true;
    scorecard.editedBy = "org";
    scorecard = scorecard.withResult(result("b1", 3, 1, 0, 2, std::nullopt, at(90)).normalized());
    scorecard = scorecard.withResult(topped("b2", 2, at(95)));
    for (BoulderAttempt attempt : scorecard.results) {
        // Reading builds each id from the competition, boulder and climber, so the original needs
        // the same ids for the comparison to hold. Each put replaces a boulder already there, so
        // the set does not grow during the loop.
        attempt.id = "c1_" + attempt.boulderId + "_u1";
        scorecard.results.put(attempt);
    }

    QJsonObject json = scorecard.toLocalJson();
    EXPECT_FALSE(json.contains("updatedAt"));
    EXPECT_FALSE(json.contains("manual"));
    // b1 has no top, and its attempt number is left out rather than stored as null.
    EXPECT_FALSE(json.value("results").toObject().value("b1").toObject().contains("at"));
    EXPECT_EQ(json.value("finishedChangedAt").toInteger(), at(120).toMSecsSinceEpoch());
    // A key that is not part of the scorecard can lie beside its fields and must not disturb the
    // reading.
    json.insert("unsent", QJsonArray{"b1"});
    // Through the text the preferences store keeps.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    const std::optional<Scorecard> restored = Scorecard::fromLocalJson(reread);
    ASSERT_TRUE(restored.has_value());
    Scorecard expected = scorecard;
    // The server's time is the one thing expected to be lost, so a restored card counts as undated
    // until a snapshot arrives.
    expected.updatedAt.reset();
    EXPECT_EQ(*restored, expected);

    Scorecard plain = card();
    const QJsonObject plainJson = plain.toLocalJson();
    EXPECT_TRUE(plainJson.value("climberPhotoUrl").isNull());
    EXPECT_TRUE(plainJson.value("finishedChangedAt").isNull());
    EXPECT_FALSE(Scorecard::fromLocalJson(plainJson)->finishedChangedAt.has_value());
}

// Without both ids a backup cannot be tied to a competition and a climber, so it gives no card at
// all. Blank ids count as missing. Damage elsewhere is tolerated field by field.
TEST_F(ScorecardTest, ABackupWithoutItsIdsReadsAsNone)
{
    const QJsonObject complete = card().toLocalJson();
    for (const char* key : {"competitionId", "uid"}) {
        QJsonObject missing = complete;
        missing.remove(key);
        EXPECT_FALSE(Scorecard::fromLocalJson(missing).has_value()) << key;
        QJsonObject blank = complete;
        blank.insert(key, "  ");
        EXPECT_FALSE(Scorecard::fromLocalJson(blank).has_value()) << key;
    }
    QJsonObject odd = complete;
    odd.insert("results", QJsonObject{{"b1", QJsonObject{{"f", 2}}}});
    // Far beyond any time in milliseconds, so it reads as no time of change instead of some
    // arbitrary date.
    odd.insert("finishedChangedAt", 1e300);
    const std::optional<Scorecard> read = Scorecard::fromLocalJson(odd);
    ASSERT_TRUE(read.has_value());
    // A backup holds no document time to fall back on, so a result without its own goes straight
    // to the epoch.
    EXPECT_EQ(read->results.find("b1")->updatedAt, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_FALSE(read->finishedChangedAt.has_value());
}

// Only what is strictly later than the reset stays: the results at 900 and 1000 go and the one at
// 1001 remains. Without a reset the card comes back unchanged.
TEST_F(ScorecardTest, AResetDropsWhatWasMadeBeforeIt)
{
    const QDateTime reset = at(1000);
    Scorecard local = card(at(500))
                          .withResult(topped("b1", 2, at(900)))
                          .withResult(topped("b2", 1, at(1000)))
                          .withResult(topped("b3", 1, at(1001)));
    EXPECT_EQ(local.sinceReset(std::nullopt), local);
    EXPECT_EQ(resultIds(local.sinceReset(reset)), QStringList({"b3"}));

    struct Case {
        const char* name;
        std::optional<QDateTime> changedHere;
        std::optional<QDateTime> serverWrite;
        bool kept;
    };
    // The device's own time of change decides when there is one, so a finish at 999 goes even
    // though the server wrote at 1500. Otherwise the document's update time stands in for it, and
    // with neither the finish is dropped.
    const std::vector<Case> cases{
        {"finished here before the reset", at(999), at(1500), false},
        {"finished here within the reset's millisecond", at(1000), std::nullopt, false},
        {"finished here after the reset", at(1001), at(500), true},
        {"a server finish read before the reset", std::nullopt, at(900), false},
        {"a server finish never dated", std::nullopt, std::nullopt, false},
        {"a server lock written after the reset", std::nullopt, at(1200), true},
    };
    for (const Case& test : cases) {
        Scorecard finished = card(test.serverWrite);
        finished.finished = true;
        finished.finishedChangedAt = test.changedHere;
        const Scorecard kept = finished.sinceReset(reset);
        EXPECT_EQ(kept.finished, test.kept) << test.name;
        // Dropping the finish clears its time too, as a time left behind would make "not finished"
        // look like a change made on this device.
        EXPECT_EQ(kept.finishedChangedAt, test.kept ? test.changedHere : std::nullopt) << test.name;
        // What is dropped is never written back to a scorecard the reset deleted.
        EXPECT_EQ(Scorecard::hasUnsyncedChanges(kept, nullptr), test.kept) << test.name;
    }
}

}  // namespace
}  // namespace vrex
