// Who may read and write a competition and what hangs below it: organisers (creator and
// co-organisers), administrators, joined climbers and everybody else.
#include "tests/platform/backend/competitions/CompetitionRulesFixture.h"

namespace vrex::testing {
namespace {

using CompetitionRules = CompetitionRulesTest;

// Commits batches of writes as different users and compares the rules' answer with the expected
// one. Several tests put their batches in a table of rows, which expectCases commits in order
// through a lambda over commitAs. The rows of a table share one database, so an accepted row
// changes what later rows meet, and their order is part of the test. Afterwards stored shows which
// writes took hold, while getAs and listAs try the reading side. SetUp provides c1 as a running
// competition that kim has joined with an open scorecard.
struct WriteCase {
    const char* name;
    const char* writer;
    std::vector<Write> batch;
    bool allowed;
};

// Goes on after a mismatch, since EXPECT_EQ does not stop the test, and the row's name tells which
// one failed. commit is a callable built inside the test, so this free function reaches the
// fixture only through it.
void expectCases(CompetitionRulesTest& test, const std::vector<WriteCase>& cases,
                 const std::function<bool(const QString&, const std::vector<Write>&)>& commit)
{
    (void)test;
    for (const WriteCase& c : cases) {
        EXPECT_EQ(commit(QString::fromLatin1(c.writer), c.batch), c.allowed) << c.name;
    }
}

TEST_F(CompetitionRules, theCompetitionIsCreatedByOrganisersAndChangedByItsOrganisers)
{
    const auto commit = [this](const QString& uid, const std::vector<Write>& batch) { return commitAs(uid, batch); };
    // Neighbouring rows differ in one point. bob is refused even with bob as creatorId, olga is
    // refused the same path with bob as creatorId, and then gets it with olga.
    const std::vector<WriteCase> cases{
        {"a plain user creates a competition", "bob", {Write::set("competitions/c2", competition("bob", "scheduled"))}, false},
        {"an organiser creates one in another's name", "olga",
         {Write::set("competitions/c2", competition("bob", "scheduled"))}, false},
        {"an organiser creates their own", "olga", {Write::set("competitions/c2", competition("olga", "scheduled"))}, true},
        {"an administrator creates their own", "root",
         {Write::set("competitions/c3", competition("root", "scheduled"))}, true},
        {"a co-organiser renames it", "cora", {Write::update(kComp, {{"name", "Summer Jam"}})}, true},
        {"the creator starts it", "olga", {Write::update(kComp, {{"status", "running"}, {"startedAt", FieldValue::serverTimestamp()}})}, true},
        {"a climber renames it", "kim", {Write::update(kComp, {{"name", "Mine"}})}, false},
        {"another user hides it", "bob", {Write::update(kComp, {{"isHiddenFromWalls", true}})}, false},
        {"the creator hands it over", "olga", {Write::update(kComp, {{"creatorId", "cora"}})}, false},
        {"an administrator hands it over", "root", {Write::update(kComp, {{"creatorId", "root"}})}, false},
        {"an administrator changes its settings", "root", {Write::update(kComp, {{"showPaperCard", false}})}, true},
        {"another user adds themselves as co-organiser", "bob",
         {Write::update(kComp, {{"coAuthorIds", ValueList{Value("cora"), Value("bob")}}})}, false},
        {"a co-organiser deletes it", "cora", {Write::remove(kComp)}, false},
        {"another user deletes it", "bob", {Write::remove(kComp)}, false},
    };
    expectCases(*this, cases, commit);
    // cora's rename is the last one accepted; kim's later rename to Mine left no trace.
    EXPECT_EQ(stored(kComp)->value("name"), Value("Summer Jam"));
    EXPECT_EQ(stored(kComp)->value("creatorId"), Value("olga"));
    EXPECT_TRUE(getAs("bob", kComp));
    EXPECT_TRUE(listAs("bob", "competitions"));
    EXPECT_FALSE(getAs("", kComp)) << "signed out";
}

TEST_F(CompetitionRules, theCreatorOrAnAdministratorDeletesTheCompetition)
{
    // olga created c2 as well, so root's delete below rests on the administrator role and not on
    // having created it.
    seed("competitions/c2", competition("olga", "finished"));
    EXPECT_TRUE(commitAs("olga", {Write::remove(kComp)}));
    EXPECT_FALSE(stored(kComp));
    EXPECT_TRUE(commitAs("root", {Write::remove("competitions/c2")}));
    EXPECT_FALSE(stored("competitions/c2"));
}

TEST_F(CompetitionRules, bouldersPasswordsAndTheLeaderboardKeepToTheirWriters)
{
    const auto commit = [this](const QString& uid, const std::vector<Write>& batch) { return commitAs(uid, batch); };
    const ValueMap boulder{{"competitionId", "c1"}, {"name", "Slab"}, {"order", 0}};
    // Differs from the digests SetUp stores, so the check after the table can see that the
    // password was replaced.
    const ValueMap secret{{"climberPasswordHash", "a1"}, {"climberPasswordHashLower", "b2"}, {"climberPassword", "x"}};
    // The boulder rows lean on each other: olga creates b1, cora edits it, kim and bob are refused
    // on it while it exists, and cora's delete comes last. bob and kim send the very secret that
    // cora later stores, so it is their rows that show the refusal, not the stored value.
    const std::vector<WriteCase> cases{
        {"the creator adds a boulder", "olga", {Write::set(kComp + "/boulders/b1", boulder)}, true},
        {"a co-organiser edits it", "cora", {Write::set(kComp + "/boulders/b1", {{"name", "Roof"}}, SetOptions::merge())}, true},
        {"a climber edits it", "kim", {Write::set(kComp + "/boulders/b1", {{"name", "Easy"}}, SetOptions::merge())}, false},
        {"another user adds a boulder", "bob", {Write::set(kComp + "/boulders/b2", boulder)}, false},
        {"another user deletes a boulder", "bob", {Write::remove(kComp + "/boulders/b1")}, false},
        {"a boulder of a competition that does not exist", "olga", {Write::set("competitions/nope/boulders/b1", boulder)}, false},
        {"another user changes the password", "bob", {Write::set(kSecret, secret)}, false},
        {"a climber changes the password", "kim", {Write::set(kSecret, secret)}, false},
        {"a co-organiser stores a field of its own", "cora", {Write::set(kSecret, {{"note", "x"}})}, false},
        {"a co-organiser changes the password", "cora", {Write::set(kSecret, secret)}, true},
        {"another private document", "olga", {Write::set(kComp + "/private/other", secret)}, false},
        {"the creator writes the leaderboard", "olga", {Write::set(kComp + "/leaderboard/live", {{"entries", ValueList{}}})}, false},
        {"an administrator writes the leaderboard", "root", {Write::set(kComp + "/leaderboard/live", {{"entries", ValueList{}}})}, false},
        {"a climber writes the leaderboard", "kim", {Write::set(kComp + "/leaderboard/live", {{"entries", ValueList{}}})}, false},
        {"a co-organiser deletes a boulder", "cora", {Write::remove(kComp + "/boulders/b1")}, true},
    };
    expectCases(*this, cases, commit);
    EXPECT_EQ(stored(kSecret)->value("climberPasswordHash"), Value("a1"));

    // Not even an administrator may commit this document, so it is seeded past the rules to have
    // something to read.
    seed(kComp + "/leaderboard/live", {{"entries", ValueList{}}});
    for (const char* reader : {"bob", "kim", "olga"}) {
        EXPECT_TRUE(getAs(reader, kComp + "/leaderboard/live")) << reader;
        EXPECT_TRUE(listAs(reader, kComp + "/boulders")) << reader;
    }
    EXPECT_TRUE(getAs("cora", kSecret));
    EXPECT_TRUE(getAs("root", kSecret));
    EXPECT_FALSE(getAs("kim", kSecret));
    EXPECT_FALSE(getAs("bob", kSecret));
}

TEST_F(CompetitionRules, theJoinProofMustEqualTheTypedOrTheLowerCaseDigest)
{
    // Writes the user's own participant document whole, with uid equal to the document id and a
    // server time for joinedAt, so that between these calls only the user and the proof vary.
    const auto joinAs = [this](const QString& uid, const QString& proof) {
        return commitAs(uid, {Write::set(kComp + "/participants/" + uid, participant(uid, proof))});
    };
    EXPECT_TRUE(joinAs("bob", kTypedProof)) << "the password as typed";
    EXPECT_TRUE(joinAs("lena", kLowerProof)) << "the password in lower case";
    EXPECT_FALSE(joinAs("mira", QStringLiteral("0000-wrong-digest"))) << "a wrong password";
    // One character short of the stored digest: the proof has to match whole, a leading part is
    // not enough.
    EXPECT_FALSE(joinAs("mira", kTypedProof.left(kTypedProof.size() - 1))) << "a digest cut short";
    EXPECT_FALSE(joinAs("mira", QString())) << "no proof";
    // mira must still be outside here, since the writes below try again in that name with the
    // right proof and one wrong detail each.
    EXPECT_FALSE(stored(kComp + "/participants/mira"));

    // Nobody joins in another's name, with fields of their own, or at a time of their device.
    ValueMap forKim = participant("kim", kTypedProof);
    EXPECT_FALSE(commitAs("bob", {Write::set(kComp + "/participants/kim", forKim)}));
    ValueMap extra = participant("mira", kTypedProof);
    extra.insert("admin", true);
    EXPECT_FALSE(commitAs("mira", {Write::set(kComp + "/participants/mira", extra)}));
    ValueMap deviceTime = participant("mira", kTypedProof);
    // Replaces the serverTimestamp that participant put there with a fixed time; the rest of the
    // map stays as in an accepted one.
    deviceTime.insert("joinedAt", Timestamp{1, 0});
    EXPECT_FALSE(commitAs("mira", {Write::set(kComp + "/participants/mira", deviceTime)}));

    // A competition whose password was never set lets nobody in, not even with an empty digest.
    seed("competitions/c2", competition("olga", "running"));
    seed("competitions/c2/private/secret", {{"climberPasswordHash", ""}});
    EXPECT_FALSE(commitAs("bob", {Write::set("competitions/c2/participants/bob",
                                             ValueMap{{"uid", "bob"}, {"displayName", "Bob"}, {"joinProof", ""},
                                                      {"joinedAt", FieldValue::serverTimestamp()}})}));

    // The participant and the organisers read it and remove it; nobody else.
    EXPECT_TRUE(getAs("bob", kComp + "/participants/bob"));
    // kim is a participant too, which opens neither another's document nor the list.
    EXPECT_FALSE(getAs("kim", kComp + "/participants/bob"));
    EXPECT_TRUE(getAs("cora", kComp + "/participants/bob"));
    EXPECT_TRUE(listAs("cora", kComp + "/participants"));
    EXPECT_FALSE(listAs("kim", kComp + "/participants"));
    EXPECT_FALSE(commitAs("kim", {Write::remove(kComp + "/participants/bob")}));
    EXPECT_TRUE(commitAs("bob", {Write::remove(kComp + "/participants/bob")}));
    EXPECT_TRUE(commitAs("olga", {Write::remove(kComp + "/participants/lena")}));
}

TEST_F(CompetitionRules, aClimberWritesOnlyTheirOwnScorecardInTheClimbersShape)
{
    const auto commit = [this](const QString& uid, const std::vector<Write>& batch) { return commitAs(uid, batch); };
    // Merges one field, plus the updatedAt that scorecardMerge adds, so a refusal points at that
    // field alone.
    const auto withKey = [this](const char* key, const Value& value) {
        ValueMap fields;
        fields.insert(QString::fromLatin1(key), value);
        return scorecardMerge(fields);
    };
    // result(1, false, false) gives f 1, z 0, t 0 and u, without az or at. This copy adds a key x,
    // and textResult below turns f from a number into a text.
    ValueMap badResult = result(1, false, false);
    badResult.insert("x", 1);
    ValueMap textResult = result(1, false, false);
    textResult.insert("f", "1");
    // Rows before the climber finishes work on an open card, those after it on a locked one. The
    // first row adds b2 beside b1, as a merge joins nested maps. The last row sends b2 again with
    // the same arguments, and because result uses a fixed u, the map equals the stored one: f 2, z
    // 1, t 0, az 3. Only updatedAt changes, so it passes where the new b4 was refused.
    const std::vector<WriteCase> cases{
        {"the climber sends a result", "kim", {scorecardMerge({{"results", ValueMap{{"b2", result(2, true, false)}}}, {"zones", 2}})}, true},
        {"another user writes the climber's scorecard", "bob", {scorecardMerge({{"tops", 9}})}, false},
        {"a user who has not joined makes a scorecard", "bob", {Write::set(kComp + "/scorecards/bob", scorecard("bob"))}, false},
        {"the climber marks it corrected by hand", "kim", {withKey("manual", true)}, false},
        {"the climber makes it a guest's", "kim", {withKey("guest", true)}, false},
        {"the climber names an editor", "kim", {withKey("editedBy", "kim")}, false},
        {"the climber writes the attempts count", "kim", {withKey("attempts", 3)}, false},
        {"the climber adds a field of their own", "kim", {withKey("score", 100)}, false},
        {"a result with a key of its own", "kim", {withKey("results", ValueMap{{"b3", badResult}})}, false},
        {"a result count as a text", "kim", {withKey("results", ValueMap{{"b3", textResult}})}, false},
        {"tops as a text", "kim", {withKey("tops", "9")}, false},
        {"a name too long", "kim", {withKey("climberName", QString(81, QLatin1Char('k')))}, false},
        {"the scorecard of another competition", "kim", {withKey("competitionId", "c9")}, false},
        {"the time of the device", "kim", {Write::set(kComp + "/scorecards/kim", {{"updatedAt", Timestamp{1, 0}}}, SetOptions::merge())}, false},
        {"a climber adds a guest", "kim", {Write::set(kComp + "/scorecards/guest_ab12cd34", scorecard("guest_ab12cd34"))}, false},
        {"the climber finishes", "kim", {withKey("finished", true)}, true},
        {"the climber clears finished", "kim", {withKey("finished", false)}, false},
        {"the climber drops finished", "kim", {Write::set(kComp + "/scorecards/kim", scorecard("kim"))}, false},
        {"the climber sends a result once finished", "kim", {withKey("results", ValueMap{{"b4", result(0, true, true)}})}, false},
        {"the climber sends the finished card again as it stands", "kim",
         {withKey("results", ValueMap{{"b2", result(2, true, false)}})}, true},
    };
    expectCases(*this, cases, commit);
    const auto card = stored(kComp + "/scorecards/kim");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->value("finished"), Value(true));
    EXPECT_FALSE(card->contains("manual"));
    // b1 from SetUp and b2 from the first row; the refused b3 and b4 are not among them.
    EXPECT_EQ(card->value("results").toMap()->size(), 2u);
}

TEST_F(CompetitionRules, aLockedScorecardChangesOnlyByAnOrganisersHandUntilItIsUnlocked)
{
    const Write lock = Write::update(kComp + "/scorecards/kim", {{"finished", true}, {"updatedAt", FieldValue::serverTimestamp()}});
    const Write unlock = Write::update(kComp + "/scorecards/kim", {{"finished", false}, {"updatedAt", FieldValue::serverTimestamp()}});
    // Sends finished as true, the value a locked card already has, so what is refused below is the
    // new result and total, not a change of the lock.
    const Write newResult = scorecardMerge({{"results", ValueMap{{"b2", result(1, true, true)}}}, {"tops", 2}, {"finished", true}});
    // The path results.b1 in an update replaces that one result whole and leaves other boulders
    // alone. SetUp's b1 has az 1 and at 1; result(3, true, false) has az 4 and no at, so the old
    // at goes with the top. A merge would join the two maps and keep it.
    const Write correction = Write::update(kComp + "/scorecards/kim",
                                           {{firestore::FieldPath::of({QStringLiteral("results"), QStringLiteral("b1")}), result(3, true, false)},
                                            {"tops", 0},
                                            {"manual", true},
                                            {"editedBy", "olga"},
                                            {"updatedAt", FieldValue::serverTimestamp()}});
    ASSERT_TRUE(commitAs("olga", {lock}));
    // A merge without finished meets the stored true, so leaving the field out does not get a
    // result in. climberName and clientVersion carry no score and stay open to the climber. The
    // corrections stand last because they change b1 and tops, which the climber's rows should meet
    // as SetUp made them.
    const std::vector<WriteCase> locked{
        {"the climber's new result", "kim", {newResult}, false},
        {"the climber's new result without the finish", "kim", {scorecardMerge({{"results", ValueMap{{"b2", result(1, true, true)}}}})}, false},
        {"the climber's changed totals", "kim", {scorecardMerge({{"tops", 5}, {"rankKey", std::int64_t(5000)}})}, false},
        {"the climber's changed result of a boulder already scored", "kim",
         {scorecardMerge({{"results", ValueMap{{"b1", result(4, true, true)}}}})}, false},
        {"the climber unlocks it", "kim", {scorecardMerge({{"finished", false}})}, false},
        {"the climber's name and version alone", "kim", {scorecardMerge({{"climberName", "Kim K"}, {"clientVersion", "1.12.34"}})}, true},
        {"another user's result", "bob", {newResult}, false},
        {"the organiser's correction", "olga", {correction}, true},
        {"the co-organiser's correction", "cora", {correction}, true},
    };
    expectCases(*this, locked, [this](const QString& uid, const std::vector<Write>& batch) { return commitAs(uid, batch); });
    auto card = stored(kComp + "/scorecards/kim");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->value("finished"), Value(true));
    // kim and bob both sent b2 and the corrections leave it out, so a b2 here would mean that a
    // refused result got in.
    EXPECT_FALSE(card->value("results").toMap()->contains("b2"));
    // The 0 comes from the corrections; the refused totals would have left 2 or 5.
    EXPECT_EQ(card->value("tops"), Value(0));

