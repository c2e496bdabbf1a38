// Saving proposals end to end on the embedded backend through the real upload queue: the stored
// record with its tags, photo and counters, the notes and their Open action, the daily limit and
// the cooldown, a screen closed while its save runs, a double tap, Try again while the queue holds
// the failed job, an id stored before, the default name, a name still in its field, and the grade.
#include "features/generator/presentation/save/EntryNameRules.h"
#include "features/generator/presentation/save/GeneratorSaveState.h"
#include "features/generator/presentation/widgets/EntryNameView.h"
#include "features/generator/presentation/widgets/GradeBadgePick.h"
#include "core/widgets/grade/GradeWheel.h"
#include "core/widgets/grade/GradeWheelSheet.h"
#include "platform/scopes/Haptics.h"
#include "tests/app/features/generator/presentation/GeneratorSaveFixture.h"
#include "tests/support/StartedTask.h"

#include <QLineEdit>
#include <QTest>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Adds two records to the save fixture: the haptics in the order they came, and the number of
// times a saver asked its screen to update. The tests start a save, wait for the entry to leave
// its saving state, then read the backend, the queue and the notes.
class GeneratorSaverTest : public GeneratorSaveTest {
protected:
    void SetUp() override
    {
        GeneratorSaveTest::SetUp();
        // The observer captures this and is shared by the process, so TearDown removes it before
        // the base fixture is taken apart.
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { haptics.push_back(kind); });
    }
    void TearDown() override
    {
        scopes::Haptics::setObserver({});
        GeneratorSaveTest::TearDown();
    }

    // Waits for a condition while time goes on on the manual clock, 50 ms a step.
    bool untilAsTimeGoes(const std::function<bool()>& condition, int timeoutMs = kConditionWaitMs)
    {
        // Every poll moves the manual clock, so a job waiting on a timer can come to its end. How
        // much time passes depends on the number of polls, so tests that need an exact moment
        // advance the clock themselves.
        return runUntil([&] {
            clock.advance(50ms);
            return condition();
        }, timeoutMs);
    }

    // A failed ASSERT here leaves only this helper; the calling test goes on and fails at its next
    // check.
    void pressNoteAction()
    {
        router::NoteMessenger& notes = router->notes();
        ASSERT_NE(notes.current(), nullptr);
        ASSERT_TRUE(notes.current()->action.has_value());
        notes.pressAction(notes.currentId());
        settle();
    }

    std::vector<scopes::HapticKind> haptics;
    // Raised by the callback the tests hand to GeneratorSaver, which stands in for a screen
    // redrawing itself.
    int changes = 0;
};

