// The settings tab in a routed English window of a signed-in organiser on the embedded backend
// with the app's rules, its file store and the manual clock: the name written once after the
// pause, a blank name kept off a published competition, the save when the tab goes, an outside
// change kept out of a typed field, the freeze chips and block, the password's checks and its
// change stamp, the wall's images offered and taken, a picked cover uploaded with the buttons held
// meanwhile, the lifecycle buttons and the delete section by rights, refused writes told also
// after the tab has gone; pictures of a draft and of a paused competition in both modes.
#include "core/io/picker/ImagePicker.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/drafts/CompPasswordRow.h"
#include "features/competitions/presentation/settings/CompSettingsImageRow.h"
#include "features/competitions/presentation/settings/CompSettingsPassword.h"
#include "features/competitions/presentation/settings/CompSettingsSwitches.h"
#include "features/competitions/presentation/settings/CompSettingsTab.h"
#include "features/walls/data/WallsProviders.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"
#include "tests/support/ScriptedImagePicker.h"
#include "tests/support/TemporaryFolders.h"

#include <QImage>
#include <QLineEdit>

#include <deque>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Drives the settings tab with keys, taps and steps of the manual clock, then reads the stored
// documents back, so a check covers the path from the widget through the repository to the
// backend. A test stores a competition, opens a tab over it with openTab and waits with runUntil,
// because the writes finish later than the tap that caused them. Changes from elsewhere reach the
// tab through setCompetition, while storeField changes a document without telling it. The picker
// is installed for the whole process and is shared between the tab and the test, which queues its
// answers and reads what was asked.
class CompSettingsTabTest : public CompPanelTest {
protected:
    void SetUp() override
    {
        CompPanelTest::SetUp();
        picker = std::make_shared<ScriptedImagePicker>();
        ImagePicker::install(picker);
    }
    // The base goes first and the picker after it, so whatever still runs during the base's
    // teardown finds the scripted picker. Leaving the picker installed would carry it into the
    // next test.
    void TearDown() override
    {
        CompPanelTest::TearDown();
        ImagePicker::install(nullptr);
    }

    // Replaces the window with a new one in which the competition, account and walls providers
    // work on the embedded backend. The localization is provided last because it is attached to
    // the new window's widget.
    void openSettingsWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(560, 900))
    {
        // The old window is destroyed before its successor exists. A tab in it that still holds
        // typed text saves as it goes, and settling here runs that work before the next tab is
        // built.
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        // The repository sits on the same database and storage that the test seeds and reads,
        // which is why a write by the tab shows up in stored(). The lambda captures the fixture,
        // so the window must not outlive it.
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : wallsSessionOverrides()) overrides.push_back(std::move(more));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }
    // Opens a new window each time, so a tab returned by an earlier call must not be used
    // afterwards. Tests that open a second competition assign the new tab to the same variable.
    CompSettingsTab* openTab(const CompetitionEntity& comp, ThemeMode mode = ThemeMode::light, QSize size = QSize(560, 900))
    {
        openSettingsWindow(mode, size);
        auto* tab = window->place(new CompSettingsTab(comp));
        // Makes the tab fill nearly the whole window: 860 high in the default 900, and 2060 in the
        // 2100 of the draft picture.
        tab->setMinimumHeight(size.height() - 40);
        settle();
        return tab;
    }
    // Builds the entity from the document as it is stored now, to hand the tab what a listener
    // would bring. The document must exist, since the result is dereferenced unchecked.
    CompetitionEntity reread(const QString& id)
    {
        return CompetitionEntity::fromMap(id, *stored(QStringLiteral("competitions/") + id));
    }
    // Reads one field of a stored competition, which must exist. Whether a field has been deleted
    // is better asked with contains on the document, as the freeze test does.
    firestore::Value field(const QString& id, const QString& name)
    {
        return stored(QStringLiteral("competitions/") + id)->value(name);
    }
    // Stored behind the tab's back, so a write is told from none.
    void storeField(const QString& id, const QString& name, firestore::Value value)
    {
        // The whole document is read, changed in one field and seeded again, so its other fields
        // keep their stored values.
        ValueMap data = *stored(QStringLiteral("competitions/") + id);
        data.insert(name, std::move(value));
        seed(QStringLiteral("competitions/") + id, data);
    }
    // Appends to the text already there. Focus given for a mouse reason does not select the
    // content as a Tab would, and end(false) puts the cursor last without marking, so typing "!"
    // into "Spring Cup" gives "Spring Cup!".
    static void type(FormTextField* field, const QString& text)
    {
        field->lineEdit()->setFocus(Qt::MouseFocusReason);
        field->lineEdit()->end(false);
        QTest::keyClicks(field->lineEdit(), text);
    }
    QString photoFile(const QString& name)
    {
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        // A plain EXPECT, because gtest's ASSERT macros cannot be used in a function that returns
        // a value. A failed save is still recorded and the path returned.
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    // Replaces the signed-in organiser's role document. The open tab learns of it later, so
    // callers still wait for the visible effect.
    void setRole(const QString& role)
    {
        seed(QStringLiteral("roles/") + organizer, ValueMap{{"role", role}});
        settle();
    }

    std::shared_ptr<ScriptedImagePicker> picker;
    // Lives as long as the fixture, so a picked file stays on disk while its upload runs.
    vrex::testing::TemporaryDir files;
};

