// The competition panel, the home card of co-organised competitions and the organiser access sheet
// in a routed window of a signed-in session on the embedded backend with the app's rules: the list
// by role with others' drafts left out, the tiles' texts and where they lead, the add action, the
// empty state, the card's three newest and its absence, the prepared mail; pictures in both modes.
#include "core/account/AccountProviders.h"
#include "core/competitions/CompetitionsProviders.h"
#include "core/competitions/widgets/CoOrganizedCompsCard.h"
#include "core/competitions/widgets/OrganizerAccessSheet.h"
#include "core/config/AppConfig.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/panel/CompPanelScreen.h"
#include "features/competitions/presentation/panel/CompPanelTile.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>

namespace vrex::testing {
namespace {

class CompPanelScreenTest : public CompPanelTest {
protected:
    // Opens a new window on every call, which destroys the one before it together with its panel
    // and tiles. Callers must take the returned pointer and drop those they held.
    CompPanelScreen* openPanel(ThemeMode mode = ThemeMode::light)
    {
        openWindow(mode);
        window->router().push(QStringLiteral("/comp-panel"));
        settle();
        return window->top<CompPanelScreen>();
    }
    QWidget* topModal() const { return window->topModal(); }
    // Reads the id from the widget's property and not from its competition, so the property is
    // checked along with the list.
    static QStringList idsOf(const std::vector<CompPanelTile*>& tiles)
    {
        QStringList ids;
        for (CompPanelTile* tile : tiles) ids << tile->property("compId").toString();
        return ids;
    }
};

// Follows four stored competitions through the list and out again: three become tiles, the draft
// goes on to the wizard, the finished one to the organiser page, and the add action to an empty
// wizard.
TEST_F(CompPanelScreenTest, anOrganiserSeesEveryCompetitionButOthersDraftsAndOpensEach)
{
    store("running", [](CompetitionEntity& c) {
        c.status = CompetitionStatus::running;
        c.name = QStringLiteral("Winter Bouldering Open");
    });
    // A draft without a name and a place makes the tile fall back to its untitled text and leave
    // out the location.
    store("ownDraft", [](CompetitionEntity& c) {
        c.draft = true;
        c.name.clear();
        c.location.clear();
    });
    store("othersDraft", [](CompetitionEntity& c) {
        c.draft = true;
        c.creatorId = QStringLiteral("someoneElse");
        c.name = QStringLiteral("Secret");
    });
    store("finished", [](CompetitionEntity& c) {
        c.status = CompetitionStatus::finished;
        c.name = QStringLiteral("Autumn Cup");
        c.location = QStringLiteral("Hangar");
    });
    CompPanelScreen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "compPanelScreen");
    // The stored competitions reach the screen some time after it is shown, so the checks wait for
    // the first tile; counting straight away could find an empty list.
    ASSERT_TRUE(runUntil([&] { return !panel->tiles().empty(); }));
    EXPECT_FALSE(idsOf(panel->tiles()).contains("othersDraft"));
    EXPECT_EQ(idsOf(panel->tiles()).size(), 3);
    EXPECT_TRUE(panel->addAction()->isVisible());

    CompPanelTile* draft = nullptr;
    CompPanelTile* finished = nullptr;
    // The tiles are picked by id because the competitions are stored one right after another,
    // which makes their creation times no basis for expecting an order.
    for (CompPanelTile* tile : panel->tiles()) {
        if (tile->competition().id == "ownDraft") draft = tile;
        if (tile->competition().id == "finished") finished = tile;
    }
    ASSERT_NE(draft, nullptr);
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(draft->title(), english->compDraftUntitled());
    // Taken from the draft's tile but used for the finished one too: both were stored at the
    // fixture clock's time.
    const QString date = shortDate(draft, draft->competition().createdAt);
    // No location: two parts.
    EXPECT_EQ(draft->subtitle(), english->compDraftBadge() + " · " + date);
    EXPECT_EQ(finished->subtitle(), "Finished · Hangar · " + date);
    EXPECT_EQ(finished->statusColour(), compStatusColours::finished);

    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // The light picture uses the window that is already open; only the dark round opens
        // another. From then on draft and finished point to destroyed tiles, which is why the
        // steps below look their tiles up again by id.
        if (mode == ThemeMode::dark) {
            panel = openPanel(mode);
            ASSERT_TRUE(runUntil([&] { return panel && panel->tiles().size() == 3; }));
        }
        takePicture(*window->window(), "comp-panel-list-" + modeName(mode));
    }