// Follows one save from the tap to the stored record. save returns at once with the entry marked
// as saving and a job in the queue; the record, the counters and the second note come later, so
// the checks before saveEnds and after it look at different stages.
TEST_F(GeneratorSaverTest, aSavedProposalBecomesAHiddenGeneratedRouteOnTheTemplatePhotoCountedOnce)
{
    openSession();
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Crimp line"), true);

    EXPECT_EQ(saver.save(entry, context()), GeneratorSaver::Start::started);
    EXPECT_TRUE(entry->saving);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::mediumImpact});
    EXPECT_EQ(noteText(), QString::fromUtf8("Saving “Crimp line”… You can keep going and generate more."));
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].label, QString::fromUtf8("Route “Crimp line”"));
    const QMap<QString, QString> meta{{"kind", "route"}, {"wallId", wallId}, {"name", "Crimp line"}, {"grade", "6B+"}};
    EXPECT_EQ(jobs()[0].meta, meta);
    ASSERT_TRUE(entry->routeId.has_value());
    // The document id is fixed before anything is written. That lets a later attempt aim at the
    // same document, and the saved id must turn out to be this one.
    const QString reserved = *entry->routeId;

    ASSERT_TRUE(saveEnds(entry));
    EXPECT_EQ(entry->savedId, std::optional<QString>(reserved));
    EXPECT_FALSE(entry->saveFailed);
    EXPECT_DOUBLE_EQ(entry->progress, 1.0);
    EXPECT_EQ(saveStateOf(*entry), GeneratorSaveState::saved);

    // Read from the backend and parsed by the route model, so the checks cover what was stored and
    // not what the entry holds in memory.
    const ValueMap stored = this->stored(WallSpaceRefs::routeDoc(wallId, reserved)).value_or(ValueMap{});
    const ClimbingRoute route = ClimbingRoute::fromMap(reserved, stored);
    EXPECT_EQ(route.name, QStringLiteral("Crimp line"));
    EXPECT_EQ(route.grade, QStringLiteral("6B+"));
    EXPECT_EQ(route.tags, (QStringList{QStringLiteral("Dynamické"), QStringLiteral("✨")}));
    // The route points at the template's own photo address and has no second picture, which is why
    // the points below all carry photo index 0.
    EXPECT_EQ(route.imageUrls, QStringList{wallTemplate->photoUrl()});
    EXPECT_TRUE(route.hidden);
    EXPECT_TRUE(route.generator);
    EXPECT_EQ(route.templateId, std::optional<QString>(QStringLiteral("t1")));
    EXPECT_EQ(route.mapX, wallTemplate->mapX());
    EXPECT_EQ(route.mapY, wallTemplate->mapY());
    EXPECT_EQ(route.creatorId, uid);
    EXPECT_EQ(route.creatorName, QStringLiteral("Jana Horská"));
    EXPECT_FALSE(route.allFeet);
    EXPECT_FALSE(route.campus);
    ASSERT_EQ(route.points.size(), 3);
    for (const RoutePoint& point : route.points) EXPECT_EQ(point.photoIndex, 0);

    EXPECT_EQ(storedRoutes().size(), 1u);
    EXPECT_EQ(wallRouteCount(), 1);
    EXPECT_EQ(userRouteCount(), 1);
    // This counter is awaited, unlike the two before it, since it may still be on its way when the
    // save has ended.
    EXPECT_TRUE(runUntil([&] { return templateRouteCount() == 1; })) << templateRouteCount();

    EXPECT_EQ(noteText(), QString::fromUtf8("Route “Crimp line” is saved – only you can see it for now. Publish it "
                                            "in the route editor."));
    EXPECT_EQ(router->notes().current()->action->label, QStringLiteral("Open"));
    pressNoteAction();
    EXPECT_EQ(router->location(), GeneratorSaver::routeLocation(wallId, reserved));

    // Saved is final: the button opens the route, and another save starts nothing.
    router->go(QStringLiteral("/walls"));
    settle();
    saver.tap(entry, context());
    settle();
    EXPECT_EQ(router->location(), QStringLiteral("/walls/w1/route/") + reserved);
    EXPECT_EQ(saver.save(entry, context()), GeneratorSaver::Start::ignored);
    // A further minute gives a stray job or retry time to run, so a second count would show up in
    // the two checks that follow.
    clock.advance(60s);
    settle();
    EXPECT_EQ(wallRouteCount(), 1);
    EXPECT_EQ(templateRouteCount(), 1);
}

// tap and save treat a running save differently: tap answers with a note, save just reports
// ignored. Neither may add a job or a haptic.
TEST_F(GeneratorSaverTest, aSecondTapWhileSavingSaysItIsStillSavingAndStartsNoSecondJob)
{
    openSession();
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Sloper"));
    saver.tap(entry, context());
    ASSERT_TRUE(entry->saving);
    saver.tap(entry, context());
    EXPECT_EQ(noteText(), QString::fromUtf8("The route is still being saved…"));
    EXPECT_EQ(saver.save(entry, context()), GeneratorSaver::Start::ignored);
    EXPECT_EQ(jobs().size(), 1u);
    EXPECT_EQ(haptics.size(), 1u) << "only the save that started gives feedback";
    ASSERT_TRUE(saveEnds(entry));
    EXPECT_EQ(storedRoutes().size(), 1u);
    EXPECT_EQ(wallRouteCount(), 1);
}