// On the clock's scale "!" falls at 0 ms and "?" at 500 ms. A pause counted from the first key
// would end at 800, one counted from the last key ends at 1300. The test looks at 1299 and again
// at 1300.
TEST_F(CompSettingsTabTest, theNameIsWrittenOnce800MillisecondsAfterTheLastKeystroke)
{
    const CompetitionEntity comp = store("cup");
    auto* tab = openTab(comp);
    EXPECT_EQ(tab->nameField()->text(), "Spring Cup");
    EXPECT_EQ(tab->nameField()->lineEdit()->maxLength(), 200);
    EXPECT_EQ(tab->locationField()->text(), "Boulder Bar");
    type(tab->nameField(), "!");
    clock.advance(500ms);
    type(tab->nameField(), "?");
    // The first keystroke's pause has passed; its write has not come.
    clock.advance(799ms);
    // Runs whatever the clock step set off, so a write sent too early would already be in the
    // store when it is looked for.
    settle();
    EXPECT_EQ(field("cup", "name"), firestore::Value("Spring Cup"));
    EXPECT_TRUE(tab->textSavePending());
    // The last millisecond completes 800 ms since "?".
    clock.advance(1ms);
    ASSERT_TRUE(runUntil([&] { return field("cup", "name") == firestore::Value("Spring Cup!?"); }));
    EXPECT_FALSE(tab->textSavePending());
    // The location, not typed, was not part of the update.
    storeField("cup", "location", "Elsewhere");
    // Long enough for two further pauses. A leftover save carrying the whole form would put
    // "Boulder Bar" back over the value stored here.
    clock.advance(2s);
    settle();
    EXPECT_EQ(field("cup", "location"), firestore::Value("Elsewhere"));
}

TEST_F(CompSettingsTabTest, aClearedNameStaysOffAPublishedCompetitionAndIsWrittenOnADraft)
{
    // The passes use separate documents and windows, so the published result cannot leak into the
    // draft's.
    for (const bool draft : {false, true}) {
        SCOPED_TRACE(draft ? "draft" : "published");
        const QString id = draft ? QStringLiteral("draft") : QStringLiteral("published");
        const CompetitionEntity comp = store(id, [draft](CompetitionEntity& c) { c.draft = draft; });
        auto* tab = openTab(comp);
        tab->nameField()->lineEdit()->setFocus();
        // The content is selected and deleted by key, since type() would only append. To the tab
        // this counts as typing, which a text set from code might not.
        tab->nameField()->lineEdit()->selectAll();
        QTest::keyClick(tab->nameField()->lineEdit(), Qt::Key_Backspace);
        tab->locationField()->lineEdit()->selectAll();
        // Typed over the selection with blanks on both sides, which the save is expected to trim
        // to "Hall 2".
        QTest::keyClicks(tab->locationField()->lineEdit(), "  Hall 2 ");
        clock.advance(800ms);
        // Both fields were typed at the same clock time and so fall due together. Once the
        // location has arrived the save has run, and an unchanged name means it was left out and
        // not that it is late.
        ASSERT_TRUE(runUntil([&] { return field(id, "location") == firestore::Value("Hall 2"); }));
        // The same empty text is stored as "" on the draft and leaves "Spring Cup" on the
        // published competition.
        EXPECT_EQ(field(id, "name"), firestore::Value(draft ? "" : "Spring Cup"));
        // The typed empty text stays in the field.
        EXPECT_EQ(tab->nameField()->text(), "");
    }
}