    // A draft continues in the wizard, by mouse; another opens the organiser page, by keyboard.
    for (CompPanelTile* tile : panel->tiles())
        if (tile->competition().id == "ownDraft") QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    settle();
    EXPECT_EQ(openedKind(), "wizard");
    EXPECT_EQ(openedId(), "ownDraft");
    window->router().pop();
    settle();
    // The guard's state is static and outlives the page, so the tap that opened the wizard could
    // still count against the next activation. Clearing it keeps the steps independent.
    TapGuard::reset();
    for (CompPanelTile* tile : window->top<CompPanelScreen>()->tiles()) {
        if (tile->competition().id != "finished") continue;
        // The key event is meant for the focused tile, so focus comes first; this covers opening a
        // tile without a mouse.
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Return);
    }
    settle();
    EXPECT_EQ(openedKind(), "organizer");
    EXPECT_EQ(openedId(), "finished");
    window->router().pop();
    settle();
    TapGuard::reset();
    // The add action leads to the same wizard as a draft does. What tells the two apart is the id,
    // which is empty for a new competition.
    window->top<CompPanelScreen>()->addAction()->activate();
    settle();
    EXPECT_EQ(openedKind(), "wizard");
    EXPECT_EQ(openedId(), "");
}

TEST_F(CompPanelScreenTest, tilesAreMadeAPageAtATimeAsTheListScrolls)
{
    // The padded ids run from "c00" to "c44", and each competition is one minute older than the
    // one before. Newest first therefore means ascending ids, with "c44" last at 44 minutes.
    for (int i = 0; i < 45; ++i) {
        store(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), [&](CompetitionEntity& c) {
            c.status = CompetitionStatus::finished;
            c.createdAt = clock.now().addSecs(-60LL * i);
        });
    }
    CompPanelScreen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return !panel->tiles().empty(); }));
    // The panel knows all 45 competitions at once, but builds tile widgets for only some of them;
    // the difference between shown and tiles is what this test is about.
    EXPECT_EQ(panel->shown().size(), 45u);
    EXPECT_LT(panel->tiles().size(), 45u);
    // Newest first, as the list gives them.
    EXPECT_EQ(panel->tiles().front()->competition().id, "c00");
    auto* list = panel->findChild<QScrollArea*>("compPanelList");
    ASSERT_NE(list, nullptr);
    // New tiles make the list longer, so the maximum is read afresh each round. The limit of five
    // rounds lets a list that stops growing fail at the count below instead of looping forever.
    for (int i = 0; i < 5 && panel->tiles().size() < 45; ++i) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        settle();
    }
    EXPECT_EQ(panel->tiles().size(), 45u);
    EXPECT_EQ(panel->tiles().back()->competition().id, "c44");
}

TEST_F(CompPanelScreenTest, aCoOrganiserSeesTheirDraftsAndGrantingTheRoleShowsEverything)
{
    // This account has no role document, and the competitions stored below still belong to the
    // organiser from SetUp, so co-authorship is its only link to them.
    const QString climber = signInAs(QStringLiteral("climber"));
    store("coDraft", [&](CompetitionEntity& c) {
        c.draft = true;
        c.coAuthorIds = {climber};
        c.coAuthorNames = {QStringLiteral("Cyril")};
    });
    // Published and running, yet missing from the first list: without the role, the panel shows
    // only competitions the viewer co-organises.
    store("unrelated", [](CompetitionEntity& c) { c.status = CompetitionStatus::running; });
    CompPanelScreen* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return !panel->tiles().empty(); }));
    EXPECT_EQ(idsOf(panel->tiles()), QStringList{"coDraft"});
    EXPECT_FALSE(panel->addAction()->isVisible());

    // The role is granted while the panel is open, and the same panel object is checked
    // afterwards. The list has to grow from one tile to two, and the add action to appear, without
    // the screen being opened again.
    seed(QStringLiteral("roles/") + climber, ValueMap{{"role", "organizer"}});
    ASSERT_TRUE(runUntil([&] { return panel->tiles().size() == 2; }));
    EXPECT_TRUE(panel->addAction()->isVisible());
}