TEST_F(GeneratorSaverTest, nothingStartsWithoutAUsableResultATemplateOrAUser)
{
    openSession();
    GeneratorSaver saver([this] { ++changes; });
    // Copies of a complete context with one part taken out, so each refusal has a single cause.
    GeneratorSaveContext noTemplate = context();
    noTemplate.wallTemplate.reset();
    GeneratorSaveContext noUser = context();
    noUser.user.reset();
    GeneratorEntryPtr generating = usableEntry(QStringLiteral("a"));
    generating->route.reset();
    GeneratorEntryPtr failed = usableEntry(QStringLiteral("b"));
    // This entry does have a route, but a failed one. Having a result is therefore not enough for
    // a save; it must also be usable.
    failed->route = GeneratedRoute::failed(GenFailure::fewHolds, 1, {});
    const struct {
        const char* why;
        GeneratorEntryPtr entry;
        GeneratorSaveContext context;
    } cases[] = {
        {"still generating", generating, context()},
        {"the generation failed", failed, context()},
        {"no template", usableEntry(QStringLiteral("c")), noTemplate},
        {"nobody signed in", usableEntry(QStringLiteral("d")), noUser},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(saver.save(c.entry, c.context), GeneratorSaver::Start::ignored);
        EXPECT_FALSE(c.entry->saving);
        // No id is reserved for a refused save. The checks after the loop cover all four cases
        // together: no job, note, update or haptic came from any of them.
        EXPECT_EQ(c.entry->routeId, std::nullopt);
    }
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(noteText(), QString());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(haptics.empty());
}

TEST_F(GeneratorSaverTest, theThirtyFirstRouteOfTheDayLeavesTheQueueSilentlyWithTheDailyLimitNote)
{
    // 30 routes are already counted and the day began an hour ago, so it is still running and the
    // next route is the 31st.
    seed(QStringLiteral("userCounters/") + uid,
         {{"routesCount", std::int64_t{30}}, {"wallsCount", std::int64_t{0}},
          {"routesDayStart", firestore::Timestamp::fromDateTime(clock.now().addSecs(-3600))}});
    openSession();
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Pinch"));
    // The save still starts, because the limit is found by the job and not before it. The refusal
    // then arrives as a failed save.
    ASSERT_EQ(saver.save(entry, context()), GeneratorSaver::Start::started);
    ASSERT_TRUE(saveEnds(entry));
    settle();
    EXPECT_TRUE(entry->saveFailed);
    EXPECT_EQ(entry->savedId, std::nullopt);
    EXPECT_EQ(saveLookOf(*entry, *english).label, QStringLiteral("Try again"));
    EXPECT_EQ(noteText(), QString::fromUtf8("You've already added 30 routes today – more tomorrow."));
    EXPECT_TRUE(jobs().empty()) << "the job leaves without a failed indicator";
    EXPECT_TRUE(storedRoutes().empty());
    // The reserved id has to outlive the failure; the second attempt is compared with it.
    const QString reserved = entry->routeId.value_or(QString());

    // A new day: Try again starts a new job for the same route document.
    clock.advance(25h);
    // The refused job has left the queue, so this starts a fresh one instead of waking a held one,
    // yet it writes to the same document.
    ASSERT_EQ(saver.save(entry, context()), GeneratorSaver::Start::started);
    ASSERT_TRUE(saveEnds(entry));
    EXPECT_EQ(entry->savedId, std::optional<QString>(reserved));
    EXPECT_EQ(storedRoutes().size(), 1u);
    EXPECT_EQ(wallRouteCount(), 1);
}

TEST_F(GeneratorSaverTest, aRunningCooldownIsWaitedOutWithThreeHundredMillisecondsMore)
{
    openSession();
    // Starts the cooldown before the save, as if a route had just been added.
    RateLimits::markPerformed(RateLimitedAction::route);
    const auto cooldown = cooldownOf(RateLimitedAction::route);
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Crack"));
    ASSERT_EQ(saver.save(entry, context()), GeneratorSaver::Start::started);
    // The checks pass and the job waits on the app's clock, without failing: its timer appears.
    const int timersBefore = clock.pendingTimers();
    // The clock must stand still until the job has set its timer. Moved earlier, it would use up
    // part of the cooldown before the job measured its wait, and the 1 ms margin below would mean
    // nothing.
    ASSERT_TRUE(runUntil([&] { return clock.pendingTimers() > timersBefore; }));
    EXPECT_TRUE(entry->saving);
    EXPECT_DOUBLE_EQ(entry->progress, 0.0);
    // The wait is the cooldown plus 300 ms. At plus 299 the job must still be waiting; the 2 ms
    // further down bring it to plus 301, just past the end.
    clock.advance(cooldown + 299ms);
    settle();
    EXPECT_TRUE(entry->saving);
    EXPECT_DOUBLE_EQ(entry->progress, 0.0) << "still waiting 1 ms before the end";
    EXPECT_TRUE(storedRoutes().empty());
    clock.advance(2ms);
    ASSERT_TRUE(saveEnds(entry));
    EXPECT_TRUE(entry->savedId.has_value());
    EXPECT_FALSE(entry->saveFailed);
    EXPECT_EQ(storedRoutes().size(), 1u);
}

