// The wizard's state on the embedded backend with the app's rules and the manual clock: one draft
// from a burst of edits and from triggers at once, nothing before the first save, the 700 ms
// restart, a failed write giving its names back, the password from 3 characters, newer stored
// values merged around a pending field, finishing, the flush on leaving (and its failure told),
// the cover upload creating the draft, continuing a draft.
#include "core/io/picker/ImagePicker.h"
#include "tests/app/features/competitions/wizard/CompWizardFixture.h"
#include "tests/support/ScriptedImagePicker.h"

#include <deque>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// The delay counts from the last marked edit. The edits come at 0 and 500 ms, so at 1000 ms only
// 500 have passed since the second one and nothing is stored; at 1200 ms the full 700 have passed
// and the draft appears.
TEST_F(CompWizardTest, aBurstOfEditsCreatesOneDraftSevenHundredMillisecondsAfterTheLastEdit)
{
    auto state = makeState();
    // Nothing is stored before the first save.
    state->edit().location = QStringLiteral("Boulder Bar");
    // Changing the form through edit() without calling changed() neither marks the field nor
    // schedules a save.
    settle();
    EXPECT_TRUE(competitions().empty());
    EXPECT_EQ(state->saveState(), CompSaveState::idle);

    typeName(*state, QStringLiteral("Sp"));
    clock.advance(500ms);
    settle();
    // The trailing space stays in the typed text and is trimmed only in what gets written, as the
    // stored name below shows.
    typeName(*state, QStringLiteral("Spring Cup "));
    clock.advance(500ms);
    settle();
    EXPECT_TRUE(competitions().empty()) << "the second edit restarts the delay";
    clock.advance(200ms);
    settle();

    const auto stored = competitions();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(state->competitionId(), stored[0].first);
    EXPECT_EQ(stored[0].second.value(QStringLiteral("draft")), Value(true));
    EXPECT_EQ(stored[0].second.value(QStringLiteral("name")), Value("Spring Cup"));
    // Only the edited field was sent: the location typed without an edit mark is not.
    EXPECT_EQ(stored[0].second.value(QStringLiteral("location")), Value(""));
    EXPECT_EQ(state->saveState(), CompSaveState::saved);
    // A field leaves this set once its write has succeeded; the location never entered it.
    EXPECT_TRUE(state->changedFields().empty());
}

// Each of the three triggers needs a competition id to write under. If each created its own, three
// drafts would be stored and the values below would be spread over them.
TEST_F(CompWizardTest, triggersThatStartTogetherShareOneDraftCreation)
{
    auto state = makeState();
    // The test never advances the clock, so the name must reach the server through saveNow() and
    // not through the delayed save.
    typeName(*state, QStringLiteral("Cup"));
    const QString cover = photoFile(QStringLiteral("cover"));
    // The save, an upload and a co-organiser change start before any of them created the draft.
    QCoro::Task<> save = state->saveNow();
    // A QCoro task starts running when it is called, not when it is awaited, so all three are
    // under way before the first awaitTask().
    QCoro::Task<> upload = state->uploadPicked(CompetitionImageKind::cover, cover);
    QCoro::Task<> people = state->setCoAuthors({climber}, {QStringLiteral("Cyril")});
    awaitTask(std::move(save));
    awaitTask(std::move(upload));
    awaitTask(std::move(people));
    settle();

    const auto stored = competitions();
    ASSERT_EQ(stored.size(), 1u);
    const ValueMap& data = stored[0].second;
    EXPECT_EQ(data.value(QStringLiteral("name")), Value("Cup"));
    EXPECT_EQ(data.value(QStringLiteral("coAuthorIds")), Value(firestore::ValueList{climber}));
    // The upload decides the URL, so the stored value is compared with the one the form received.
    EXPECT_EQ(data.value(QStringLiteral("photoUrl")), Value(*state->form().coverUrl));
    EXPECT_TRUE(notedErrors.empty());
}

// Leaving step 0 requires a draft. Signed out, the draft cannot be created, so the wizard stays
// where it is, shows the failure and is free for another try.
TEST_F(CompWizardTest, theNextButtonCreatesTheDraftAndStaysWhenItCannot)
{
    signedOut = true;
    auto blocked = makeState();
    awaitTask(blocked->next());
    EXPECT_EQ(blocked->step(), 0);
    EXPECT_EQ(blocked->saveState(), CompSaveState::failed);
    EXPECT_FALSE(blocked->busy());
    EXPECT_TRUE(competitions().empty());

    signedOut = false;
    auto state = makeState();
    // Nothing has been typed, yet the draft is created: moving on from step 0 needs no edit.
    awaitTask(state->next());
    EXPECT_EQ(state->step(), 1);
    ASSERT_EQ(competitions().size(), 1u);
    // Step 1 moves on without writing; back goes back.
    awaitTask(state->next());
    EXPECT_EQ(state->step(), 2);
    state->back();
    EXPECT_EQ(state->step(), 1);
    EXPECT_EQ(competitions().size(), 1u);
}