// At 300 ms the pause has 500 ms left and the test does not advance the clock again, so the write
// has to come from the tab's destruction.
TEST_F(CompSettingsTabTest, leavingTheTab300MillisecondsAfterTypingWritesAtOnce)
{
    const CompetitionEntity comp = store("cup");
    auto* tab = openTab(comp);
    type(tab->locationField(), " 2");
    clock.advance(300ms);
    // The write completes after the object is gone, so it must not depend on the tab still
    // existing.
    delete tab;
    ASSERT_TRUE(runUntil([&] { return field("cup", "location") == firestore::Value("Boulder Bar 2"); }));
    EXPECT_EQ(field("cup", "name"), firestore::Value("Spring Cup"));
}

TEST_F(CompSettingsTabTest, anOutsideChangeReplacesOnlyAFieldNotTypedInSinceTheLastSave)
{
    const CompetitionEntity comp = store("cup");
    auto* tab = openTab(comp);
    type(tab->nameField(), " 2027");
    // A copy with both texts changed, handed to the tab but not stored. The name has unsaved
    // typing and the location has none, so one setCompetition call has to treat them differently.
    CompetitionEntity elsewhere = comp;
    elsewhere.name = QStringLiteral("Winter Cup");
    elsewhere.location = QStringLiteral("Other Gym");
    tab->setCompetition(elsewhere);
    EXPECT_EQ(tab->nameField()->text(), "Spring Cup 2027");
    EXPECT_EQ(tab->locationField()->text(), "Other Gym");
    clock.advance(800ms);
    // The save ends the name's protection. Until then the field must ignore the incoming "Winter
    // Cup", or the user's typing would be lost under their hands.
    ASSERT_TRUE(runUntil([&] { return field("cup", "name") == firestore::Value("Spring Cup 2027"); }));
    // Saved: the field follows the stored value again.
    tab->setCompetition(elsewhere);
    EXPECT_EQ(tab->nameField()->text(), "Winter Cup");
}

// The chips stand for minutes by position: the checks pair 0 with the first chip, 10 with index 2,
// 15 with index 3 and 30 with index 4.
TEST_F(CompSettingsTabTest, theFreezeChipsWriteTheMinutesAndZeroDeletesTheField)
{
    const CompetitionEntity comp = store("cup", [](CompetitionEntity& c) { c.leaderboardFreezeMinutes = 10; });
    auto* tab = openTab(comp);
    CompSettingsSwitches* switches = tab->switches();
    SegmentedControl* chips = switches->freezeChips();
    // isVisibleTo asks whether the block would show if the tab did, so the answer does not depend
    // on the scroll position or on the window being on screen.
    ASSERT_TRUE(switches->freezeBlock()->isVisibleTo(tab));
    ASSERT_EQ(chips->count(), 5);
    EXPECT_EQ(chips->selected(), 2);
    EXPECT_EQ(chips->segment(0)->label(), "Don't hide");
    EXPECT_EQ(chips->segment(4)->label(), "30 min");
    ASSERT_NE(switches->freezeInfo(), nullptr);
    EXPECT_EQ(switches->freezeInfo()->text(), english->compFreezeHint());

    // By keyboard: the 30-minute chip.
    chips->segment(4)->setFocus();
    QTest::keyClick(chips->segment(4), Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return field("cup", "leaderboardFreezeMinutes") == firestore::Value(std::int64_t{30}); }));
    QTest::mouseClick(chips->segment(0), Qt::LeftButton);
    // "Don't hide" removes the field and does not store a 0, so the check asks whether the key is
    // there. Reading its value would not tell the two apart as plainly.
    ASSERT_TRUE(runUntil([&] { return !stored("competitions/cup")->contains("leaderboardFreezeMinutes"); }));

    // The live ranking off: the block goes, the stored minutes stay.
    storeField("cup", "leaderboardFreezeMinutes", std::int64_t{15});
    tab->setCompetition(reread("cup"));
    // The 15 minutes stored behind the tab's back select index 3, which shows that the chips
    // follow the competition handed in as well as their own taps.
    EXPECT_EQ(chips->selected(), 3);
    ToggleSwitch* live = switches->switchOf("showLiveLeaderboard");
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->value());
    live->activate();
    ASSERT_TRUE(runUntil([&] { return field("cup", "showLiveLeaderboard") == firestore::Value(false); }));
    // Checked before the stored competition is handed back in, so the block follows the switch
    // itself. The check after setCompetition shows that the stored value keeps it hidden.
    EXPECT_FALSE(switches->freezeBlock()->isVisibleTo(tab));
    tab->setCompetition(reread("cup"));
    EXPECT_FALSE(switches->freezeBlock()->isVisibleTo(tab));
    // Hiding the block must not clear the minutes, otherwise turning the live ranking on again
    // would lose the organiser's choice.
    EXPECT_EQ(field("cup", "leaderboardFreezeMinutes"), firestore::Value(std::int64_t{15}));
}