// The entry is shared and the job runs on without the saver, so the result still reaches the entry
// and the messenger. Only the update callback must fall silent, since its screen is gone.
TEST_F(GeneratorSaverTest, aScreenClosedDuringTheSaveStillGetsTheNoteWhoseOpenActionOpensTheRoute)
{
    openSession();
    auto saver = std::make_unique<GeneratorSaver>([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Mantle"));
    ASSERT_EQ(saver->save(entry, context()), GeneratorSaver::Start::started);
    saver.reset();  // the screen goes
    // Taken after the saver is destroyed, so updates from the start of the save are not held
    // against it.
    const int before = changes;
    ASSERT_TRUE(saveEnds(entry));
    EXPECT_EQ(changes, before) << "a closed screen is not asked to update";
    ASSERT_TRUE(entry->savedId.has_value());
    EXPECT_EQ(noteText(), QString::fromUtf8("Route “Mantle” is saved – only you can see it for now. Publish it in "
                                            "the route editor."));
    // The action has to work with no saver alive, so it must not depend on one.
    pressNoteAction();
    EXPECT_EQ(router->location(), GeneratorSaver::routeLocation(wallId, *entry->savedId));
}

// Unlike a reached daily limit, a failed write leaves its job in the queue. Try again must find
// and rerun that job, because a second one beside it could store or count the route twice.
TEST_F(GeneratorSaverTest, tryAgainWhileTheQueueHoldsTheFailedJobRerunsThatJobAndTheRouteCountsOnce)
{
    const std::shared_ptr<ScriptedEngine> engine = scripted();
    const QString counters = QStringLiteral("userCounters/") + uid;
    // Access to the user's counter document is scripted to fail, which makes the save fail
    // although the entry and the context are complete.
    engine->script(counters, ScriptedEngine::Outcome::Fail);
    openSession(engine);
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Roof"));
    ASSERT_EQ(saver.save(entry, context()), GeneratorSaver::Start::started);
    ASSERT_TRUE(saveEnds(entry));
    settle();
    EXPECT_TRUE(entry->saveFailed);
    EXPECT_EQ(noteText(), QString::fromUtf8("Route “Roof” could not be saved. Check your connection and try again."));
    ASSERT_EQ(jobs().size(), 1u);
    const QString job = jobs()[0].id;
    EXPECT_EQ(jobs()[0].phase, UploadPhase::failed) << "waiting for the queue's own retry";
    // The saver still knows which queued job belongs to this entry; the id is compared again after
    // the tap.
    EXPECT_EQ(saver.jobOf(entry), std::optional<QString>(job));

    // The script has to let the document through before the tap, or the rerun would fail in the
    // same way.
    engine->script(counters, ScriptedEngine::Outcome::Pass);
    saver.tap(entry, context());
    EXPECT_TRUE(entry->saving);
    ASSERT_EQ(jobs().size(), 1u) << "the same job runs again";
    EXPECT_EQ(jobs()[0].id, job);
    ASSERT_TRUE(saveEnds(entry));
    EXPECT_TRUE(entry->savedId.has_value());

    // The queue's retries come due and find nothing left to do.
    clock.advance(11s);
    settle();
    clock.advance(41s);
    settle();
    clock.advance(121s);
    settle();
    EXPECT_EQ(storedRoutes().size(), 1u);
    EXPECT_EQ(wallRouteCount(), 1);
    EXPECT_EQ(userRouteCount(), 1);
    EXPECT_TRUE(runUntil([&] { return templateRouteCount() == 1; }));
    // The job has left the queue too, so nothing remains that could run later.
    EXPECT_TRUE(jobs().empty());
}

TEST_F(GeneratorSaverTest, anAttemptAfterOneThatWroteTheRouteStoresAndCountsNothingMore)
{
    openSession();
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Arete"));
    // Set by hand, so that the direct write below and the saver's attempt share one document id.
    entry->routeId = QStringLiteral("fixedroute");
    // An earlier attempt went through, but its answer never came back.
    RouteRepositoryImpl repository(db(), backend->auth(), backend->storage());
    ClimbingRoute earlier = generatedRouteRecord(*entry, wallId, *wallTemplate, {uid, user->displayName},
                                                 entry->name, clock.now());
    // Goes past the saver straight to the repository, so the route is stored and counted while the
    // entry knows nothing of it.
    awaitTask(repository.create(earlier, {}, entry->routeId, {}, {wallTemplate->photoUrl()}));
    ASSERT_EQ(wallRouteCount(), 1);

    ASSERT_EQ(saver.save(entry, context()), GeneratorSaver::Start::started);
    // Waits with the clock moving, because a job held back by a cooldown would not finish on a
    // clock that stands still.
    ASSERT_TRUE(untilAsTimeGoes([&] { return !entry->saving; }));
    // An existing document counts as success: the entry becomes saved, while the counters stay at
    // the one from the earlier write.
    EXPECT_EQ(entry->savedId, std::optional<QString>(QStringLiteral("fixedroute")));
    EXPECT_EQ(storedRoutes().size(), 1u);
    EXPECT_EQ(wallRouteCount(), 1);
    EXPECT_EQ(userRouteCount(), 1);
}

// The default name is put in for the label, the job's meta, the notes and the record alike, so
// they agree with each other.
TEST_F(GeneratorSaverTest, aNamelessProposalIsLabelledNotedAndStoredAsNewRoute)
{
    openSession();
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QString());
    ASSERT_EQ(saver.save(entry, context()), GeneratorSaver::Start::started);
    EXPECT_EQ(noteText(), QString::fromUtf8("Saving “New route”… You can keep going and generate more."));
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].label, QString::fromUtf8("Route “New route”"));
    EXPECT_EQ(jobs()[0].meta.value("name"), QStringLiteral("New route"));
    ASSERT_TRUE(saveEnds(entry));
    EXPECT_EQ(noteText(), QString::fromUtf8("Route “New route” is saved – only you can see it for now. Publish it "
                                            "in the route editor."));
    ASSERT_EQ(storedRoutes().size(), 1u);
    EXPECT_EQ(FsParse::string(storedRoutes()[0].get("name")), QStringLiteral("New route"));
    // Nothing writes the default back, so the proposal can still be told from one the user called
    // "New route".
    EXPECT_TRUE(entry->name.isEmpty()) << "the proposal itself keeps no name";
}