// Creating the draft and writing its fields are separate commits, so the first can succeed while
// the second fails. The name must then count as changed again, or no later save would send it.
TEST_F(CompWizardTest, aFailedWriteGivesItsNamesBackForTheNextSave)
{
    std::shared_ptr<CommitLogEngine> log;
    auto logged = std::shared_ptr<CompetitionRepository>(loggedRepository(log));
    // Set before the state exists, so that no commit can slip past the chosen index.
    log->failingCommit = 1;  // the draft is commit 0, the first field write commit 1
    auto state = makeState(std::nullopt, logged);
    typeName(*state, QStringLiteral("Cup"));
    clock.advance(700ms);
    settle();
    EXPECT_EQ(state->saveState(), CompSaveState::failed);
    EXPECT_EQ(state->changedFields(), (std::set<QString>{QStringLiteral("name")}));
    // The draft itself was stored, with an empty name, because only the field write failed.
    EXPECT_EQ(storedCompetition(state)->value(QStringLiteral("name")), Value(""));

    state->edit().location = QStringLiteral("Hall");
    // Only the location is marked here; the name is still pending from the failed write, so the
    // next save carries both.
    state->changed({QStringLiteral("location")});
    clock.advance(700ms);
    settle();
    EXPECT_EQ(state->saveState(), CompSaveState::saved);
    const ValueMap data = *storedCompetition(state);
    EXPECT_EQ(data.value(QStringLiteral("name")), Value("Cup"));
    EXPECT_EQ(data.value(QStringLiteral("location")), Value("Hall"));
}

// The password is stored in a private document below the competition, not among its fields, and
// has its own changed mark. One that is too short is held back without losing that mark.
TEST_F(CompWizardTest, thePasswordIsWrittenFromThreeCharacters)
{
    auto state = makeState();
    // Creates the draft first, because the path of the secret contains the competition's id.
    awaitTask(state->next());
    const QString secret = QStringLiteral("competitions/") + *state->competitionId() + QStringLiteral("/private/secret");
    state->edit().password = QStringLiteral("ab");
    // The empty list names no competition field; the second argument marks the password as
    // changed.
    state->changed({}, true);
    clock.advance(700ms);
    settle();
    EXPECT_FALSE(exists(secret));
    // Still pending, so a longer password or a later save can settle it.
    EXPECT_TRUE(state->passwordChanged());
    EXPECT_EQ(state->missing(), (std::vector<CompMissing>{CompMissing::name, CompMissing::location, CompMissing::cover,
                                                         CompMissing::password, CompMissing::boulders}));

    // Five characters as typed, three after trimming, which is just enough; the trimmed text is
    // what gets stored.
    state->edit().password = QStringLiteral(" abc ");
    state->changed({}, true);
    clock.advance(700ms);
    settle();
    ASSERT_TRUE(exists(secret));
    EXPECT_EQ(stored(secret)->value(QStringLiteral("climberPassword")), Value("abc"));
    EXPECT_FALSE(state->passwordChanged());
}

// A field with a pending edit keeps the local value, while the others follow the server. Without
// this rule a snapshot arriving during the save delay would wipe out what the organiser is typing.
TEST_F(CompWizardTest, newerStoredValuesReachOnlyTheFieldsNotBeingEdited)
{
    auto state = makeState();
    awaitTask(state->next());
    const QString id = *state->competitionId();
    // Holds the subscription to the end of the test so that snapshots go on reaching the state.
    std::vector<StreamSubscription> keep;
    keep.push_back(repository->watchById(id).listen(
        [state](const std::optional<CompetitionEntity>& competition) { state->observeCompetition(competition); }));
    // The competition stores only the wall's id; the name is looked up here, so the wall has to be
    // known before the id arrives.
    walls[QStringLiteral("w9")] = CompWizardWall{.id = QStringLiteral("w9"), .name = QStringLiteral("North Hall")};
    settle();

    // The organiser types a name; before it is written another device changes name, place, plan,
    // wall and the live ranking.
    typeName(*state, QStringLiteral("Mine"));
    // Starts from the stored document, so the other device's version differs in just these five
    // values.
    ValueMap theirs = *stored(QStringLiteral("competitions/") + id);
    for (const auto& [key, value] : ValueMap{{"name", "Theirs"}, {"location", "Their hall"}, {"plannedBoulders", 12},
                                             {"linkedWallId", "w9"}, {"showLiveLeaderboard", false}})
        theirs.insert(key, value);
    seed(QStringLiteral("competitions/") + id, theirs);
    settle();
    EXPECT_EQ(state->form().name, QStringLiteral("Mine"));
    EXPECT_EQ(state->form().location, QStringLiteral("Their hall"));
    // The stored number comes back as the text of the input field.
    EXPECT_EQ(state->form().planned, QStringLiteral("12"));
    EXPECT_EQ(state->form().linkedWallId, QStringLiteral("w9"));
    EXPECT_EQ(state->form().wallName, QStringLiteral("North Hall"));
    EXPECT_FALSE(state->form().liveRanking);

    // The delayed save now sends the pending name, which replaces "Theirs", and their location is
    // still in place afterwards.
    clock.advance(700ms);
    settle();
    const ValueMap data = *storedCompetition(state);
    EXPECT_EQ(data.value(QStringLiteral("name")), Value("Mine"));
    EXPECT_EQ(data.value(QStringLiteral("location")), Value("Their hall"));
}

// The edit is still waiting for its delay when finish() is called, and no draft exists yet.
// Finishing therefore has to create the draft, write the name and remove the mark without the
// clock moving.
TEST_F(CompWizardTest, finishingRemovesOnlyTheDraftMark)
{
    auto state = makeState();
    state->edit().name = QStringLiteral("Cup");
    state->changed({QStringLiteral("name")});
    const std::optional<QString> finished = awaitTask(state->finish());
    settle();
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished, state->competitionId());
    const ValueMap data = *storedCompetition(state);
    // The key is gone altogether, not set to false, and the mark that hides the competition from
    // walls stays.
    EXPECT_FALSE(data.contains(QStringLiteral("draft")));
    EXPECT_EQ(data.value(QStringLiteral("isHiddenFromWalls")), Value(true));
    EXPECT_EQ(data.value(QStringLiteral("name")), Value("Cup"));
    EXPECT_FALSE(state->busy());
}

// Leaving must not lose an edit that is still inside its delay, so detach() writes it at once. A
// failure there can no longer be shown on the page and goes to the separate hook for detached
// errors.
TEST_F(CompWizardTest, leavingWritesThePendingEditAndTellsWhenThatWriteFails)
{
    auto state = makeState();
    awaitTask(state->next());
    typeName(*state, QStringLiteral("Last words"));
    // Only 300 of the 700 ms pass, so the write can come only from detach().
    clock.advance(300ms);
    state->detach();
    // Drops the test's own reference right after detaching, so the flush has to complete without
    // the caller keeping the state alive.
    state.reset();
    settle();
    ASSERT_EQ(competitions().size(), 1u);
    EXPECT_EQ(competitions()[0].second.value(QStringLiteral("name")), Value("Last words"));
    EXPECT_TRUE(detachedErrors.empty());

    // A flush whose write fails after the view went is told, not dropped.
    std::shared_ptr<CommitLogEngine> log;
    auto logged = std::shared_ptr<CompetitionRepository>(loggedRepository(log));
    auto failing = makeState(competitions()[0].first, logged);
    awaitTask(failing->load());
    // Commits are numbered from 0, so the number made so far is the index of the next one, which
    // is the flush.
    log->failingCommit = log->commits.size();
    typeName(*failing, QStringLiteral("Lost?"));
    failing->detach();
    settle();
    EXPECT_EQ(detachedErrors.size(), 1u);
    EXPECT_EQ(failing->saveState(), CompSaveState::idle) << "nothing is shown on a closed view";
}