TEST_F(CompSettingsTabTest, eachSwitchShowsItsStoredValueAndWritesItsField)
{
    // These two are set explicitly, and the seven other switches are expected at the values the
    // stored competition comes with.
    const CompetitionEntity comp = store("cup", [](CompetitionEntity& c) {
        c.showGrades = true;
        c.showPaperCard = false;
    });
    auto* tab = openTab(comp);
    struct Case {
        const char* field;
        bool shown;
    };
    // One string serves as the key of the switch and as the name of the stored field. A switch is
    // covered only if it has a row here.
    const std::vector<Case> cases{{"showLiveLeaderboard", true}, {"showResultsAtEnd", true}, {"useCategories", false},
                                  {"showMap", false},           {"showPaperCard", false},   {"showGrades", true},
                                  {"showDescription", false},   {"showTags", false},        {"showAuthors", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ToggleSwitch* toggle = tab->switches()->switchOf(c.field);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->value(), c.shown);
        // Flips the value shown: showMap goes from false to a stored true, showLiveLeaderboard
        // from true to a stored false.
        toggle->activate();
        // Written as a plain value, false included.
        ASSERT_TRUE(runUntil([&] { return field("cup", c.field) == firestore::Value(!c.shown); }));
    }
    // The widget names are not the field names in another spelling: "showResultsAtEnd" loses its
    // verb, and so does "useCategories". Whoever renames one must look after the other by hand.
    EXPECT_EQ(tab->switches()->switchOf("showResultsAtEnd")->objectName(), "comp-switch-results-at-end");
    EXPECT_EQ(tab->switches()->switchOf("useCategories")->objectName(), "comp-switch-categories");
}

// Three saves in a row on one card: one refused for length, one repeating the current password and
// one with a new password. The stamp is compared after the second and the third.
TEST_F(CompSettingsTabTest, thePasswordNeedsThreeCharactersIsTrimmedAndStampsOnlyAChange)
{
    const CompetitionEntity comp = store("cup");
    // Taken from the manual clock. A later stamp differs from it only because the clock is moved
    // on before each of the accepted saves.
    const firestore::Timestamp before = now();
    storeField("cup", "passwordChangedAt", before);
    seed("competitions/cup/private/secret", {{"climberPassword", "granit"}});
    auto* tab = openTab(comp);
    CompSettingsPassword* card = tab->passwordCard();
    // The password lies in a document of its own and arrives after the tab is built; the row shows
    // an ellipsis until then. The steps below need the card to know "granit" first.
    ASSERT_TRUE(runUntil([&] { return card->currentRow()->valueText() != QStringLiteral("…"); }));
    EXPECT_EQ(card->field()->maxLength(), 32);
    EXPECT_EQ(card->field()->echoMode(), QLineEdit::Password);
    card->eyeButton()->activate();
    EXPECT_EQ(card->field()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(card->eyeButton()->label(), english->compPasswordHide());

    card->field()->setFocus();
    // Four characters as typed but two once trimmed, so the minimum of three is measured on the
    // trimmed text.
    QTest::keyClicks(card->field(), " ab ");
    card->saveButton()->activate();
    settle();
    EXPECT_EQ(noteText(), english->compPasswordTooShort());
    // The refused text stays as typed, blanks included, so the user can complete it. The next step
    // therefore has to clear the field.
    EXPECT_EQ(card->field()->text(), " ab ");
    EXPECT_EQ(stored("competitions/cup/private/secret")->value("climberPassword"), firestore::Value("granit"));

    // The same password again: written, the stamp left alone.
    clock.advance(1min);
    card->field()->clear();
    QTest::keyClicks(card->field(), "granit");
    QTest::keyClick(card->field(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return noteText() == english->compPasswordSaved(); }));
    EXPECT_EQ(card->field()->text(), "");
    // A minute has passed on the clock, so a stamp written by this save would differ from the
    // earlier one.
    EXPECT_EQ(field("cup", "passwordChangedAt"), firestore::Value(before));

    // A new one, typed with blanks around it: stored trimmed, the stamp is the server's time.
    clock.advance(1min);
    // The clock stands still from here until the save is done, which lets the server's stamp be
    // compared for equality.
    const firestore::Timestamp changedAt = now();
    QTest::keyClicks(card->field(), "  blok 7  ");
    card->saveButton()->activate();
    // The stamp is the sign to wait for. The note would not do, as the save before showed the same
    // text and may still be up.
    ASSERT_TRUE(runUntil([&] { return field("cup", "passwordChangedAt") != firestore::Value(before); }));
    // Only the outer blanks go: "  blok 7  " becomes "blok 7" with the inner blank kept.
    EXPECT_EQ(stored("competitions/cup/private/secret")->value("climberPassword"), firestore::Value("blok 7"));
    EXPECT_EQ(field("cup", "passwordChangedAt"), firestore::Value(changedAt));
}