TEST_F(GeneratorSaverTest, aNameStillInItsFieldIsCommittedAndSavedWhenSaveIsTapped)
{
    openSession();
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Old"));
    EntryNameView view([](const AppTheme& t) { return t.text.titleLarge; });
    view.show();
    // The callback commits the text and then shows the name, which closes the field. The view is
    // captured by reference and must outlive it.
    view.showField(entry->name, [entry, &view](const QString& text) {
        commitEntryName(*entry, text);
        view.showName(entry->name, {});
    });
    view.field()->clear();
    QTest::keyClicks(view.field(), QStringLiteral("  Typed    at   last "));
    GeneratorSaveContext withField = context();
    // The saver knows no widgets; this hook lets it end an open edit. It has to run before the
    // name is read, or the job would carry "Old".
    withField.commitName = [&view](const GeneratorEntryPtr&) { view.commit(); };
    ASSERT_EQ(saver.save(entry, withField), GeneratorSaver::Start::started);
    // Checked straight after save and before the job has ended, so the commit must happen within
    // the call itself.
    EXPECT_FALSE(view.editing());
    EXPECT_EQ(entry->name, QStringLiteral("Typed at last"));
    ASSERT_TRUE(saveEnds(entry));
    ASSERT_EQ(storedRoutes().size(), 1u);
    EXPECT_EQ(FsParse::string(storedRoutes()[0].get("name")), QStringLiteral("Typed at last"));
}