TEST_F(CompWizardTest, pickingACoverOnANewWizardCreatesTheDraftAndWritesItsUrlAtOnce)
{
    auto picker = std::make_shared<ScriptedImagePicker>();
    // The picker is installed globally. It is removed again before the assertions, because a
    // failing ASSERT leaves the test at once and would leave it installed for the tests that
    // follow.
    ImagePicker::install(picker);
    picker->answers.push_back({photoFile(QStringLiteral("cover"))});
    auto state = makeState();
    awaitTask(state->pickImage(CompetitionImageKind::cover, nullptr));
    settle();
    ImagePicker::install(nullptr);

    ASSERT_EQ(picker->asked.size(), 1u);
    EXPECT_EQ(picker->asked[0].maxSize, QSize(1600, 1600));
    EXPECT_EQ(picker->asked[0].jpegQuality, 85);
    EXPECT_EQ(CompWizardState::pickOptions(CompetitionImageKind::map).maxSize, QSize(2400, 2400));
    ASSERT_TRUE(state->competitionId());
    const ValueMap data = *storedCompetition(state);
    ASSERT_TRUE(state->form().coverUrl);
    EXPECT_EQ(data.value(QStringLiteral("photoUrl")), Value(*state->form().coverUrl));
    // Written along with the URL, so that linking a wall later treats this cover as the
    // organiser's own.
    EXPECT_EQ(data.value(QStringLiteral("coverFromWall")), Value(false));
    EXPECT_EQ(objectsUnder(QStringLiteral("competitions/") + *state->competitionId()).size(), 1);
    EXPECT_FALSE(state->uploading());
    EXPECT_EQ(state->saveState(), CompSaveState::saved);
}

// Signed out, no draft can be created and the upload has nowhere to go. The form keeps both the
// old URL and the picked file, so neither the shown cover nor the choice is lost.
TEST_F(CompWizardTest, aFailedUploadKeepsThePickedFileAndTheOldUrl)
{
    signedOut = true;
    auto state = makeState();
    state->edit().coverUrl = QStringLiteral("https://x/old.jpg");
    awaitTask(state->uploadPicked(CompetitionImageKind::cover, photoFile(QStringLiteral("cover"))));
    EXPECT_EQ(notedErrors.size(), 1u);
    EXPECT_EQ(state->form().coverUrl, QStringLiteral("https://x/old.jpg"));
    EXPECT_TRUE(state->form().pickedCoverFile);
    EXPECT_FALSE(state->uploading());
}

// The values come from three places: the competition document, the private document with the
// password, and the wall read for its name. Name and place are not listed here because
// seedCompetition() fills them in.
TEST_F(CompWizardTest, continuingADraftShowsItsStoredValuesAndPassword)
{
    seedCompetition(QStringLiteral("d1"), ValueMap{{"draft", true}, {"plannedBoulders", 8}, {"linkedWallId", "w1"},
                                                   {"mapFromWall", true}, {"mapImageUrl", "https://x/wall-map.jpg"}});
    seed(QStringLiteral("competitions/d1/private/secret"), ValueMap{{"climberPassword", "tops"}});
    walls[QStringLiteral("w1")] = CompWizardWall{.id = QStringLiteral("w1"), .name = QStringLiteral("Hall"),
                                                  .mapUrl = QStringLiteral("https://x/wall-map.jpg")};
    auto state = makeState(QStringLiteral("d1"));
    // A state made for an existing draft counts as loading from the start, even before load() is
    // called.
    EXPECT_TRUE(state->loading());
    awaitTask(state->load());
    EXPECT_FALSE(state->loading());
    const CompWizardForm& form = state->form();
    EXPECT_EQ(form.name, QStringLiteral("Spring Cup"));
    EXPECT_EQ(form.location, QStringLiteral("Boulder Bar"));
    EXPECT_EQ(form.password, QStringLiteral("tops"));
    EXPECT_EQ(form.planned, QStringLiteral("8"));
    EXPECT_EQ(form.wallName, QStringLiteral("Hall"));
    EXPECT_TRUE(form.mapFromWall);
    EXPECT_FALSE(form.timeLimit);
    // With the limit off the minutes still hold 30, ready for when it is switched on.
    EXPECT_EQ(form.minutes, QStringLiteral("30"));
    // Filling the form from the server must not mark fields as changed, or merely opening a draft
    // would write it back.
    EXPECT_TRUE(state->changedFields().empty());
    settle();
    EXPECT_FALSE(state->saveScheduled()) << "loading writes nothing";
}

// Loading must end even when the password read gets no answer, so the wait for it is limited.
TEST_F(CompWizardTest, aPasswordThatDoesNotArriveWithinEightSecondsLeavesTheFieldEmpty)
{
    seedCompetition(QStringLiteral("d2"), ValueMap{{"draft", true}});
    setNetwork(false);
    auto state = makeState(QStringLiteral("d2"));
    // Started but not awaited yet: the wait runs on the manual clock, which only this test can
    // advance.
    QCoro::Task<> loading = state->load();
    // Lets the load reach its wait before the clock moves, so that the advance covers the whole of
    // it.
    settle();
    clock.advance(CompWizardState::kPasswordWait);
    settle();
    setNetwork(true);
    awaitTask(std::move(loading));
    EXPECT_FALSE(state->loading());
    EXPECT_EQ(state->form().password, QString());
}

}  // namespace
}  // namespace vrex::testing