    // Unlocked, the climber scores again.
    ASSERT_TRUE(commitAs("olga", {unlock}));
    // tops is 1 and not 2, because the correction took the top of b1 away and b2 brings one. The
    // card still carries manual and editedBy, which does not stop the climber's merge.
    EXPECT_TRUE(commitAs("kim", {scorecardMerge({{"results", ValueMap{{"b2", result(1, true, true)}}}, {"tops", 1}})}));
    card = stored(kComp + "/scorecards/kim");
    EXPECT_TRUE(card->value("results").toMap()->contains("b2"));
    EXPECT_EQ(card->value("finished"), Value(false));
}

TEST_F(CompetitionRules, organisersCorrectLockAndAddGuestsAndTheClimberKeepsTheirMarks)
{
    // Sets attempts, manual and editedBy, which a climber may not bring in. bob and then cora send
    // the same write, so only the writer decides.
    const Write correction = Write::update(kComp + "/scorecards/kim",
                                           {{firestore::FieldPath::of({QStringLiteral("results"), QStringLiteral("b1")}), result(3, true, false)},
                                            {"tops", 0},
                                            {"attempts", 4},
                                            {"manual", true},
                                            {"editedBy", "cora"},
                                            {"updatedAt", FieldValue::serverTimestamp()}});
    EXPECT_FALSE(commitAs("bob", {correction}));
    EXPECT_TRUE(commitAs("cora", {correction}));
    EXPECT_TRUE(commitAs("olga", {Write::update(kComp + "/scorecards/kim",
                                                {{"finished", true}, {"updatedAt", FieldValue::serverTimestamp()}})}));
    // The steps that follow need this: on a locked card kim's new result b2 would be refused.
    EXPECT_TRUE(commitAs("olga", {Write::update(kComp + "/scorecards/kim",
                                                {{"finished", false}, {"updatedAt", FieldValue::serverTimestamp()}})}))
        << "organisers unlock";

    // The climber's next merge keeps the organiser's marks as they are.
    EXPECT_TRUE(commitAs("kim", {scorecardMerge({{"results", ValueMap{{"b2", result(0, true, true)}}}})}));
    // Taking a mark away counts as changing it. The card is open at this point, so the refusal is
    // not due to the lock.
    EXPECT_FALSE(commitAs("kim", {Write::update(kComp + "/scorecards/kim",
                                                {{"manual", firestore::FieldValue::deleteField()},
                                                 {"updatedAt", FieldValue::serverTimestamp()}})}));
    EXPECT_EQ(stored(kComp + "/scorecards/kim")->value("editedBy"), Value("cora"));

    // scorecard puts the id into uid, so this map fits the document guest_ab12cd34 and is refused
    // under guest_zz, where uid and document id differ.
    ValueMap guest = scorecard("guest_ab12cd34");
    guest.insert("guest", true);
    guest.insert("manual", true);
    guest.insert("editedBy", "cora");
    EXPECT_TRUE(commitAs("cora", {Write::set(kComp + "/scorecards/guest_ab12cd34", guest)}));
    EXPECT_FALSE(commitAs("cora", {Write::set(kComp + "/scorecards/guest_zz", guest)})) << "the document's own id";

    EXPECT_TRUE(getAs("kim", kComp + "/scorecards/kim"));
    EXPECT_TRUE(getAs("cora", kComp + "/scorecards/kim"));
    EXPECT_FALSE(getAs("bob", kComp + "/scorecards/kim"));
    EXPECT_TRUE(getAs("bob", kComp + "/scorecards/bob")) << "a climber asks for their own, not yet made";
    // Listing is for organisers and administrators. kim can read one card by its id, but a list
    // would take in the cards of other climbers.
    EXPECT_TRUE(listAs("olga", kComp + "/scorecards"));
    EXPECT_TRUE(listAs("root", kComp + "/scorecards"));
    EXPECT_FALSE(listAs("kim", kComp + "/scorecards"));

    // Even an open card of their own is not the climber's to delete; the try has to come before
    // olga removes it.
    EXPECT_FALSE(commitAs("kim", {Write::remove(kComp + "/scorecards/kim")}));
    EXPECT_TRUE(commitAs("olga", {Write::remove(kComp + "/scorecards/kim")}));
}

