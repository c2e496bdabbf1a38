// The template editor's frame state on the embedded backend with the manual clock: the first load
// (the new template's values, an existing template's first step, the start-line repair, later
// values ignored), the autosave (nothing before a name or photo, one write per burst, the erased
// name, the flush on leaving, the identity test, the error's code), the step guards and the keys.
#include "tests/app/features/generator/presentation/editor/frame/EditorStateFixture.h"

#include "platform/firestore/FirestoreException.h"

#include <stdexcept>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using KeyPhase = TemplateEditorState::KeyPhase;

// Spreads the holds over eight columns, x from 0.1 to 0.8, while y runs evenly from 0.05 to 0.95.
// With 16 holds y grows by 0.06 a hold, and the last, i = 15, lands at x 0.8, y 0.95. The max(1,
// count - 1) keeps a single hold from dividing by zero; it sits at y 0.05.
QList<TemplateHold> editorStateHolds(int count)
{
    QList<TemplateHold> holds;
    for (int i = 0; i < count; ++i) {
        holds.append(TemplateHold{.x = 0.1 + 0.1 * (i % 8), .y = 0.05 + 0.9 * i / std::max(1, count - 1)});
    }
    return holds;
}

// Opening without an id creates the working copy from the signed-in user and the wall, with no
// document behind it. These values are what the user sees before any edit, so a changed default in
// the editor has to be changed here too.
TEST_F(EditorStateTest, aNewTemplateStartsWithTheEditorsDefaultsOnTheInfoStep)
{
    TemplateEditorState& s = open();
    ASSERT_TRUE(s.wallTemplate());
    const WallTemplate& t = *s.wallTemplate();
    EXPECT_TRUE(s.isNew());
    EXPECT_TRUE(s.openedNew());
    EXPECT_EQ(s.step(), TemplateStep::info);
    EXPECT_EQ(s.saveState(), TemplateSaveState::idle);
    EXPECT_EQ(t.id(), s.templateId());
    EXPECT_EQ(t.wallId(), "w1");
    EXPECT_EQ(t.authorId(), alice);
    EXPECT_EQ(t.authorName(), "Alice");
    EXPECT_EQ(t.name(), "");
    EXPECT_FALSE(t.mapX());
    EXPECT_FALSE(t.mapY());
    EXPECT_EQ(t.startLo(), ZoneLine::horizontal(0.9));
    EXPECT_EQ(t.startHi(), ZoneLine::horizontal(0.66));
    EXPECT_EQ(t.feet(), ZoneLine::horizontal(0.84));
    EXPECT_EQ(t.top(), ZoneLine::horizontal(0.2));
    // The direction of the four lines is checked by itself, so a default that pointed the other
    // way fails here by name.
    EXPECT_TRUE(t.startLo()->toRight && t.startHi()->toRight && t.feet().toRight && t.top().toRight);
    EXPECT_FALSE(t.startArea() || t.feetArea() || t.topArea());
    EXPECT_EQ(t.routeCount(), 0);
    EXPECT_EQ(t.photoUrl(), "");
    EXPECT_EQ(t.photoW(), 0);
    EXPECT_EQ(t.photoH(), 0);
    EXPECT_FALSE(t.camMake() || t.camModel() || t.focalMm() || t.focal35());
    EXPECT_FALSE(t.wideLens());
    EXPECT_EQ(t.bounds(), (QList<double>{0.93, 0.62, 0.07}));
    EXPECT_EQ(t.sections(), (QList<WallSection>{{1.5, 0.0}, {3.0, 30.0}}));
    EXPECT_EQ(t.reach(), (ReachCircle{0.5, 0.55, 0.3}));
    EXPECT_TRUE(t.holds().isEmpty());
}