TEST_F(CompSettingsTabTest, theWallsImagesAreOfferedOnlyWithAWallAndTakenOnATap)
{
    const CompetitionEntity lone = store("lone");
    auto* tab = openTab(lone);
    EXPECT_FALSE(tab->coverRow()->wallButton()->isVisibleTo(tab));
    EXPECT_FALSE(tab->mapRow()->wallButton()->isVisibleTo(tab));
    EXPECT_TRUE(tab->coverRow()->pickButton()->isVisibleTo(tab));
    EXPECT_EQ(tab->coverRow()->thumbnail()->size(), QSize(88, 64));

    // The wall carries both a photo and a map image, so both rows have something to offer.
    seed("walls/w1", {{"name", "Hall"}, {"creatorId", organizer}, {"createdAt", now()},
                      {"photoUrls", firestore::ValueList{firestore::Value("https://example.com/wall.jpg")}},
                      {"mapImageUrl", "https://example.com/map.jpg"}});
    // Linked through routesWallId here, whereas the upload test links its wall through
    // linkedWallId.
    const CompetitionEntity linked = store("linked", [](CompetitionEntity& c) { c.routesWallId = QStringLiteral("w1"); });
    tab = openTab(linked);
    // The wall is loaded after the tab opens, so the first button needs a wait. The map's button
    // comes from the same wall and is checked directly.
    ASSERT_TRUE(runUntil([&] { return tab->coverRow()->wallButton()->isVisibleTo(tab); }));
    EXPECT_TRUE(tab->mapRow()->wallButton()->isVisibleTo(tab));
    EXPECT_EQ(tab->coverRow()->wallButton()->label(), english->compUseWallCover());
    tab->coverRow()->wallButton()->activate();
    // Waiting for the flag is enough to read the address next, as the two are expected to arrive
    // in one write.
    ASSERT_TRUE(runUntil([&] { return field("linked", "coverFromWall") == firestore::Value(true); }));
    EXPECT_EQ(field("linked", "photoUrl"), firestore::Value("https://example.com/wall.jpg"));
    tab->mapRow()->wallButton()->activate();
    ASSERT_TRUE(runUntil([&] { return field("linked", "mapFromWall") == firestore::Value(true); }));
    EXPECT_EQ(field("linked", "mapImageUrl"), firestore::Value("https://example.com/map.jpg"));

    // Taken from the wall: the hint says so and the button goes.
    tab->setCompetition(reread("linked"));
    settle();
    EXPECT_FALSE(tab->coverRow()->wallButton()->isVisibleTo(tab));
    EXPECT_EQ(tab->coverRow()->state().hint, english->compCoverFromWallHint());
    EXPECT_EQ(tab->mapRow()->state().hint, english->compMapFromWallHint());
}