TEST_F(CompetitionRules, entrantsNameThemselvesAndOrganisersSetCategories)
{
    const auto commit = [this](const QString& uid, const std::vector<Write>& batch) { return commitAs(uid, batch); };
    // A merge, so a row names just the fields it changes and the stored rest is kept; the same
    // call makes the document when there is none yet.
    const auto entrant = [this](const QString& uid, ValueMap fields) {
        fields.insert("updatedAt", FieldValue::serverTimestamp());
        return Write::set(kComp + "/entrants/" + uid, fields, SetOptions::merge());
    };
    // kim's first row creates the document with category f. bob's try at m comes before cora's, so
    // it would be a real change when it is refused. An organiser may set category but not
    // fullName: cora's rename fails right after the accepted category. olga's row makes a guest's
    // document with uid and category and no fullName.
    const std::vector<WriteCase> cases{
        {"the climber names themselves", "kim", {entrant("kim", {{"uid", "kim"}, {"fullName", "Kim Nováková"}, {"category", "f"}})}, true},
        {"another user renames the climber", "bob", {entrant("kim", {{"fullName", "Someone"}})}, false},
        {"another user sets the climber's category", "bob", {entrant("kim", {{"category", "m"}})}, false},
        {"a co-organiser sets the category", "cora", {entrant("kim", {{"uid", "kim"}, {"category", "m"}})}, true},
        {"a co-organiser renames the climber", "cora", {entrant("kim", {{"fullName", "Other Name"}})}, false},
        {"a category the app does not know", "kim", {entrant("kim", {{"category", "x"}})}, false},
        {"a field of its own", "kim", {entrant("kim", {{"age", 30}})}, false},
        {"another user's id in the document", "kim", {entrant("kim", {{"uid", "bob"}})}, false},
        {"an organiser sets a guest's category", "olga", {entrant("guest_ab12cd34", {{"uid", "guest_ab12cd34"}, {"category", "f"}})}, true},
    };
    expectCases(*this, cases, commit);
    const auto kim = stored(kComp + "/entrants/kim");
    ASSERT_TRUE(kim);
    // Someone and Other Name were refused, so the name kim gave remains, while cora's merge has
    // moved category from f to m.
    EXPECT_EQ(kim->value("fullName"), Value("Kim Nováková"));
    EXPECT_EQ(kim->value("category"), Value("m"));

    EXPECT_TRUE(getAs("kim", kComp + "/entrants/kim"));
    EXPECT_TRUE(getAs("olga", kComp + "/entrants/kim"));
    EXPECT_FALSE(getAs("bob", kComp + "/entrants/kim")) << "real names are for the organisers";
    EXPECT_TRUE(listAs("cora", kComp + "/entrants"));
    EXPECT_FALSE(listAs("kim", kComp + "/entrants"));
    EXPECT_FALSE(commitAs("bob", {Write::remove(kComp + "/entrants/kim")}));
    EXPECT_TRUE(commitAs("olga", {Write::remove(kComp + "/entrants/kim")}));
}

TEST_F(CompetitionRules, legacyAttemptsAreReadBySignedInUsersAndDeletedByOrganisers)
{
    // climberUid names kim, yet kim can neither create such a document nor delete one: being its
    // climber gives no right to write here.
    const ValueMap attempt{{"competitionId", "c1"}, {"boulderId", "b1"}, {"climberUid", "kim"}, {"tops", 1}};
    seed("competitionAttempts/a1", attempt);
    // A second copy, because each accepted delete uses one up: cora removes a1 and root a2. The
    // refused deletes of a1 must run before cora's.
    seed("competitionAttempts/a2", attempt);
    EXPECT_TRUE(getAs("bob", "competitionAttempts/a1"));
    EXPECT_FALSE(commitAs("kim", {Write::set("competitionAttempts/a3", attempt)}));
    EXPECT_FALSE(commitAs("bob", {Write::remove("competitionAttempts/a1")}));
    EXPECT_FALSE(commitAs("kim", {Write::remove("competitionAttempts/a1")}));
    EXPECT_TRUE(commitAs("cora", {Write::remove("competitionAttempts/a1")}));
    EXPECT_TRUE(commitAs("root", {Write::remove("competitionAttempts/a2")}));
}

}  // namespace
}  // namespace vrex::testing