// Two editors are opened one after the other, because an id must be fresh for each new template
// even when the first one left no document behind.
TEST_F(EditorStateTest, twoNewEditorsGetTwoIdsAndNothingIsStoredBeforeANameOrPhoto)
{
    // Set before open(), so the editor starts on a wall that has a plan and a map position is a
    // real edit.
    mapImageUrl = QStringLiteral("http://127.0.0.1:9/plan.png");
    const QString first = open().templateId();
    state->setMapPosition({0.25, 0.75});
    // Two seconds is well past the 1200 ms pause, so a save scheduled by the map position would
    // have run by now.
    advance(2s);
    // Not worth saving: no write, and the indicator never claimed one.
    EXPECT_FALSE(stored(first));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(state->saveState(), TemplateSaveState::idle);
    // Destroying the state is what leaving the page does, and it flushes unsaved edits. A template
    // with neither name nor photo must be left out of that flush as well, which is why the store
    // is read again afterwards.
    state.reset();
    settle();
    EXPECT_FALSE(stored(first));

    const QString second = open().templateId();
    EXPECT_NE(first, second);
    EXPECT_FALSE(stored(second));
    // A name alone makes the template worth saving: the indicator turns pending at once, and after
    // the write the template no longer counts as new.
    state->setName(QStringLiteral("north"));
    EXPECT_EQ(state->saveState(), TemplateSaveState::pending);
    advance(1200ms);
    EXPECT_EQ(state->saveState(), TemplateSaveState::saved);
    EXPECT_EQ(storedName(second), "North");
    EXPECT_FALSE(state->isNew());
}

// Each edit restarts the pause. The edits come at 0, 500 and 1000 ms, so the write is due at 2200
// ms; a pause counted from the first edit would write at 1200 ms, in the middle of the typing.
TEST_F(EditorStateTest, aBurstOfEditsIsWrittenOnce1200msAfterTheLast)
{
    open();
    // The held write stops inside the engine. That gives the test a moment in which the saving
    // state can be seen, and isHolding() tells exactly when a write has arrived.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    state->setName(QStringLiteral("n"));
    advance(500ms);
    state->setName(QStringLiteral("no"));
    advance(500ms);
    state->setName(QStringLiteral("north  cave "));
    // This brings the clock to 2199 ms, one millisecond short of the due time, so the next advance
    // of 1 ms pins the pause exactly.
    advance(1199ms);
    EXPECT_FALSE(hold.isHolding());
    EXPECT_EQ(state->saveState(), TemplateSaveState::pending);
    advance(1ms);
    EXPECT_TRUE(runUntil([&] { return hold.isHolding(); }));
    EXPECT_EQ(state->saveState(), TemplateSaveState::saving);
    hold.release();
    EXPECT_TRUE(runUntil([&] { return state->saveState() == TemplateSaveState::saved; }));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(storedName(state->templateId()), "North cave");
    // Nothing may be left queued, since a second write of the same burst would show here even if
    // it had not finished.
    EXPECT_EQ(backend->firestoreEngine().pendingWriteCount(), 0u);
}

// The cleaning trims both ends, folds inner runs of spaces into one and raises the first letter,
// also a non-ASCII one such as č. The comparison is made on the cleaned name, so typing a trailing
// space schedules nothing.
TEST_F(EditorStateTest, namesAreCleanedAndOnlyAChangedNameIsAnEdit)
{
    struct Case {
        QString typed;
        QString name;
        bool edit;
    };
    const std::vector<Case> cases = {
        {"  north   wall ", "North wall", true},
        {"North wall", "North wall", false},
        {"north wall   ", "North wall", false},
        {"\tčierna  stena", "Čierna stena", true},
        {"   ", "", true},
    };
    // Opened once, outside the loop, because the rows build on each other: the second row is no
    // edit precisely because the first left "North wall" as the name. Reordering the rows changes
    // what they mean.
    open();
    for (const Case& c : cases) {
        const TemplateSaveState before = state->saveState();
        state->setName(c.typed);
        EXPECT_EQ(state->wallTemplate()->name(), c.name) << c.typed.toStdString();
        if (!c.edit) EXPECT_EQ(state->saveState(), before) << c.typed.toStdString();
    }
}

