// Entrant names and categories and participation on the embedded backend with the app's rules and
// the manual clock: merge-set saves, the tolerant reads and streams, the join with the typed, the
// lower-case and a wrong password, leaving, and the rules refusing other users.
#include "tests/app/features/competitions/EntrantsDataFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using namespace std::chrono_literals;

// The steps build on one document: a first save, a category change, a save without a category and
// a save with one. Each checks that a write touches just the fields it was given.
TEST_F(EntrantsDataTest, SavesMergeTheNameAndCategoryStampedByTheServer)
{
    awaitTask(names->save("c1", me, "Jana Nováková", std::nullopt));
    std::optional<ValueMap> entrant = stored("competitions/c1/entrants/" + me);
    ASSERT_TRUE(entrant);
    EXPECT_EQ(entrant->value("uid"), Value(me));
    EXPECT_EQ(entrant->value("fullName"), Value("Jana Nováková"));
    EXPECT_FALSE(entrant->contains("category")) << "absent until one is chosen";
    // The stamp equals the manual clock's time exactly, because that clock moves only when a test
    // advances it.
    EXPECT_EQ(entrant->value("updatedAt"), Value(now()));

    // Without this step the old and the new stamp would be equal, and the check on updatedAt below
    // would pass even if the category change left it alone.
    clock.advance(1min);
    awaitTask(names->setCategory("c1", me, CompCategory::Women));
    entrant = stored("competitions/c1/entrants/" + me);
    EXPECT_EQ(entrant->value("category"), Value("f"));
    EXPECT_EQ(entrant->value("fullName"), Value("Jana Nováková")) << "a category change keeps the name";
    EXPECT_EQ(entrant->value("updatedAt"), Value(now()));

    awaitTask(names->save("c1", me, "Jana Nová", std::nullopt));
    entrant = stored("competitions/c1/entrants/" + me);
    EXPECT_EQ(entrant->value("fullName"), Value("Jana Nová"));
    EXPECT_EQ(entrant->value("category"), Value("f")) << "a save without a category keeps it";

    awaitTask(names->save("c1", me, "Jana Nová", CompCategory::Men));
    EXPECT_EQ(stored("competitions/c1/entrants/" + me)->value("category"), Value("m"));
}

// Covers the four shapes of a stored name, then three ways a listing can come to nothing: a
// failing engine, a refusal by the rules and an unusable id. In those three the task completes
// with an empty map instead of an error.
TEST_F(EntrantsDataTest, AllNamesAreTrimmedWithoutBlankOnesAndAFailedReadGivesNone)
{
    // Eva's name needs trimming, Tom's is blank after trimming, Ida has none and Max's is ready as
    // stored. The result should hold Eva and Max.
    seed("competitions/c1/entrants/eva", ValueMap{{"uid", "eva"}, {"fullName", "  Eva Kováčová "}});
    seed("competitions/c1/entrants/tom", ValueMap{{"uid", "tom"}, {"fullName", "   "}});
    seed("competitions/c1/entrants/ida", ValueMap{{"uid", "ida"}, {"category", "f"}});
    seed("competitions/c1/entrants/max", ValueMap{{"uid", "max"}, {"fullName", "Max Mustermann"}, {"category", "m"}});

    // SetUp leaves the climber signed in, and the rules let the organiser list the entrants.
    signInAs("organiser");
    const QHash<QString, QString> all = awaitTask(names->all("c1"));
    EXPECT_EQ(all, (QHash<QString, QString>{{"eva", "Eva Kováčová"}, {"max", "Max Mustermann"}}));

    // A second repository over a scripted engine fails the read, so the embedded backend and the
    // fixture's own repository stay as they were for the checks that follow.
    const std::shared_ptr<ScriptedEngine> failing = scripted();
    failing->script("competitions/c1/entrants", ScriptedEngine::Outcome::Fail);
    EXPECT_TRUE(awaitTask(EntrantNames(firestore::Firestore(failing)).all("c1")).isEmpty());

    signInAs("jana");
    EXPECT_TRUE(awaitTask(names->all("c1")).isEmpty()) << "a climber may not list the others: refused, so empty";
    EXPECT_TRUE(awaitTask(names->all("../c1")).isEmpty()) << "an id that is not one segment reads nothing";
}