// Takes a context from a widget in a shown window in place of the one the fixture builds, then
// saves through it to prove that its parts work together.
TEST_F(GeneratorSaverTest, aScreensContextTakesItsSessionTheSessionsRouterAndNotesAndItsCatalogue)
{
    openSession();
    showWindow();
    auto* screen = new QWidget(root);
    const GeneratorSaveContext taken = GeneratorSaveContext::of(screen, wallId, wallTemplate, user);
    EXPECT_EQ(taken.wallId, wallId);
    // Session and router are held weakly, so a context kept by a running job does not keep a
    // closed session alive.
    EXPECT_EQ(taken.session.lock(), container);
    EXPECT_EQ(taken.router.lock(), router);
    EXPECT_EQ(taken.notes, router->notesPtr());
    EXPECT_EQ(taken.l10n, english);
    EXPECT_EQ(taken.user->uid, uid);
    EXPECT_EQ(taken.wallTemplate->id(), QStringLiteral("t1"));

    // Saved through it, the notes reach the window's messenger.
    GeneratorSaver saver([this] { ++changes; });
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Slab"));
    ASSERT_EQ(saver.save(entry, taken), GeneratorSaver::Start::started);
    ASSERT_TRUE(saveEnds(entry));
    EXPECT_TRUE(entry->savedId.has_value());
    EXPECT_TRUE(noteText().startsWith(QString::fromUtf8("Route “Slab” is saved")));
}

TEST_F(GeneratorSaverTest, theGradeIsPickedOnTheWheelUntilTheProposalIsSavingOrSaved)
{
    openSession();
    showWindow();
    QWidget screen;
    int updates = 0;
    const GeneratorEntryPtr entry = usableEntry(QStringLiteral("Wave"));
    entry->grade = QStringLiteral("6A");

    // The task stays open as long as the sheet does, so the test holds it and drives the sheet by
    // hand before asking for the result.
    StartedTask<bool> picking(pickGrade(entry, context(), &screen, [&] { ++updates; }));
    GradeWheelSheet* sheet = nullptr;
    ASSERT_TRUE(runUntil([&] {
        // The clock moves with each poll, so an opening that takes time on it can finish and the
        // sheet becomes visible.
        clock.advance(20ms);
        sheet = root->findChild<GradeWheelSheet*>();
        return sheet && sheet->isVisible();
    }));
    EXPECT_TRUE(sheet->findChildren<StyledText*>().size() >= 2);
    QStringList texts;
    for (StyledText* text : sheet->findChildren<StyledText*>()) texts << text->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Difficulty of this route")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("If the generated grade doesn't feel right, pick the correct one – the "
                                                 "route is saved with it. The holds stay the same.")));
    ASSERT_NE(sheet->fontWheel(), nullptr);
    sheet->fontWheel()->setFocus();
    QTest::keyClick(sheet->fontWheel(), Qt::Key_Down);
    // Brings the turning wheel to rest, so that the item read next is the final one.
    sheet->fontWheel()->settle();
    settle();
    const QString chosen = sheet->fontWheel()->selectedItem();
    // Without this guard a wheel that never moved would pass, as the grade would match the choice
    // unchanged.
    ASSERT_NE(chosen, QStringLiteral("6A"));
    haptics.clear();  // the wheel clicks as it turns
    sheet->confirm();
    ASSERT_TRUE(runUntil([&] {
        clock.advance(20ms);
        return picking.isDone();
    }));
    EXPECT_TRUE(picking.value());
    EXPECT_EQ(entry->grade, chosen);
    // One update for the confirmed choice; turning the wheel by itself asks for none.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::selectionClick});

    // Saving and saved: the grade is locked and the note says where to change it.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "saving");
        const GeneratorEntryPtr locked = usableEntry(QStringLiteral("Locked"));
        if (saved) {
            locked->savedId = QStringLiteral("r1");
        } else {
            locked->saving = true;
        }
        // Ends without anyone touching a sheet: a locked entry is refused with a note, and the
        // task gives false.
        StartedTask<bool> refused(pickGrade(locked, context(), &screen, [&] { ++updates; }));
        ASSERT_TRUE(refused.finish());
        EXPECT_FALSE(refused.value());
        EXPECT_EQ(noteText(), QString::fromUtf8("The route is already saved – you can change its difficulty in its detail."));
        EXPECT_EQ(locked->grade, QStringLiteral("6B+"));
    }
    // Still the one from the confirmed pick, so neither refusal asked the screen to update.
    EXPECT_EQ(updates, 1);
}

}  // namespace
}  // namespace vrex::testing