// Covers a template that was worth saving, was saved, and then stops being so. The pending state
// must not stay on the screen for a write that will never come, and the stored document keeps its
// last good name.
TEST_F(EditorStateTest, anErasedNameWithoutAPhotoIsNotWrittenAndTheIndicatorGoesIdle)
{
    open();
    state->setName(QStringLiteral("north"));
    advance(1200ms);
    ASSERT_EQ(storedName(state->templateId()), "North");
    ASSERT_EQ(saves, 1);
    state->setName(QString());
    EXPECT_EQ(state->wallTemplate()->name(), "");
    // Checked before the clock moves: the indicator goes idle with the edit itself, not when the
    // pause ends.
    EXPECT_EQ(state->saveState(), TemplateSaveState::idle);
    advance(3s);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(storedName(state->templateId()), "North");
    // With a photo the empty name is worth writing.
    state->changed(state->wallTemplate()->copyWith({.photoUrl = QStringLiteral("http://127.0.0.1:9/p.jpg")}));
    advance(1200ms);
    // The count goes from 1 to 2, and this time the empty name does replace "North" in the store.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(storedName(state->templateId()), "");
}

// Each case is left 600 ms after its edit, half of the pause, so the timer cannot have fired and a
// stored document can come only from the flush in the destructor.
TEST_F(EditorStateTest, leavingWithinThePauseWritesTheEditOnceFromDispose)
{
    struct Case {
        const char* what;
        std::function<void(TemplateEditorState&)> edit;
        bool written;
    };
    const std::vector<Case> cases = {
        {"a named template", [](TemplateEditorState& s) { s.setName(QStringLiteral("cave")); }, true},
        {"nothing worth saving", [](TemplateEditorState& s) { s.setMapPosition({0.5, 0.5}); }, false},
        {"no edit", [](TemplateEditorState&) {}, false},
    };
    for (const Case& c : cases) {
        open();
        // The id is taken while the state still exists, as the store is read after the state is
        // gone.
        const QString id = state->templateId();
        c.edit(*state);
        advance(600ms);
        state.reset();
        settle();
        // More than the whole pause passes after the state is destroyed, so a timer that outlived
        // it would fire here.
        advance(5s);
        EXPECT_EQ(stored(id).has_value(), c.written) << c.what;
        if (c.written) EXPECT_EQ(storedName(id), "Cave") << c.what;
        EXPECT_EQ(saves, 0) << c.what;  // the flush is not the indicator's
    }
}

// A finished save may claim "saved" only if the copy it wrote is still the working copy. Here
// "North" is held in the engine while the name becomes "North cave", so its completion must not
// hide the edit that is still unsaved.
TEST_F(EditorStateTest, aSaveFinishingAfterANewerEditLeavesTheIndicatorPending)
{
    open();
    state->setName(QStringLiteral("north"));
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    advance(1200ms);
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));
    // The edit arrives after the write has started, so the write still carries the older copy, and
    // the newer one needs a pause and a write of its own.
    state->setName(QStringLiteral("north cave"));
    hold.release();
    EXPECT_TRUE(runUntil([&] { return storedName(state->templateId()) == "North"; }));
    settle();
    EXPECT_EQ(state->saveState(), TemplateSaveState::pending);
    advance(1200ms);
    EXPECT_EQ(state->saveState(), TemplateSaveState::saved);
    EXPECT_EQ(storedName(state->templateId()), "North cave");

    // A direct save replaces the scheduled one; the copy finished is the working copy: saved.
    state->setName(QStringLiteral("slab"));
    awaitTask(state->saveNow());
    EXPECT_EQ(state->saveState(), TemplateSaveState::saved);
    advance(3s);
    // The three saves are "North", "North cave" and "Slab". Had the save scheduled by the last
    // setName stayed alive beside saveNow(), the count would be 4.
    EXPECT_EQ(saves, 3);
}

