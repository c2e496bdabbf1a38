// The competition document through the repository on the embedded backend with the app's rules: the
// draft, the lists, start, pause and resume on the server clock, finish, the reset with its stamp
// and paged deletion, deletion with its files, the password, the upgrade of a first-version
// competition, organisers and spectators, images, and what other users are refused.
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"

#include "features/competitions/domain/PasswordHash.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::Timestamp;
using firestore::ValueList;
using namespace std::chrono_literals;

// Keeps the order of the list, so comparing the ids checks sorting and filtering at once.
QStringList competitionIds(const std::vector<CompetitionEntity>& list)
{
    QStringList ids;
    for (const CompetitionEntity& c : list) ids << c.id;
    return ids;
}

TEST_F(CompetitionsRepoTest, aNewDraftIsStoredHiddenScheduledAndOfVersionTwo)
{
    const QString id = awaitTask(repository->createDraft(organizer, QStringLiteral("Olga")));
    // Reads the raw document instead of an entity, because the entity's defaults would hide a key
    // that was never written.
    const ValueMap data = stored(QStringLiteral("competitions/") + id).value_or(ValueMap{});
    EXPECT_EQ(data.value("name"), Value(""));
    EXPECT_EQ(data.value("location"), Value(""));
    EXPECT_EQ(data.value("creatorId"), Value(organizer));
    EXPECT_EQ(data.value("creatorName"), Value("Olga"));
    EXPECT_EQ(data.value("createdAt"), Value(now()));
    EXPECT_EQ(data.value("status"), Value("scheduled"));
    EXPECT_EQ(data.value("isHiddenFromWalls"), Value(true));
    EXPECT_EQ(data.value("scoringVersion"), Value(2));
    EXPECT_EQ(data.value("showLiveLeaderboard"), Value(true));
    EXPECT_EQ(data.value("showPaperCard"), Value(true));
    EXPECT_EQ(data.value("showResultsAtEnd"), Value(true));
    // toMap leaves this key out for a fresh draft, so it has to reach the document through
    // createDraft itself.
    EXPECT_EQ(data.value("draft"), Value(true));
    EXPECT_TRUE(data.contains("photoUrl") && data.value("photoUrl").isNull());
    EXPECT_FALSE(data.contains("climberPasswordHash"));

    actAs(QStringLiteral("climber"));
    // Refused although the climber names their own id as creator, so creating needs more than
    // being the creator.
    EXPECT_EQ(errorCodeOf(repository->createDraft(climber, QStringLiteral("Cyril"))), ErrorCode::PermissionDenied);
}

TEST_F(CompetitionsRepoTest, theListsAreOrderedAndFilteredOnTheDevice)
{
    // Dates are set relative to the fixture's clock, so the expected order does not depend on the
    // day the test runs.
    const Timestamp inTwoDays = Timestamp::fromDateTime(clock.now().addDays(2));
    const Timestamp yesterday = Timestamp::fromDateTime(clock.now().addDays(-1));
    seedCompetition("finishedOld", {{"status", "finished"}, {"createdAt", Timestamp::fromDateTime(clock.now().addDays(-30))},
                                    {"spectatorIds", ValueList{climber}}});
    seedCompetition("scheduledLater", {{"scheduledStartAt", inTwoDays}, {"isHiddenFromWalls", false}});
    seedCompetition("scheduledNoStart", {{"createdAt", yesterday}, {"isHiddenFromWalls", false},
                                         {"spectatorIds", ValueList{climber}}});
    seedCompetition("finishedNew", {{"status", "finished"}, {"coAuthorIds", ValueList{climber}}});
    seedCompetition("running", {{"status", "running"}, {"isHiddenFromWalls", false}, {"spectatorIds", ValueList{climber}}});
    seedCompetition("runningHidden", {{"status", "running"}, {"createdAt", Timestamp::fromDateTime(clock.now().addDays(-40))}});
    seedCompetition("spectatedDraft", {{"draft", true}, {"spectatorIds", ValueList{climber}}});

    // Running competitions come first, then scheduled, then finished. A scheduled one without a
    // start time stands before one that starts in two days, and the newer finished one before the
    // one created 30 days ago.
    EXPECT_EQ(competitionIds(latest(repository->watchAll())),
              (QStringList{"runningHidden", "running", "scheduledNoStart", "spectatedDraft", "scheduledLater", "finishedNew",
                           "finishedOld"}));
    // Exactly the three competitions seeded with isHiddenFromWalls set to false. runningHidden is
    // left out although it is running.
    EXPECT_EQ(competitionIds(latest(repository->watchActive())), (QStringList{"running", "scheduledNoStart", "scheduledLater"}));
    // Four documents name the climber as a spectator, but the finished one and the draft are
    // dropped. The co-author list below does keep a finished competition.
    EXPECT_EQ(competitionIds(latest(repository->watchSpectated(climber))), (QStringList{"running", "scheduledNoStart"}));
    EXPECT_EQ(competitionIds(latest(repository->watchCoAuthored(climber))), (QStringList{"finishedNew"}));
}