TEST_F(CompPanelScreenTest, anEmptyPanelOffersToCreateEvenToSomebodyWhoIsNoOrganiser)
{
    signInAs(QStringLiteral("climber"));
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        CompPanelScreen* panel = openPanel(mode);
        ASSERT_NE(panel, nullptr);
        ActionButton* create = nullptr;
        // The button is looked up again on each try and must also be visible, since the panel may
        // not know yet that its list is empty. The pointer found last is the one clicked below.
        ASSERT_TRUE(runUntil([&] {
            create = panel->findChild<ActionButton*>("compPanelEmptyCreate");
            return create && create->isVisible();
        }));
        EXPECT_FALSE(panel->addAction()->isVisible());
        takePicture(*window->window(), "comp-panel-empty-" + modeName(mode));
        // The click leaves the panel, so it waits for the last round, after both pictures are
        // taken.
        if (mode == ThemeMode::dark) {
            QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
            settle();
            EXPECT_EQ(openedKind(), "wizard");
        }
    }
}

// Two accounts are used in turn: the first co-organises four competitions still to run and a
// finished one, the second only competitions that are over or moved.
TEST_F(CompPanelScreenTest, theHomeCardListsTheThreeNewestStillToRunAndIsAbsentWithout)
{
    const QString climber = signInAs(QStringLiteral("climber"));
    // "done" is the newest at zero hours but finished, so it must not take a place. Of the rest,
    // 1, 5 and 10 hours make the card and 40 falls off as the fourth. The newest is a draft, which
    // shows that drafts count here.
    const struct {
        const char* id;
        CompetitionStatus status;
        int hoursAgo;
        bool draft;
    } stored[] = {{"oldest", CompetitionStatus::running, 40, false}, {"newest", CompetitionStatus::scheduled, 1, true},
                  {"second", CompetitionStatus::running, 5, false}, {"third", CompetitionStatus::scheduled, 10, false},
                  {"done", CompetitionStatus::finished, 0, false}};
    for (const auto& s : stored) {
        store(s.id, [&](CompetitionEntity& c) {
            c.status = s.status;
            c.draft = s.draft;
            c.createdAt = clock.now().addSecs(-3600LL * s.hoursAgo);
            c.coAuthorIds = {climber};
            c.coAuthorNames = {QStringLiteral("Cyril")};
            // Only the newest loses its name, so the untitled text and the draft badge are both
            // expected in the first row.
            if (QString::fromLatin1(s.id) == "newest") c.name.clear();
        });
    }
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openWindow(mode);
        auto* card = window->place(new CoOrganizedCompsCard(16));
        // The card stays hidden until it has something to list, so its becoming visible is the
        // sign that the competitions have arrived.
        ASSERT_TRUE(runUntil([&] { return card->isVisible(); }));
        const QList<KeyTapDetector*> rows = card->findChildren<KeyTapDetector*>("coOrganizedCompRow");
        ASSERT_EQ(rows.size(), 3);
        QStringList ids;
        for (const CompetitionEntity& c : card->shown()) ids << c.id;
        EXPECT_EQ(ids, (QStringList{"newest", "second", "third"}));
        const auto texts = rows.first()->findChildren<StyledText*>();
        QStringList shownTexts;
        for (StyledText* t : texts) shownTexts << t->text();
        EXPECT_TRUE(shownTexts.contains(english->compDraftUntitled()));
        EXPECT_TRUE(shownTexts.contains(english->compDraftBadge()));
        // The height is asked for only now, with the rows in place, so that the picture fits all
        // three.
        card->resize(440, card->sizeHint().height());
        takePicture(*card, "comp-home-card-" + modeName(mode));
        // Activating a row navigates away from the card, so it is done once, in the final round.
        // The newest is a draft and therefore leads to the wizard with its id.
        if (mode == ThemeMode::dark) {
            rows.first()->activate();
            settle();
            EXPECT_EQ(openedKind(), "wizard");
            EXPECT_EQ(openedId(), "newest");
        }
    }

    // Only finished or migrated ones: no card at all.
    const QString other = signInAs(QStringLiteral("other"));
    // The earlier competitions do not count for this account, because their co-author lists name
    // only the climber. Both of its own are past running, which leaves the card nothing to show.
    store("past", [&](CompetitionEntity& c) {
        c.status = CompetitionStatus::finished;
        c.coAuthorIds = {other};
    });
    store("moved", [&](CompetitionEntity& c) {
        c.status = CompetitionStatus::migrated;
        c.coAuthorIds = {other};
    });
    openWindow();
    auto* card = window->place(new CoOrganizedCompsCard(16));
    // There is no change to wait for when the card is to stay hidden, so the events are drained
    // and the state checked after that.
    settle();
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(card->shown().empty());
}