// Both streams stay open through the whole test, and the shared Latest records are updated in
// place, so the same variables show the newest value after each settle.
TEST_F(EntrantsDataTest, TheEntrantsStreamsFollowTheirDocuments)
{
    const auto name = follow(names->watch("c1", me));
    const auto category = follow(names->watchCategory("c1", me));
    // follow has already settled, so the missing document must have produced one event by now: a
    // delivered none, not silence.
    ASSERT_EQ(name->events, 1);
    EXPECT_EQ(name->value, held<QString>()) << "a missing document";
    EXPECT_EQ(category->value, held<CompCategory>());

    awaitTask(names->save("c1", me, "Jana Nová", CompCategory::Women));
    settle();
    EXPECT_EQ(name->value, held<QString>(QString("Jana Nová")));
    EXPECT_EQ(category->value, held<CompCategory>(CompCategory::Women));

    // Puts unusable values in both fields. The streams must go from a real value back to none and
    // carry on, without reporting a failure.
    seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}, {"fullName", "  "}, {"category", "x"}});
    settle();
    EXPECT_EQ(name->value, held<QString>()) << "a blank name reads as none";
    EXPECT_EQ(category->value, held<CompCategory>()) << "an unknown code";
    EXPECT_FALSE(name->failed || category->failed);
}

// Tom's unknown code and Max's missing category both leave them out of the map instead of failing
// the stream for Eva.
TEST_F(EntrantsDataTest, AllCategoriesLeaveOutUnknownCodesAndNeverFail)
{
    seed("competitions/c1/entrants/eva", ValueMap{{"uid", "eva"}, {"category", "f"}});
    seed("competitions/c1/entrants/tom", ValueMap{{"uid", "tom"}, {"category", "x"}});
    seed("competitions/c1/entrants/max", ValueMap{{"uid", "max"}, {"fullName", "Max Muster"}});

    signInAs("organiser");
    const auto categories = follow(names->watchCategories("c1"));
    EXPECT_EQ(categories->value, (QHash<QString, CompCategory>{{"eva", CompCategory::Women}}));
    // Max enters the map of the stream that is already open, so the listing follows later changes
    // and is not a single read.
    awaitTask(names->setCategory("c1", "max", CompCategory::Men));
    settle();
    EXPECT_EQ(categories->value,
              (QHash<QString, CompCategory>{{"eva", CompCategory::Women}, {"max", CompCategory::Men}}));

    signInAs("jana");
    const auto refused = follow(names->watchCategories("c1"));
    EXPECT_FALSE(refused->failed) << "a refused listing is dropped, not passed on";
    // No event at all, not even an empty map. That differs from all(), which answers the same
    // refusal with an empty result.
    EXPECT_EQ(refused->events, 0);
}

// The join proof is the hash of the trimmed typed text, and the fixture stored two hashes to match
// it against: one of "Boulder2026" and one of "boulder2026". The stream is opened first and lives
// through joining, leaving and joining again.
TEST_F(EntrantsDataTest, JoiningTakesTheTypedOrLowerCasePasswordAndLeavingRemovesTheDocument)
{
    const auto joinedAt = follow(participation->watchJoinedAt("c1", me));
    EXPECT_EQ(joinedAt->value, held<QDateTime>());

    EXPECT_EQ(join("c1", "boulder2027"), ErrorCode::PermissionDenied) << "a wrong password";
    // The typed text is hashed without lower-casing, so "BOULDER2026" matches neither stored hash,
    // though it differs from the password in case alone.
    EXPECT_EQ(join("c1", "BOULDER2026"), ErrorCode::PermissionDenied) << "upper case is neither stored form";
    EXPECT_FALSE(exists("competitions/c1/participants/" + me));

    EXPECT_EQ(join("c1", "  Boulder2026 "), std::nullopt) << "the typed form, trimmed";
    const std::optional<ValueMap> participant = stored("competitions/c1/participants/" + me);
    ASSERT_TRUE(participant);
    EXPECT_EQ(participant->value("uid"), Value(me));
    // The fixture joins with the name " Jana ", so this also shows that the display name is
    // trimmed before it is written.
    EXPECT_EQ(participant->value("displayName"), Value("Jana"));
    EXPECT_EQ(participant->value("joinProof"), Value(hashPassword(kPassword)));
    settle();
    EXPECT_EQ(joinedAt->value, held<QDateTime>(clock.now().toLocalTime()));

    awaitTask(participation->leave("c1", me));
    settle();
    EXPECT_FALSE(exists("competitions/c1/participants/" + me));
    EXPECT_EQ(joinedAt->value, held<QDateTime>());

    // Moves the clock so the second join time differs from the first; otherwise a stale value from
    // the first join could pass the last check.
    clock.advance(5min);
    EXPECT_EQ(join("c1", "boulder2026"), std::nullopt) << "the lower-case form";
    settle();
    EXPECT_EQ(joinedAt->value, held<QDateTime>(clock.now().toLocalTime()));
    EXPECT_FALSE(joinedAt->failed);
}

// Looks at the built fields without writing them. The name is trimmed, then cut to 80 UTF-16
// units, stepping back where the cut would fall inside a surrogate pair.
TEST_F(EntrantsDataTest, TheDisplayNameIsCutToEightyUnitsWithoutSplittingACharacter)
{
    const QString eighty = QString(80, u'a');
    // Trimming has to come before cutting: cutting "  aaa…" at 80 units first would spend two of
    // them on the leading spaces and leave 78 letters.
    EXPECT_EQ(CompParticipation::participantFields("u", "  " + eighty + "bcd ", "x").value("displayName"), Value(eighty));
    // 79 letters and an emoji of two units make 81. A cut at 80 would leave half of the emoji, so
    // it is dropped whole and 79 units remain.
    const QString wide = QString(79, u'a') + QString::fromUtf16(u"\U0001F600");
    EXPECT_EQ(CompParticipation::participantFields("u", wide, "x").value("displayName"), Value(QString(79, u'a')));
    const ValueMap fields = CompParticipation::participantFields("u", "Jana", " pw ");
    EXPECT_EQ(fields.value("joinProof"), Value(hashPassword("pw")));
    // The field holds a marker that the server replaces with its own time on writing, so the join
    // time does not depend on the device's clock.
    EXPECT_EQ(fields.value("joinedAt"), Value(firestore::FieldValue::serverTimestamp()));
}

TEST_F(EntrantsDataTest, OtherUsersAreRefused)
{
    // Written as Jana while she is still signed in. From here on `me` stays her uid, whoever signs
    // in next, so the calls below aim at her documents.
    awaitTask(names->save("c1", me, "Jana Nová", CompCategory::Women));
    ASSERT_EQ(join("c1", kPassword), std::nullopt);

    signInAs("bob");
    EXPECT_EQ(errorCodeOf(names->save("c1", me, "Bob Fake", std::nullopt)), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(names->setCategory("c1", me, CompCategory::Men)), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(participation->leave("c1", me)), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(db().doc("competitions/c1/entrants/" + me).get()), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(db().doc("competitions/c1/participants/" + me).get()), ErrorCode::PermissionDenied);
    const firestore::DocumentReference asJana = participation->documentOf("c1", me);
    // The password is the right one, so the refusal comes from whose document it is and not from
    // the join proof.
    EXPECT_EQ(errorCodeOf(asJana.set(CompParticipation::participantFields(me, "Jana", kPassword))),
              ErrorCode::PermissionDenied)
        << "nobody joins in another's name";
    // Reads the stored document directly although Bob is signed in and was refused the same read
    // above, which confirms that his writes left no trace.
    EXPECT_EQ(stored("competitions/c1/entrants/" + me)->value("fullName"), Value("Jana Nová"));

    // The organiser sets categories and reads, but does not rename.
    signInAs("organiser");
    EXPECT_EQ(errorCodeOf(names->setCategory("c1", me, CompCategory::Men)), std::nullopt);
    EXPECT_EQ(errorCodeOf(names->save("c1", me, "Org Rename", std::nullopt)), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(db().doc("competitions/c1/participants/" + me).get()), std::nullopt);
    // Changed from the "f" of the first save, so the organiser's category change really was
    // stored.
    EXPECT_EQ(stored("competitions/c1/entrants/" + me)->value("category"), Value("m"));
}

}  // namespace
}  // namespace vrex::testing