TEST_F(CompetitionsRepoTest, theWallsListIsEmptyWithoutScheduledOrRunningCompetitions)
{
    seedCompetition("over", {{"status", "finished"}, {"isHiddenFromWalls", false}});
    std::vector<StreamSubscription> keep;
    const auto seen = watch(repository->watchActive(), keep);
    // Checks that a list arrived at all before looking at its content: a stream that stays silent
    // would leave a screen waiting, which is different from an empty result.
    ASSERT_FALSE(seen->values.empty());
    EXPECT_TRUE(seen->values.back().empty());
}

TEST_F(CompetitionsRepoTest, aPauseOfTenMinutesMovesTheStartAndThePlannedEndByTenMinutes)
{
    seedCompetition("c", {{"durationMinutes", 120}});
    awaitTask(repository->start("c"));
    // Read back after start because the start time is set by the repository. It is the reference
    // for both shifts below.
    const CompetitionEntity started = awaitTask(repository->getById("c")).value();
    EXPECT_EQ(started.status, CompetitionStatus::running);
    ASSERT_TRUE(started.startedAt.has_value());
    const QDateTime plannedEnd = started.plannedEndAt().value();

    clock.advance(30min);
    awaitTask(repository->pause("c"));
    const CompetitionEntity paused = awaitTask(repository->getById("c")).value();
    EXPECT_TRUE(paused.isPaused());
    clock.advance(10min);
    // resume takes the entity as read during the pause, since the length of the pause comes from
    // its pausedAt. Passing the entity from before the pause would give it no pause to measure.
    awaitTask(repository->resume(paused));

    const CompetitionEntity resumed = awaitTask(repository->getById("c")).value();
    EXPECT_FALSE(resumed.isPaused());
    // The pause is booked by moving the start 600 seconds later. The planned end is start plus
    // duration, so it follows by the same amount with durationMinutes left at 120.
    EXPECT_EQ(resumed.startedAt->toMSecsSinceEpoch(), started.startedAt->addSecs(600).toMSecsSinceEpoch());
    EXPECT_EQ(resumed.plannedEndAt()->toMSecsSinceEpoch(), plannedEnd.addSecs(600).toMSecsSinceEpoch());
}

TEST_F(CompetitionsRepoTest, resumeMovesTheStartOnlyWhenThePauseIsKnownAndOver)
{
    const Timestamp started = Timestamp::fromDateTime(clock.now().addSecs(-3600));
    struct Case {
        const char* name;
        ValueMap fields;
        // Empty means that no start may appear in the document after resuming.
        std::optional<Timestamp> expectedStart;
    };
    // With a start 3600 s ago and a pause of 90 s, the new start lies 3510 s ago. A pausedAt 300 s
    // ahead of the clock would give a negative pause and pull the start back, so the start is left
    // alone.
    const std::vector<Case> cases{
        {"no pause", {{"startedAt", started}}, started},
        {"no start", {{"pausedAt", Timestamp::fromDateTime(clock.now().addSecs(-60))}}, std::nullopt},
        {"a pause the server clock has not reached", {{"startedAt", started}, {"pausedAt", Timestamp::fromDateTime(clock.now().addSecs(300))}},
         started},
        {"a pause of 90 s", {{"startedAt", started}, {"pausedAt", Timestamp::fromDateTime(clock.now().addSecs(-90))}},
         Timestamp::fromDateTime(clock.now().addSecs(-3600 + 90))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueMap fields = c.fields;
        fields.insert("status", "running");
        // The same id is used on every pass, so no case may inherit startedAt or pausedAt from the
        // one before it.
        seedCompetition("c", fields);
        const CompetitionEntity read = awaitTask(repository->getById("c")).value();
        awaitTask(repository->resume(read));
        const ValueMap data = stored("competitions/c").value_or(ValueMap{});
        // Holds for all the cases: the competition leaves its pause even when the start cannot be
        // moved.
        EXPECT_FALSE(data.contains("pausedAt"));
        if (c.expectedStart) {
            EXPECT_EQ(data.value("startedAt"), Value(*c.expectedStart));
        } else {
            EXPECT_TRUE(data.value("startedAt").isNull());
        }
    }
}

TEST_F(CompetitionsRepoTest, finishAndMigrationWriteTheirStatus)
{
    // Seeded as paused, because finishing must also remove pausedAt. Otherwise the finished
    // competition would still carry an open pause.
    seedCompetition("c", {{"status", "running"}, {"pausedAt", now()}});
    awaitTask(repository->finish("c"));
    ValueMap data = stored("competitions/c").value_or(ValueMap{});
    EXPECT_EQ(data.value("status"), Value("finished"));
    EXPECT_EQ(data.value("finishedAt"), Value(now()));
    EXPECT_FALSE(data.contains("pausedAt"));
    awaitTask(repository->markMigrated("c", "wall1"));
    data = stored("competitions/c").value_or(ValueMap{});
    EXPECT_EQ(data.value("status"), Value("migrated"));
    EXPECT_EQ(data.value("migratedWallId"), Value("wall1"));
    // Starting an id without a document must fail and not create a half-filled competition.
    EXPECT_EQ(errorCodeOf(repository->start("missing")), ErrorCode::NotFound);
}

TEST_F(CompetitionsRepoTest, aResetIsStampedAndDeletesResultsAndGuestsInPagesOf400)
{
    // Describes one size of the scorecards collection, with the delete commits and the page
    // queries it should cause.
    struct Case {
        int scorecards;
        std::vector<std::size_t> deletionBatches;
        int scorecardReads;
    };
    // A page shorter than 400 ends the loop, so 1000 scorecards need three reads: 400, 400 and
    // 200. Exactly 400 need a second read, which finds nothing and causes no commit. With none
    // there is one read and no commit.
    const std::vector<Case> cases{{1000, {400, 400, 200}, 3}, {400, {400}, 2}, {0, {}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scorecards);
        seedCompetition("c", {{"status", "finished"}, {"startedAt", now()}, {"finishedAt", now()}, {"pausedAt", now()}});
        seedMany("competitions/c/scorecards", c.scorecards, [](int i) { return ValueMap{{"uid", QString::number(i)}}; });
        seedMany("competitionAttempts", 3, [](int) { return ValueMap{{"competitionId", "c"}, {"boulderId", "b"}}; });
        // Belongs to another competition in the same top-level collection, and is the one attempt
        // that must be left at the end.
        seed("competitionAttempts/other", ValueMap{{"competitionId", "other"}});
        seedBoulder("c", "b1", 0);
        seedParticipant("c", climber);
        seed("competitions/c/entrants/" + climber, ValueMap{{"uid", climber}, {"fullName", "Cyril Climber"}});
        // The guest stands beside a climber who joined, so the reset has to tell the two kinds of
        // entrant apart within one collection.
        seed("competitions/c/entrants/guest_ab12cd34", ValueMap{{"uid", "guest_ab12cd34"}, {"category", "f"}});
        // Moves the clock away from the seeded times, so the stamp checked below can only come
        // from the reset.
        clock.advance(1min);

        std::shared_ptr<CommitLogEngine> log;
        // Runs the reset through an engine that records the size of each commit and counts queries
        // per collection.
        const auto logged = loggedRepository(log);
        awaitTask(logged->resetResults("c"));

        // The single write to the competition comes before any deletion, so the reset is already
        // stamped if a later page fails. For 1000 scorecards the whole sequence is 1, 400, 400,
        // 200, 3, 1, with the three attempts after the scorecards and the guest last.
        std::vector<std::size_t> expected{1};
        expected.insert(expected.end(), c.deletionBatches.begin(), c.deletionBatches.end());
        expected.push_back(3);
        expected.push_back(1);  // the guest's category
        EXPECT_EQ(log->commits, expected);
        EXPECT_EQ(log->queries.count("competitions/c/scorecards"), c.scorecardReads);
        const ValueMap data = stored("competitions/c").value_or(ValueMap{});
        EXPECT_EQ(data.value("status"), Value("scheduled"));
        // Both times are kept as null keys, while pausedAt is removed altogether.
        EXPECT_TRUE(data.contains("startedAt") && data.value("startedAt").isNull());
        EXPECT_TRUE(data.contains("finishedAt") && data.value("finishedAt").isNull());
        EXPECT_FALSE(data.contains("pausedAt"));
        EXPECT_EQ(data.value("resultsResetAt"), Value(now()));
        EXPECT_TRUE(storedIn("competitions/c/scorecards").empty());
        EXPECT_EQ(storedIn("competitionAttempts").size(), 1U);
        // The setup of the competition outlives a reset: boulders and participants stay, and only
        // results and guests go.
        EXPECT_TRUE(exists("competitions/c/boulders/b1"));
        EXPECT_TRUE(exists("competitions/c/participants/" + climber));
        // Competitors added without the app go with the results; climbers who joined stay.
        EXPECT_FALSE(exists("competitions/c/entrants/guest_ab12cd34"));
        EXPECT_TRUE(exists("competitions/c/entrants/" + climber));
    }
}

TEST_F(CompetitionsRepoTest, deletionRemovesEverythingButTheLinkedWallsCover)
{
    // photoUrl points at a file that belongs to the wall, marked by coverFromWall. Deleting it
    // with the competition would leave the wall without its cover.
    const QString wallCover = serverFile("walls/w1/cover.jpg");
    const QString ownMap = serverFile("competitions/c/map_1.jpg");
    const QString photo = serverFile("competitions/c/boulders/b1/1_0.jpg");
    seedCompetition("c", {{"photoUrl", wallCover}, {"coverFromWall", true}, {"mapImageUrl", ownMap}});
    seedBoulder("c", "b1", 0, {{"photoUrls", ValueList{photo}}});
    // A boulder without photos, so deletion also has to cope with an empty set of files.
    seedBoulder("c", "b2", 1);
    seedParticipant("c", climber);
    seed("competitions/c/entrants/" + climber, ValueMap{{"uid", climber}, {"fullName", "Cyril Climber"}});
    seed("competitions/c/scorecards/" + climber, ValueMap{{"uid", climber}});
    seed("competitionAttempts/a1", ValueMap{{"competitionId", "c"}});

    awaitTask(repository->deleteCompetition("c"));

    EXPECT_FALSE(exists("competitions/c"));
    // Firestore does not delete subcollections together with their parent document, so each has to
    // be emptied explicitly or its documents would stay behind.
    for (const char* collection : {"boulders", "participants", "entrants", "scorecards"})
        EXPECT_TRUE(storedIn(QStringLiteral("competitions/c/") + collection).empty()) << collection;
    // Attempts live outside the competition's path and are found through their competitionId.
    EXPECT_TRUE(storedIn("competitionAttempts").empty());
    EXPECT_TRUE(objectsUnder("competitions/c").isEmpty());
    EXPECT_TRUE(holds("walls/w1/cover.jpg"));
}

TEST_F(CompetitionsRepoTest, deletionIsRefusedToOthersAndLeavesTheCompetition)
{
    seedCompetition("c");
    seedBoulder("c", "b1", 0);
    actAs(QStringLiteral("stranger"));
    EXPECT_EQ(errorCodeOf(repository->deleteCompetition("c")), ErrorCode::PermissionDenied);
    // The boulder must survive as well. A deletion that removed children before the refusal would
    // leave a damaged competition.
    EXPECT_TRUE(exists("competitions/c/boulders/b1"));
    EXPECT_EQ(errorCodeOf(repository->resetResults("c")), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(repository->patch("c", ValueMap{{"name", "Mine"}})), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(repository->setPlainPassword("c", "12345")), ErrorCode::PermissionDenied);
    // Still the seeded name, so the refused patch wrote nothing.
    EXPECT_EQ(stored("competitions/c").value_or(ValueMap{}).value("name"), Value("Spring Cup"));
}

TEST_F(CompetitionsRepoTest, thePasswordIsStoredTrimmedWithBothDigestsAndReadByOrganisersOnly)
{
    seedCompetition("c");
    std::vector<StreamSubscription> keep;
    // Opened before a password exists, so the same subscription shows the empty state first and
    // the new value later.
    const auto seen = watch(repository->watchPlainPassword("c"), keep);
    ASSERT_FALSE(seen->values.empty());
    EXPECT_EQ(seen->values.back(), std::nullopt);

    // After trimming, 44 characters remain: "Crux" and 40 times x. That is longer than the 32 kept
    // as readable text, and the capital C makes the two digests differ.
    const QString typed = QStringLiteral("  Crux") + QString(40, QLatin1Char('x')) + QStringLiteral(" ");
    const QString trimmed = typed.trimmed();
    awaitTask(repository->setPlainPassword("c", typed));
    // Lets the open listener receive the write before its last value is checked.
    settle();
    const ValueMap secret = stored("competitions/c/private/secret").value_or(ValueMap{});
    // The digests cover all 44 trimmed characters, while the readable copy ends after 32. Hashing
    // the readable copy would therefore not give the stored digest for a long password.
    EXPECT_EQ(secret.value("climberPasswordHash"), Value(hashPassword(trimmed)));
    EXPECT_EQ(secret.value("climberPasswordHashLower"), Value(hashPassword(trimmed.toLower())));
    EXPECT_EQ(secret.value("climberPassword"), Value(trimmed.left(32)));
    EXPECT_EQ(seen->values.back(), std::optional<QString>(trimmed.left(32)));

    actAs(QStringLiteral("climber"));
    std::vector<StreamSubscription> climbers;
    // Climbers get an error on the stream, not an empty value that would look like "no password
    // set".
    EXPECT_TRUE(watch(repository->watchPlainPassword("c"), climbers)->failed);
}

TEST_F(CompetitionsRepoTest, aDeletionWithoutAPasswordDocumentCompletes)
{
    seedCompetition("c");
    // Nothing was written under private here, so deletion must accept that the secret does not
    // exist.
    awaitTask(repository->deleteCompetition("c"));
    EXPECT_FALSE(exists("competitions/c"));
}

TEST_F(CompetitionsRepoTest, onlyAScheduledFirstVersionCompetitionIsUpgraded)
{
    // upgraded and secretWritten are separate because a scheduled competition without a digest
    // moves to version 2 with nothing to put into a secret.
    struct Case {
        const char* name;
        const char* status;
        QString legacyHash;
        bool upgraded;
        bool secretWritten;
    };
    // Running and finished competitions keep version 1 and their digest, so their scoring does not
    // change under results already entered.
    const std::vector<Case> cases{{"running", "running", "h1", false, false},
                                  {"finished", "finished", "h1", false, false},
                                  {"scheduled without a hash", "scheduled", "", true, false},
                                  {"scheduled with a hash", "scheduled", "h1", true, true}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case has its own id, so a secret written by one cannot be mistaken for that of
        // another.
        const QString id = QStringLiteral("v1_%1").arg(i);
        seedCompetition(id, {{"scoringVersion", 1}, {"status", c.status}, {"climberPasswordHash", c.legacyHash},
                             {"showLiveLeaderboard", false}});
        const CompetitionEntity read = awaitTask(repository->getById(id)).value();
        awaitTask(repository->upgradeToScorecards(read));
        const ValueMap data = stored("competitions/" + id).value_or(ValueMap{});
        EXPECT_EQ(data.value("scoringVersion"), Value(c.upgraded ? 2 : 1));
        // An upgrade removes the key from the competition document, also in the case without a
        // hash.
        EXPECT_EQ(data.contains("climberPasswordHash"), !c.upgraded);
        // The seeded value is the opposite of the default, which shows that the upgrade keeps the
        // organiser's choice.
        if (c.upgraded) EXPECT_EQ(data.value("showLiveLeaderboard"), Value(false));
        EXPECT_EQ(exists("competitions/" + id + "/private/secret"), c.secretWritten);
        // The secret holds the old digest and nothing else: neither the readable password nor its
        // lower-case digest can be derived from a hash.
        if (c.secretWritten)
            EXPECT_EQ(stored("competitions/" + id + "/private/secret").value_or(ValueMap{}),
                      (ValueMap{{"climberPasswordHash", c.legacyHash}}));
    }
}

TEST_F(CompetitionsRepoTest, organisersAndSpectatorsAreWrittenAsGiven)
{
    seedCompetition("c");
    // Ids and names are two parallel lists matched by position, so both have to be passed in the
    // same order.
    awaitTask(repository->setCoAuthors("c", {climber, "x"}, {"Cyril", "Xena"}));
    awaitTask(repository->setSpectators("c", {stranger}, {"Sam"}));
    const ValueMap data = stored("competitions/c").value_or(ValueMap{});
    EXPECT_EQ(data.value("coAuthorIds"), Value(ValueList{climber, "x"}));
    EXPECT_EQ(data.value("coAuthorNames"), Value(ValueList{"Cyril", "Xena"}));
    EXPECT_EQ(data.value("spectatorIds"), Value(ValueList{stranger}));
    EXPECT_EQ(data.value("spectatorNames"), Value(ValueList{"Sam"}));

    // The new co-organiser may now run it; the spectator may not.
    actAs(QStringLiteral("climber"));
    awaitTask(repository->pause("c"));
    actAs(QStringLiteral("stranger"));
    EXPECT_EQ(errorCodeOf(repository->finish("c")), ErrorCode::PermissionDenied);
}

TEST_F(CompetitionsRepoTest, anImageIsUploadedUnderTheCompetitionWithoutChangingItsDocument)
{
    seedCompetition("c");
    const ValueMap before = stored("competitions/c").value_or(ValueMap{});
    // The upload returns only the URL. The document stays as it was, so a caller who wants the
    // picture shown has to store that URL separately.
    const QString url = awaitTask(repository->uploadImage("c", photoFile("cover"), CompetitionImageKind::map));
    // The name joins the image kind with the clock's milliseconds, so a later upload gets a new
    // path and does not overwrite the earlier file.
    const QString path = QStringLiteral("competitions/c/map_%1.jpg").arg(clock.now().toMSecsSinceEpoch());
    EXPECT_TRUE(holds(path));
    EXPECT_EQ(backend->storage().refFromURL(url).fullPath(), path);
    EXPECT_EQ(stored("competitions/c").value_or(ValueMap{}), before);

    actAs(QStringLiteral("climber"));
    // The refusal comes from storage and arrives as a StorageException, so it is caught by type
    // and not compared with a Firestore error code.
    EXPECT_THROW(awaitTask(repository->uploadImage("c", photoFile("other"), CompetitionImageKind::cover)),
                 storage::StorageException);
}

}  // namespace
}  // namespace vrex::testing