TEST_F(CompPanelScreenTest, theAccessSheetPreparesTheMailNamingTheAccount)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openWindow(mode);
        // The call is left running while the sheet is open; waiting for it here would keep the
        // test from ever pressing the button.
        runUnawaited(showOrganizerAccessSheet(window->window()));
        settle();
        auto* sheet = qobject_cast<OrganizerAccessSheet*>(topModal());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->objectName(), "organizerAccessSheet");
        takePicture(*window->window(), "comp-organizer-access-" + modeName(mode));
        // The launcher lives as long as the fixture, so entries from the light round would still
        // be there in the dark one and spoil the count of one.
        launcher.opened.clear();
        QTest::mouseClick(sheet->mailButton(), Qt::LeftButton, {}, sheet->mailButton()->rect().center());
        settle();
        ASSERT_EQ(launcher.opened.size(), 1);
        const QUrl url(launcher.opened.first());
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_EQ(url.path(), AppConfig::contactEmail());
        // The texts are compared after decoding, so the test checks what a mail program would show
        // and leaves the exact escaping to the rules test. Full decoding matters because the
        // default keeps some characters percent-encoded.
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), english->compAccessMailSubject());
        EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
                  english->compAccessMailBody(QStringLiteral("climberorganizer@example.com")));
        // The sheet stays open.
        EXPECT_EQ(topModal(), sheet);
    }
}

// The signed-in account has an email, so this test replaces the current user with one that has
// only a uid and a display name, and expects the mail's body to fall back to that name.
TEST_F(CompPanelScreenTest, withoutAnEmailTheMailNamesTheDisplayName)
{
    // The old window goes before its replacement is built, and openWindow is left out: its set of
    // overrides would not include the replaced user. The sheet needs none of the panel's routes.
    window.reset();
    std::vector<providers::Override> overrides;
    overrides.push_back(currentUserProvider.overrideWith([](providers::Ref&) -> std::optional<AppUser> {
        AppUser user;
        user.uid = QStringLiteral("u1");
        user.displayName = QStringLiteral("Nora Nomail");
        return user;
    }));
    window = std::make_unique<RoutedWindow>(std::move(overrides));
    // Since the window is built by hand, the test provides the English localization itself, and
    // does so before the sheet is opened and asks for its texts.
    localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
    runUnawaited(showOrganizerAccessSheet(window->window()));
    settle();
    auto* sheet = qobject_cast<OrganizerAccessSheet*>(topModal());
    ASSERT_NE(sheet, nullptr);
    sheet->mailButton()->activate();
    settle();
    ASSERT_EQ(launcher.opened.size(), 1);
    const QUrlQuery query{QUrl(launcher.opened.first())};
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), english->compAccessMailBody(QStringLiteral("Nora Nomail")));
}

}  // namespace
}  // namespace vrex::testing