// The cover starts as the wall's, so coverFromWall turning false marks the moment the organiser's
// own picture has been written.
TEST_F(CompSettingsTabTest, aPickedCoverIsUploadedWithTheButtonsHeldAndWrittenAsOwn)
{
    seed("walls/w1", {{"name", "Hall"}, {"creatorId", organizer}, {"createdAt", now()},
                      {"photoUrls", firestore::ValueList{firestore::Value("https://example.com/wall.jpg")}}});
    const CompetitionEntity comp = store("cup", [](CompetitionEntity& c) {
        c.linkedWallId = QStringLiteral("w1");
        c.coverFromWall = true;
        c.photoUrl = QStringLiteral("https://example.com/wall.jpg");
    });
    auto* tab = openTab(comp);
    // Cancelled: nothing happens.
    tab->coverRow()->pickButton()->activate();
    settle();
    // No answer was queued, which makes the scripted picker behave like a cancelled choice. The
    // request itself is still recorded.
    ASSERT_EQ(picker->asked.size(), 1u);
    EXPECT_EQ(picker->asked[0].maxSize, QSize(1600, 1600));
    EXPECT_EQ(picker->asked[0].jpegQuality, 85);
    EXPECT_FALSE(tab->uploading());

    picker->answers.push_back({photoFile("cover")});
    tab->coverRow()->pickButton()->activate();
    // The upload is a passing state, so it is sampled while waiting. One sighting with both pick
    // buttons dead is enough, and if no upload is seen the flag stays false and the test fails.
    bool heldMeanwhile = false;
    ASSERT_TRUE(runUntil([&] {
        if (tab->uploading())
            heldMeanwhile = heldMeanwhile || (!tab->coverRow()->pickButton()->hasOnTap() && !tab->mapRow()->pickButton()->hasOnTap());
        return field("cup", "coverFromWall") == firestore::Value(false);
    }));
    EXPECT_TRUE(heldMeanwhile);
    const firestore::Value url = field("cup", "photoUrl");
    ASSERT_NE(url.getIf<QString>(), nullptr);
    EXPECT_NE(*url.getIf<QString>(), "https://example.com/wall.jpg");
    // The stored address must be one from the file store and not the path of the local file.
    EXPECT_TRUE(url.getIf<QString>()->startsWith("http"));
    // The document can change a little before the upload counts as finished, so the buttons are
    // looked at after a further wait.
    ASSERT_TRUE(runUntil([&] { return !tab->uploading(); }));
    EXPECT_TRUE(tab->coverRow()->pickButton()->hasOnTap());

    // A map asks for the larger size.
    tab->mapRow()->pickButton()->activate();
    // The queue is empty again, so this pick is cancelled too and only its request matters.
    settle();
    EXPECT_EQ(picker->asked.back().maxSize, QSize(2400, 2400));
}

TEST_F(CompSettingsTabTest, theRunButtonsAndTheDeleteSectionFollowTheCompetitionAndTheRights)
{
    // Still running by its status; it is the pausedAt time, one minute back, that makes the tab
    // call it "Paused".
    const CompetitionEntity paused = store("paused", [this](CompetitionEntity& c) {
        c.status = CompetitionStatus::running;
        c.startedAt = clock.now().addSecs(-600);
        c.pausedAt = clock.now().addSecs(-60);
    });
    auto* tab = openTab(paused);
    // The duplicate button depends on the role, which arrives later. Comparing the list before
    // that would miss its last entry.
    ASSERT_TRUE(runUntil([&] { return tab->runButton(CompAction::duplicate)->isVisibleTo(tab); }));
    EXPECT_EQ(tab->statusText(), "Paused");
    // Compared as a vector, so the order of the buttons counts as well as their choice.
    EXPECT_EQ(tab->shownRunButtons(), (std::vector<CompAction>{CompAction::resume, CompAction::stop, CompAction::reset, CompAction::duplicate}));
    // The actions not offered have buttons too, kept hidden, which is why runButton can be asked
    // for them.
    for (const CompAction action : {CompAction::continueDraft, CompAction::start, CompAction::pause, CompAction::reopen, CompAction::migrate})
        EXPECT_FALSE(tab->runButton(action)->isVisibleTo(tab));
    EXPECT_EQ(tab->runButton(CompAction::resume)->label(), "Resume the competition");
    // The creator sees the delete section.
    EXPECT_TRUE(tab->deleteSection()->isVisibleTo(tab));
    EXPECT_EQ(tab->deleteButton()->label(), english->compDeleteTitle());

    // A co-organiser who is neither creator nor administrator does not; the organizer role still
    // duplicates every competition.
    const CompetitionEntity theirs = store("theirs", [this](CompetitionEntity& c) {
        c.creatorId = QStringLiteral("someone-else");
        c.coAuthorIds = QStringList{organizer};
        c.coAuthorNames = QStringList{QStringLiteral("Olga")};
        c.status = CompetitionStatus::finished;
    });
    tab = openTab(theirs);
    ASSERT_TRUE(runUntil([&] { return tab->runButton(CompAction::duplicate)->isVisibleTo(tab); }));
    EXPECT_FALSE(tab->deleteSection()->isVisibleTo(tab));
    EXPECT_EQ(tab->statusText(), "Finished");
    EXPECT_EQ(tab->shownRunButtons(), (std::vector<CompAction>{CompAction::reopen, CompAction::reset, CompAction::migrate, CompAction::duplicate}));

    // The role changes under an open tab, which has to follow without being opened again: "admin"
    // brings the delete section although the organiser did not create this competition.
    setRole("admin");
    ASSERT_TRUE(runUntil([&] { return tab->deleteSection()->isVisibleTo(tab); }));
    setRole("user");
    ASSERT_TRUE(runUntil([&] { return !tab->runButton(CompAction::duplicate)->isVisibleTo(tab); }));
    // Needs no wait of its own, since the role change that removed the duplicate button takes this
    // section away as well.
    EXPECT_FALSE(tab->deleteSection()->isVisibleTo(tab));
}