// A failed save leaves three things to keep apart: the store is untouched, the working copy still
// holds the edit, and the error's code is there to show. The retry depends on the second, as it
// writes the working copy without a new edit.
TEST_F(EditorStateTest, aRefusedSaveKeepsItsCodeAndARetryWritesTheWorkingCopy)
{
    // Alice's template, edited by Bob as if he had the right: the rules refuse him.
    seed(QStringLiteral("wallTemplates/tA"), {{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Cave"}});
    // The user changes before open(), so the state takes Bob as its user while the document names
    // Alice as its author.
    signInAs(QStringLiteral("100000000000000000042"), QStringLiteral("Bob"));
    open(QStringLiteral("tA"));
    EXPECT_FALSE(state->isNew());
    state->setName(QStringLiteral("bobs"));
    advance(1200ms);
    EXPECT_TRUE(runUntil([&] { return state->saveState() == TemplateSaveState::error; }));
    EXPECT_EQ(state->saveError(), QStringLiteral("permission-denied"));
    EXPECT_EQ(storedName(QStringLiteral("tA")), "Cave");
    EXPECT_EQ(state->wallTemplate()->name(), "Bobs");

    // Another failure's code replaces it; the next edit schedules a new save.
    signInAs(QStringLiteral("100000000000000000041"), QStringLiteral("Alice"));
    // Alice is signed in again first, so the rules would accept the write and the injected failure
    // is the sole reason for the error. It applies to one write, which lets the next saveNow()
    // through.
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::Unavailable);
    awaitTask(state->saveNow());
    EXPECT_EQ(state->saveState(), TemplateSaveState::error);
    EXPECT_EQ(state->saveError(), QStringLiteral("unavailable"));
    awaitTask(state->saveNow());
    EXPECT_EQ(state->saveState(), TemplateSaveState::saved);
    EXPECT_EQ(storedName(QStringLiteral("tA")), "Bobs");
}

// The guards are asked in a fixed order: the name, then the place if the wall has a plan, then the
// photo for the steps after the photo step. The "no name" row has a photo and still gets the name
// message, and "plan without place" gets the map message although it has a photo.
TEST_F(EditorStateTest, theStepGuardsReferWithTheirMessage)
{
    struct Case {
        const char* what;
        QString name;
        QString photoUrl;
        QString plan;
        bool placed;
        TemplateStep target;
        TemplateStep expected;
        QString message;
    };
    const QString photo = QStringLiteral("http://127.0.0.1:9/p.jpg");
    const QString plan = QStringLiteral("http://127.0.0.1:9/plan.png");
    const QString firstName = QStringLiteral("First name this part of the wall.");
    const QString firstMap = QStringLiteral("First tap on the map where this part of the wall is.");
    const QString firstPhoto = QStringLiteral("First add a photo of the wall.");
    const std::vector<Case> cases = {
        {"info always", "", "", plan, false, TemplateStep::info, TemplateStep::info, ""},
        {"no name", "", photo, "", false, TemplateStep::photo, TemplateStep::info, firstName},
        {"blank plan url needs no place", "Cave", "", "", false, TemplateStep::photo, TemplateStep::photo, ""},
        {"plan without place", "Cave", photo, plan, false, TemplateStep::holds, TemplateStep::info, firstMap},
        {"plan and place", "Cave", "", plan, true, TemplateStep::photo, TemplateStep::photo, ""},
        {"photo step without photo", "Cave", "", "", false, TemplateStep::photo, TemplateStep::photo, ""},
        {"sections without photo", "Cave", "", "", false, TemplateStep::sections, TemplateStep::info, firstPhoto},
        {"hard holds with photo", "Cave", photo, plan, true, TemplateStep::hardHolds, TemplateStep::hardHolds, ""},
    };
    for (const Case& c : cases) {
        // The plan has to be set before open(), as the case begins with a new editor on its info
        // step. A refused move therefore ends on info.
        mapImageUrl = c.plan;
        open();
        WallTemplateChanges changes{.name = c.name, .photoUrl = c.photoUrl};
        // Both coordinates are set together or left out of the changes, which leaves the template
        // without a place.
        if (c.placed) {
            changes.mapX = 0.4;
            changes.mapY = 0.6;
        }
        state->changed(state->wallTemplate()->copyWith(changes));
        // Cleared just before the move, so the list holds what goStep() itself reported: one
        // message for a refusal, none for a move.
        messages.clear();
        const bool moved = state->goStep(c.target);
        EXPECT_EQ(state->step(), c.expected) << c.what;
        EXPECT_EQ(moved, c.message.isEmpty()) << c.what;
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
    }
}

// Steps are judged one by one, not as a chain: the last row has its later chips done while info is
// not. Generating needs both, a ready template and a place on the plan.
TEST_F(EditorStateTest, chipsAreDoneByTheirRuleAndGenerateNeedsAReadyPlacedTemplate)
{
    mapImageUrl = QStringLiteral("http://127.0.0.1:9/plan.png");
    open();
    const WallTemplate base = state->wallTemplate()->copyWith({.name = QStringLiteral("Cave")});
    const QString photo = QStringLiteral("http://127.0.0.1:9/p.jpg");
    struct Case {
        const char* what;
        WallTemplate t;
        std::vector<TemplateStep> done;
        bool generate;
    };
    // Each copy adds one thing to the one before it, so the difference between two neighbouring
    // rows shows which addition completes which chips.
    const WallTemplate placed = base.copyWith({.mapX = 0.5, .mapY = 0.5});
    const WallTemplate pictured = placed.copyWith({.photoUrl = photo});
    const WallTemplate seven = pictured.copyWith({.holds = editorStateHolds(7)});
    const WallTemplate ready = pictured.copyWith({.holds = editorStateHolds(16)});
    // Makes sure that 16 holds are enough, so the refusal in the "ready, not placed" row comes
    // from the missing place and not from the holds.
    ASSERT_TRUE(ready.isReady());
    using S = TemplateStep;
    const std::vector<Case> cases = {
        {"named, not placed", base, {}, false},
        {"placed", placed, {S::info}, false},
        {"with photo", pictured, {S::info, S::photo, S::sections, S::reach}, false},
        {"seven holds", seven, {S::info, S::photo, S::sections, S::reach}, false},
        {"ready", ready, {S::info, S::photo, S::sections, S::reach, S::holds, S::zones, S::easyHolds, S::hardHolds}, true},
        {"ready, not placed", base.copyWith({.photoUrl = photo, .holds = editorStateHolds(16)}),
         {S::photo, S::sections, S::reach, S::holds, S::zones, S::easyHolds, S::hardHolds}, false},
    };
    for (const Case& c : cases) {
        std::vector<S> done;
        // The finished steps are collected in the order of allTemplateSteps and compared as a
        // list, so the expected lists must follow that order.
        for (S step : allTemplateSteps) {
            if (state->stepDone(c.t, step)) done.push_back(step);
        }
        EXPECT_EQ(done, c.done) << c.what;
        // stepDone() takes the template as an argument, but canGenerate() reads the working copy,
        // which therefore has to be replaced first.
        state->changed(c.t);
        EXPECT_EQ(state->canGenerate(), c.generate) << c.what;
    }
    EXPECT_EQ(state->generatorPath(), QStringLiteral("/walls/w1/generator/") + state->templateId());
}

// The opening step is the first thing missing: info without a name, photo without a photo,
// otherwise holds. The upper start line is replaced when its orientation differs from the lower
// one's: by a horizontal at 0.66 or a vertical at 0.3. A pair that agrees is kept as stored, and a
// missing upper line is not invented.
TEST_F(EditorStateTest, aStoredTemplateOpensOnTheStepItNeedsWithItsStartLinesRepaired)
{
    using firestore::ValueMap;
    const ValueMap horizontal{{"l", 0.9}, {"r", 0.9}};
    const ValueMap lowVertical{{"l", 0.1}, {"r", 0.1}, {"v", true}};
    const ValueMap highVertical{{"l", 0.2}, {"r", 0.25}, {"v", true}};
    const ValueMap highHorizontal{{"l", 0.6}, {"r", 0.7}};
    struct Case {
        const char* what;
        QString name;
        QString photoUrl;
        std::optional<ValueMap> lo;
        std::optional<ValueMap> hi;
        TemplateStep step;
        std::optional<ZoneLine> startHi;
    };
    const QString photo = QStringLiteral("http://127.0.0.1:9/p.jpg");
    const ZoneLine vertical30{.left = 0.3, .right = 0.3, .vertical = true, .toRight = true};
    const std::vector<Case> cases = {
        {"no name", "", photo, std::nullopt, std::nullopt, TemplateStep::info, std::nullopt},
        {"name only", "Cave", "", horizontal, highHorizontal, TemplateStep::photo, ZoneLine{0.6, 0.7}},
        {"name and photo", "Cave", photo, lowVertical, highVertical, TemplateStep::holds, ZoneLine{0.2, 0.25, true}},
        {"horizontal low, vertical high", "Cave", photo, horizontal, highVertical, TemplateStep::holds,
         ZoneLine::horizontal(0.66)},
        {"vertical low, horizontal high", "Cave", photo, lowVertical, highHorizontal, TemplateStep::holds, vertical30},
        {"only the low line", "Cave", photo, lowVertical, std::nullopt, TemplateStep::holds, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A document of its own for each case, so no start line is left over from the row before.
        const QString id = QStringLiteral("stored%1").arg(++n);
        ValueMap document{{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", c.name},
                          {"photoUrl", c.photoUrl}};
        // An absent line is left out of the document rather than stored as null; when read back,
        // the missing field gives a null value, which the check on startHi below relies on.
        if (c.lo) document.insert("startLo", *c.lo);
        if (c.hi) document.insert("startHi", *c.hi);
        seed(QStringLiteral("wallTemplates/") + id, document);
        open(id);
        EXPECT_FALSE(state->isNew()) << c.what;
        EXPECT_EQ(state->step(), c.step) << c.what;
        EXPECT_EQ(state->wallTemplate()->startHi(), c.startHi) << c.what;
        // The repair is not written by itself.
        advance(3s);
        EXPECT_EQ(stored(id)->value("startHi").isNull(), !c.hi.has_value()) << c.what;
        if (c.hi) EXPECT_EQ(stored(id)->value("startHi"), firestore::Value(*c.hi)) << c.what;
        EXPECT_EQ(saves, 0) << c.what;
    }
}

// Once loaded, the working copy belongs to the editor: a later stored value would otherwise
// overwrite what the user is typing. The second part feeds the stream's values by hand to a state
// without a user.
TEST_F(EditorStateTest, laterStoredValuesNeverReplaceTheWorkingCopyAndAFailedStreamIsReported)
{
    seed(QStringLiteral("wallTemplates/tL"), {{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Cave"}});
    open(QStringLiteral("tL"));
    // Overwrites the same document while the editor is open, as another device would; settle()
    // gives the stream time to deliver it.
    seed(QStringLiteral("wallTemplates/tL"), {{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Elsewhere"}});
    settle();
    EXPECT_EQ(state->wallTemplate()->name(), "Cave");

    // Before the first load: loading, no user, then a failure.
    TemplateEditorState loading({.repository = repository, .wallId = QStringLiteral("w1"), .templateId = QStringLiteral("tX")});
    using Value = providers::AsyncValue<std::optional<WallTemplate>>;
    loading.onTemplateStream(Value::loading());
    EXPECT_FALSE(loading.wallTemplate());
    // An answer with no document means a new template, but that needs an author. Without a user
    // the state waits, and it does not count this as a failure.
    loading.onTemplateStream(Value::data(std::nullopt));
    EXPECT_FALSE(loading.wallTemplate()) << "no user yet";
    EXPECT_FALSE(loading.loadFailed());
    loading.onTemplateStream(Value::error(std::make_exception_ptr(std::runtime_error("offline"))));
    EXPECT_TRUE(loading.loadFailed());
    loading.setUser(TemplateEditorState::EditorUser{alice, QStringLiteral("Alice")});
    // The user alone is not enough after a failed load; the template is created when the next
    // answer arrives, and that answer also clears the failure.
    EXPECT_FALSE(loading.wallTemplate());
    loading.onTemplateStream(Value::data(std::nullopt));
    ASSERT_TRUE(loading.wallTemplate());
    EXPECT_FALSE(loading.loadFailed());
    EXPECT_TRUE(loading.isNew()) << "opened on an id with no document";
    // The two flags differ here: isNew() tells that no document exists yet, openedNew() that the
    // editor was opened without an id.
    EXPECT_FALSE(loading.openedNew());
}

// Tool keys need the holds step, the right to edit, a first press, no modifier and no text field
// in focus; one row breaks each of these. Space peeks on other steps and for a read-only user too,
// but not while typing, when it must reach the text field.
TEST_F(EditorStateTest, keysPeekWithSpaceAndChooseToolsOnlyOnTheHoldsStep)
{
    struct Case {
        const char* what;
        TemplateStep step;
        bool mayEdit;
        int key;
        KeyPhase phase;
        bool typing;
        bool modifier;
        bool handled;
        HoldTool tool;
        bool spaceHeld;
    };
    using S = TemplateStep;
    const std::vector<Case> cases = {
        {"S chooses draw", S::holds, true, Qt::Key_S, KeyPhase::down, false, false, true, HoldTool::draw, false},
        {"D chooses erase", S::holds, true, Qt::Key_D, KeyPhase::down, false, false, true, HoldTool::erase, false},
        {"A chooses dot", S::holds, true, Qt::Key_A, KeyPhase::down, false, false, true, HoldTool::dot, false},
        {"repeat passes", S::holds, true, Qt::Key_D, KeyPhase::repeat, false, false, false, HoldTool::dot, false},
        {"key-up passes", S::holds, true, Qt::Key_D, KeyPhase::up, false, false, false, HoldTool::dot, false},
        {"other step", S::zones, true, Qt::Key_D, KeyPhase::down, false, false, false, HoldTool::dot, false},
        {"read-only", S::holds, false, Qt::Key_D, KeyPhase::down, false, false, false, HoldTool::dot, false},
        {"with Command", S::holds, true, Qt::Key_D, KeyPhase::down, false, true, false, HoldTool::dot, false},
        {"typing", S::holds, true, Qt::Key_D, KeyPhase::down, true, false, false, HoldTool::dot, false},
        {"other letter", S::holds, true, Qt::Key_F, KeyPhase::down, false, false, false, HoldTool::dot, false},
        {"space down", S::zones, false, Qt::Key_Space, KeyPhase::down, false, false, true, HoldTool::dot, true},
        {"space repeat", S::info, true, Qt::Key_Space, KeyPhase::repeat, false, false, true, HoldTool::dot, true},
        {"space while typing", S::holds, true, Qt::Key_Space, KeyPhase::down, true, false, false, HoldTool::dot, false},
    };
    const QString photo = QStringLiteral("http://127.0.0.1:9/p.jpg");
    for (const Case& c : cases) {
        open(std::nullopt, c.mayEdit);
        // The name and photo satisfy the step guards, so goStep() can reach the holds and zones
        // steps.
        state->changed(state->wallTemplate()->copyWith({.name = QStringLiteral("Cave"), .photoUrl = photo}));
        ASSERT_TRUE(state->goStep(c.step)) << c.what;
        // The result tells whether the key was consumed. An unhandled key must leave the tool as
        // it was, which is the dot a new editor starts with.
        EXPECT_EQ(state->onKey(c.key, c.phase, c.typing, c.modifier), c.handled) << c.what;
        EXPECT_EQ(state->tool(), c.tool) << c.what;
        EXPECT_EQ(state->spaceHeld(), c.spaceHeld) << c.what;
    }

    // Space released after the focus moved into a text field still ends the peek; a tool key drops
    // the stroke and the pointers.
    EXPECT_TRUE(state->onKey(Qt::Key_Space, KeyPhase::down, false, false));
    // Releasing space ends the peek but is reported as unhandled, with or without a text field in
    // focus. If the release were ignored while typing, the peek would stay on after the key is up.
    EXPECT_FALSE(state->onKey(Qt::Key_Space, KeyPhase::up, true, false));
    EXPECT_FALSE(state->spaceHeld());
    EXPECT_TRUE(state->onKey(Qt::Key_Space, KeyPhase::down, false, false));
    EXPECT_FALSE(state->onKey(Qt::Key_Space, KeyPhase::up, false, false));
    EXPECT_FALSE(state->spaceHeld());
}

}  // namespace
}  // namespace vrex::testing