TEST_F(CompSettingsTabTest, aRefusedWriteShowsTheErrorNoteAlsoAfterTheTabHasGone)
{
    // Someone else's competition: the rules refuse this organiser's writes.
    const CompetitionEntity comp = store("theirs", [](CompetitionEntity& c) { c.creatorId = QStringLiteral("someone-else"); });
    auto* tab = openTab(comp);
    tab->switches()->switchOf("showTags")->activate();
    ASSERT_TRUE(runUntil([&] { return !noteText().isEmpty(); }));
    EXPECT_EQ(noteText(), english->errorPermission());
    // Compared as "not true" because the stored field may be false or missing; both mean that the
    // write was refused.
    EXPECT_NE(field("theirs", "showTags"), firestore::Value(true));
    // The switch goes back with the stored value.
    tab->setCompetition(reread("theirs"));
    EXPECT_FALSE(tab->switches()->switchOf("showTags")->value());

    router::hideCurrentNote();
    settle();
    // Guards the wait below, which an old note still on screen would satisfy at once.
    ASSERT_TRUE(noteText().isEmpty());
    type(tab->nameField(), "!");
    // Deleting the tab sends the typed name, and the refusal comes back when no tab is left. The
    // note has to be shown by something that outlives it.
    delete tab;
    ASSERT_TRUE(runUntil([&] { return !noteText().isEmpty(); }));
    EXPECT_EQ(noteText(), english->errorPermission());
    EXPECT_EQ(field("theirs", "name"), firestore::Value("Spring Cup"));
}

TEST_F(CompSettingsTabTest, pictures)
{
    // Seeded once for both passes, while the competitions are stored anew in each mode under the
    // same ids.
    seed("competitions/running/private/secret", {{"climberPassword", "granit"}});
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const CompetitionEntity draft = store("draft", [](CompetitionEntity& c) {
            c.draft = true;
            c.name.clear();
        });
        auto* tab = openTab(draft, mode, QSize(560, 2100));
        settle();
        takePicture(*window->window(), "comp-settings-draft-" + modeName(mode));

        const CompetitionEntity running = store("running", [this](CompetitionEntity& c) {
            c.status = CompetitionStatus::running;
            c.startedAt = clock.now().addSecs(-600);
            c.pausedAt = clock.now().addSecs(-60);
            c.durationMinutes = 120;
            c.leaderboardFreezeMinutes = 15;
            c.useCategories = true;
        });
        tab = openTab(running, mode, QSize(900, 2200));
        // This wait and the next hold the picture back until the late parts are there: the button
        // that depends on the role and the loaded password.
        ASSERT_TRUE(runUntil([&] { return tab->runButton(CompAction::duplicate)->isVisibleTo(tab); }));
        ASSERT_TRUE(runUntil([&] { return tab->passwordCard()->currentRow()->valueText() != QStringLiteral("…"); }));
        settle();
        // Wide windows keep the content at most 760 wide, centred.
        EXPECT_LE(tab->switches()->width(), 760);
        // The left edge should be half of the spare width: in a tab 900 wide with 760 of content
        // that is 70, with 12 pixels allowed either way.
        EXPECT_NEAR(tab->switches()->mapTo(tab, QPoint(0, 0)).x(), (tab->width() - tab->switches()->width()) / 2, 12);
        takePicture(*window->window(), "comp-settings-paused-" + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing
