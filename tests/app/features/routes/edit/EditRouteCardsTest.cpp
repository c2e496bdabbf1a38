// The edit page's cards: the visibility card publishing a hidden route on the embedded backend (the
// question, the busy switch, a hidden wall, a failed publish), the administrator's author card and
// the author sheet over the user list (loading, failed with a retry, empty, the rows with the
// current author and the online dot, the choice), and pictures of them in both modes
// (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "tests/app/features/routes/edit/EditRouteFixture.h"

#include "core/social/people/PersonAvatar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/routes/presentation/edit/AuthorPickerSheet.h"
#include "features/routes/presentation/edit/EditRouteGate.h"
#include "features/routes/presentation/edit/RouteAuthorCard.h"
#include "features/routes/presentation/edit/RouteDangerButton.h"
#include "features/routes/presentation/edit/RouteVisibilityCard.h"
#include "platform/async/Completer.h"

#include <QVBoxLayout>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Drives the edit page's cards and the author sheet with real mouse clicks inside a routed window,
// then compares what the widgets show with what was stored or returned. Publishing runs through
// the repository to the embedded backend, so its result is read back from the stored route. The
// author list has two sources: answers completed by hand through `userAnswers`, or seeded database
// documents. The hand-answered source must be set up before `openWindow`, which installs its
// override only when `users` is already set. A widget can be placed only once the window exists.
class EditRouteCardsTest : public EditRouteTest {
protected:
    // Needs an open window. The route id is not checked here, so a test may name a route that does
    // not exist to make the publish fail. Every card made here counts into the same `published`.
    RouteVisibilityCard* placeVisibilityCard(const QString& routeId, bool wallHidden = false)
    {
        auto* card = new RouteVisibilityCard({.wallId = QStringLiteral("w1"),
                                              .routeId = routeId,
                                              .wallHidden = wallHidden,
                                              .onPublished = [this] { ++published; }});
        return window->place(card);
    }
    // Clicks instead of setting the value, so a switch that is off limits ignores it just as it
    // would for a user. `settle` then lets a question opened by the click appear before the caller
    // looks for it.
    void flip(ToggleSwitch* toggle)
    {
        QTest::mouseClick(toggle, Qt::LeftButton);
        settle();
    }
    // Null when nothing modal is on top and also when the top modal is of another type, because
    // the lookup ends in a `qobject_cast`.
    AuthorPickerSheet* sheet() const { return topModal<AuthorPickerSheet>(); }

    // A user list the test answers: each read waits for the next answer.
    void listUsersByHand()
    {
        // The captured `this` is used only before the `co_await`, so a read that is resumed later
        // touches nothing but its own frame.
        users = [this]() -> QCoro::Task<std::vector<AppUser>> {
            ++userReads;
            const Completer<std::vector<AppUser>> answer;
            // The stored copy and `answer` share one future: completing the copy in `userAnswers`
            // resumes the coroutine waiting on the local one.
            userAnswers.push_back(answer);
            const std::vector<AppUser> listed = co_await answer.future();
            co_return listed;
        };
    }
    // Leaves `isOnline` and `lastSeenAt` at their defaults; a test that checks the online dot sets
    // both itself.
    static AppUser user(const QString& uid, const QString& name, const QString& email = {})
    {
        AppUser person;
        person.uid = uid;
        person.displayName = name;
        person.email = email;
        return person;
    }

    // Counts the `onPublished` calls, which come only after a successful publish, not after a
    // cancel or a failure.
    int published = 0;
    int userReads = 0;
    // In the order of the reads: index 0 answers the first load, index 1 the load started by the
    // retry button.
    std::vector<Completer<std::vector<AppUser>>> userAnswers;
};

TEST_F(EditRouteCardsTest, theVisibilityCardPublishesAfterTheQuestion)
{
    const QString author = signInAs(QStringLiteral("701"));
    // The last argument stores the route as hidden, which is the state the card offers to end.
    createdRoute(author, {}, true);
    openWindow(author);
    RouteVisibilityCard* card = placeVisibilityCard(QStringLiteral("r1"));
    EXPECT_EQ(card->titleText()->text(), "Visible to everyone");
    EXPECT_EQ(card->infoText()->text(),
              "Only you can see it right now. After the first attempt or send it becomes public for good.");
    EXPECT_FALSE(card->toggle()->value());
    ASSERT_TRUE(card->toggle()->isInteractive());

    // Cancelled: still hidden, the switch off.
    flip(card->toggle());
    ASSERT_NE(topModal(), nullptr);
    EXPECT_EQ(topModal()->title()->text(), "Publish the route?");
    EXPECT_EQ(button("confirm")->label(), "Publish");
    press("cancel");
    // Read from the store and not from the card, so a write made despite the cancel would be
    // noticed.
    EXPECT_EQ(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("hidden"), Value(true));
    EXPECT_FALSE(card->toggle()->value());
    EXPECT_EQ(published, 0);

    // Offline, the write waits: the switch is off limits while the publish runs.
    setNetwork(false);
    flip(card->toggle());
    press("confirm");
    EXPECT_TRUE(card->busy());
    EXPECT_FALSE(card->toggle()->isInteractive());
    EXPECT_EQ(published, 0);
    setNetwork(true);
    // The callback marks the end of the publish, so the busy flag and the stored values below are
    // final. The count is 1 and not 2 because the cancelled question added nothing.
    ASSERT_TRUE(runUntil([this] { return published == 1; }));
    EXPECT_FALSE(card->busy());
    const ValueMap stored = storedRoute(QStringLiteral("w1"), QStringLiteral("r1"));
    EXPECT_EQ(stored.value("hidden"), Value(false));
    // An exact match without tolerance, which relies on the manual clock standing still between
    // the write and this check.
    EXPECT_EQ(stored.value("visibleSince"), Value(now()));
}

TEST_F(EditRouteCardsTest, onAHiddenWallTheSwitchIsOffLimitsAndAFailedPublishSaysWhy)
{
    const QString author = signInAs(QStringLiteral("702"));
    createdRoute(author, {}, true);
    openWindow(author);
    RouteVisibilityCard* card = placeVisibilityCard(QStringLiteral("r1"), true);
    EXPECT_EQ(card->infoText()->text(),
              "The route is hidden along with its wall. It will be published together with the wall.");
    EXPECT_FALSE(card->toggle()->isInteractive());
    // The click has to be swallowed entirely: a question opened here could lead to publishing a
    // route whose wall is still hidden.
    flip(card->toggle());
    EXPECT_EQ(topModal(), nullptr);
    // The wall's state can change while the card is shown, and the same card must follow it
    // without being rebuilt.
    card->setWallHidden(false);
    EXPECT_TRUE(card->toggle()->isInteractive());

    // A route that is gone cannot be published: an error note, the switch usable again.
    RouteVisibilityCard* gone = placeVisibilityCard(QStringLiteral("missing"));
    flip(gone->toggle());
    press("confirm");
    // Only the prefix is fixed, as the rest depends on the error. The note is streamed so that a
    // timeout shows what was there instead.
    ASSERT_TRUE(runUntil([this] { return noteText().startsWith("Failed: "); })) << noteText().toStdString();
    EXPECT_FALSE(gone->busy());
    EXPECT_TRUE(gone->toggle()->isInteractive());
    EXPECT_EQ(published, 0);
}

TEST_F(EditRouteCardsTest, theAuthorCardShowsTheAuthorAndItsButtonFollowsTheBusyPage)
{
    openWindow(QStringLiteral("admin"));
    int changes = 0;
    // The callback holds `changes` by reference and counts one per accepted click: 1 after the
    // first, still 1 while disabled, 2 once enabled again.
    RouteAuthorCard* card = window->place(new RouteAuthorCard(QStringLiteral("Ada Lovelace"), [&changes] { ++changes; }));
    EXPECT_EQ(card->labelText()->text(), "Route author");
    EXPECT_EQ(card->nameText()->text(), "Ada Lovelace");
    EXPECT_EQ(card->changeButton()->label(), "Change author");
    QTest::mouseClick(card->changeButton(), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    card->setChangeEnabled(false);
    QTest::mouseClick(card->changeButton(), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    card->setChangeEnabled(true);
    card->setCreatorName(QStringLiteral("Cyril"));
    EXPECT_EQ(card->nameText()->text(), "Cyril");
    QTest::mouseClick(card->changeButton(), Qt::LeftButton);
    EXPECT_EQ(changes, 2);
}

TEST_F(EditRouteCardsTest, theAuthorSheetLoadsRetriesAndListsTheUsersWithTheCurrentAuthorChecked)
{
    // Has to come before `openWindow`, otherwise the session would read the list from the database
    // and `userAnswers` would stay empty.
    listUsersByHand();
    openWindow(QStringLiteral("admin"));
    // No page is pushed in this test, so the window itself serves as the page the sheet is opened
    // from.
    page = window->window();
    // The task stays pending as long as the sheet is open; its value is the choice, or nothing
    // when the sheet is closed without one.
    StartedTask<std::optional<RouteAuthorChoice>> picking(pickRouteAuthor(page, QStringLiteral("ada")));
    drainEvents();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->showing(), AuthorPickerSheet::Showing::loading);
    EXPECT_EQ(sheet()->stateText(), "Loading users...");
    EXPECT_EQ(sheet()->retryButton()->label(), "Try again");
    EXPECT_TRUE(sheet()->retryButton()->isVisible());

    // Stops the test before the indexing below if the sheet has not started its read.
    ASSERT_EQ(userAnswers.size(), 1u);
    userAnswers[0].completeError(std::make_exception_ptr(std::runtime_error("offline")));
    drainEvents();
    EXPECT_EQ(sheet()->showing(), AuthorPickerSheet::Showing::failed);
    EXPECT_EQ(sheet()->stateText(), "Couldn’t load the list of users.");
    QTest::mouseClick(sheet()->retryButton(), Qt::LeftButton);
    drainEvents();
    // The second read proves that the button loads again instead of only changing the text, and
    // that `userAnswers[1]` exists.
    ASSERT_EQ(userReads, 2);
    EXPECT_EQ(sheet()->showing(), AuthorPickerSheet::Showing::loading);

    AppUser ada = user("ada", "Ada Lovelace", "ada@example.com");
    ada.isOnline = true;
    // Online takes both the flag and a recent sighting: 30 s ago is within the limit of 120 s,
    // while 121 s ago is just past it, so the second user counts as offline although `isOnline` is
    // true.
    ada.lastSeenAt = clock.now().addSecs(-30);
    AppUser stale = user("bob", "  Bob  ", "bob@example.com");
    stale.isOnline = true;
    stale.lastSeenAt = clock.now().addSecs(-121);
    // Four users go in and three rows come out: an id of blanks counts as no id. A name of blanks
    // keeps its row but gets the placeholder name.
    userAnswers[1].complete({ada, user("  ", "Blank id"), stale, user("zoe", " ", "zoe@example.com")});
    drainEvents();
    ASSERT_EQ(sheet()->showing(), AuthorPickerSheet::Showing::people);
    // A reference into the open sheet, so it is not used again after the click that closes the
    // sheet.
    const auto& rows = sheet()->rows();
    ASSERT_EQ(rows.size(), 3u) << "a user without an id is left out";
    EXPECT_EQ(rows[0]->shownName(), "Ada Lovelace");
    EXPECT_TRUE(rows[0]->isCurrent());
    EXPECT_TRUE(rows[0]->dot()->online());
    EXPECT_EQ(rows[0]->dot()->fillColour(), brand::successGreen);
    EXPECT_EQ(rows[0]->emailText()->text(), "ada@example.com");
    EXPECT_FALSE(rows[1]->isCurrent());
    EXPECT_FALSE(rows[1]->dot()->online()) << "seen more than 120 s ago";
    EXPECT_EQ(rows[2]->shownName(), "Climber");
    // The initial follows the placeholder "Climber", not the e-mail address, which would give "Z".
    EXPECT_EQ(rows[2]->avatar()->initial(), "C");

    // Choosing a user without a name makes their e-mail address the author's name.
    QTest::mouseClick(rows[2], Qt::LeftButton);
    ASSERT_TRUE(picking.finish());
    EXPECT_EQ(picking.value(), (std::optional<RouteAuthorChoice>(RouteAuthorChoice{"zoe", "zoe@example.com"})));
    // The display name is trimmed on the way into the choice: "  Bob  " becomes "Bob".
    EXPECT_EQ(routeAuthorChoiceOf(stale), (RouteAuthorChoice{"bob", "Bob"}));
}

TEST_F(EditRouteCardsTest, anEmptyListSaysSoAndClosingTheSheetChoosesNobody)
{
    listUsersByHand();
    openWindow(QStringLiteral("admin"));
    page = window->window();
    StartedTask<std::optional<RouteAuthorChoice>> picking(pickRouteAuthor(page, QStringLiteral("ada")));
    drainEvents();
    // The list is not empty, but its only user has a blank id. The sheet must decide between
    // people and nobody after leaving such users out.
    userAnswers[0].complete({user(" ", "Nobody")});
    drainEvents();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->showing(), AuthorPickerSheet::Showing::nobody);
    EXPECT_EQ(sheet()->stateText(), "No users in the app yet.");
    EXPECT_FALSE(sheet()->retryButton()->isVisible());
    // Closing the navigator's top page without a value stands for dismissing the sheet, which has
    // to read as no choice.
    window->router().rootNavigator().pop();
    ASSERT_TRUE(picking.finish());
    EXPECT_EQ(picking.value(), std::nullopt);
}

TEST_F(EditRouteCardsTest, theAuthorListComesFromTheDatabase)
{
    const QString admin = signInAs(QStringLiteral("703"));
    // Bea is seeded before Ada, so the order checked below cannot come from the order of seeding.
    seed(QStringLiteral("users/u-bea"), {{"displayName", "Bea Bystrá"}});
    seed(QStringLiteral("users/u-ada"), {{"displayName", "Ada Lovelace"}});
    openWindow(admin);
    page = window->window();
    StartedTask<std::optional<RouteAuthorChoice>> picking(pickRouteAuthor(page, QStringLiteral("u-bea")));
    // The sheet may not be there on the first polls, hence the null check before its state is
    // asked for.
    ASSERT_TRUE(runUntil([this] { return sheet() && sheet()->showing() == AuthorPickerSheet::Showing::people; }));
    QStringList names;
    for (const AuthorPickerRow* row : sheet()->rows()) names.push_back(row->shownName());
    // Needed before the comparison of positions: `indexOf` gives -1 for a missing name, and -1
    // would pass as smaller than Bea's index.
    EXPECT_TRUE(names.contains("Ada Lovelace"));
    EXPECT_LT(names.indexOf("Ada Lovelace"), names.indexOf("Bea Bystrá"));
    // Checks both directions at once: Bea's row is marked as current and no other row is.
    for (const AuthorPickerRow* row : sheet()->rows()) EXPECT_EQ(row->isCurrent(), row->user().uid == "u-bea");
    window->router().rootNavigator().pop();
    ASSERT_TRUE(picking.finish());
}

TEST_F(EditRouteCardsTest, onlyTheAuthorsAndTheAdministratorModeGetTheEditor)
{
    ClimbingRoute route;
    route.id = QStringLiteral("r1");
    route.wallId = QStringLiteral("w1");
    route.creatorId = QStringLiteral("ada");
    route.coAuthorIds = {QStringLiteral("bea")};
    struct Case {
        const char* label;
        std::optional<QString> uid;
        bool admin;
        bool editor;
    };
    // "zoe" appears twice with only the administrator mode changed, so the differing results can
    // come from that mode alone.
    const Case cases[] = {
        {"the author", QStringLiteral("ada"), false, true},
        {"a co-author", QStringLiteral("bea"), false, true},
        {"anyone in the administrator mode", QStringLiteral("zoe"), true, true},
        {"anyone else", QStringLiteral("zoe"), false, false},
        {"nobody signed in", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // `openWindow` copies the flag into the session's overrides, so setting it afterwards
        // would have no effect on this case.
        adminMode = c.admin;
        openWindow(c.uid);
        int built = 0;
        // The builder counts its calls and names the widget after the route it was given, which
        // shows that the editor is built once, for the right route, and not at all when access is
        // refused.
        auto* gate = window->place(new EditRouteGate(route, [&built](const ClimbingRoute& opened) -> QWidget* {
            ++built;
            auto* editor = new QWidget;
            editor->setObjectName(opened.id);
            return editor;
        }));
        drainEvents();
        EXPECT_EQ(gate->showing(), c.editor ? EditLoaderPage::Showing::Editor : EditLoaderPage::Showing::NotAvailable);
        EXPECT_EQ(built, c.editor ? 1 : 0);
        if (c.editor) EXPECT_EQ(gate->current()->objectName(), "r1");
        // Closes the window inside the iteration, because the gate's builder refers to the local
        // `built`, and each case needs a session of its own.
        window.reset();
    }
}

// Runs the inherited helpers once for each theme mode; a test passes `GetParam()` to `openWindow`
// to get that look.
class EditRouteCardsPictureTest : public EditRouteCardsTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // Ends the picture names, so that the dark run does not overwrite the light one.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(EditRouteCardsPictureTest, theCardsTheButtonsAndThePublishQuestion)
{
    const QString author = signInAs(QStringLiteral("710"));
    createdRoute(author, {}, true);
    openWindow(author, GetParam());
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // At the column's width of 440 these margins leave 440 - 16 - 16 = 408 pixels for each card.
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* author_ = new RouteAuthorCard(QStringLiteral("Ada Lovelace with a very long name that does not fit"), [] {});
    auto* visibility = new RouteVisibilityCard({.wallId = QStringLiteral("w1"), .routeId = QStringLiteral("r1")});
    auto* wallHidden = new RouteVisibilityCard({.wallId = QStringLiteral("w1"), .routeId = QStringLiteral("r1"), .wallHidden = true});
    auto* leave = new RouteDangerButton(english->coAuthorsLeave(), Glyph::groupRemove, [] {});
    auto* remove = new RouteDangerButton(english->delete_route_menu(), Glyph::deleteOutline, [] {});
    // An empty callback, where the two buttons above get one that does nothing, so both kinds are
    // in the picture.
    auto* disabled = new RouteDangerButton(english->delete_route_menu(), Glyph::deleteOutline, {});
    for (QWidget* widget : std::initializer_list<QWidget*>{author_, visibility, wallHidden, leave, remove, disabled})
        layout->addWidget(widget);
    window->place(column);
    window->window()->resize(480, 760);
    drainEvents();
    // The column as a form gives it, once its place's look is known: its width, and the height its
    // content needs at that width.
    column->setFixedSize(440, column->heightForWidth(440));
    // Lets the layout take up the new fixed size, otherwise the picture and the height checks
    // would see the old geometry.
    drainEvents();
    const QImage cards =
        takePicture(*window->window(), QStringLiteral("route-edit-cards-") + mode(), placeOf(column, window->window()));
    // The amber eye and the red of the buttons.
    EXPECT_TRUE(showsColour(cards, brand::warningAmber, {}, 30));
    EXPECT_TRUE(showsColour(cards, brand::errorRed, {}, 30));
    // Nothing cut: the texts fit their cards.
    EXPECT_LE(visibility->infoText()->heightForWidth(visibility->infoText()->width()), visibility->infoText()->height());
    // The long name must get at least the height its text needs at the width it was given.
    EXPECT_GE(author_->nameText()->height(), author_->nameText()->heightForWidth(author_->nameText()->width()));

    // Opens the question over the same column for a second picture; the cancel afterwards leaves
    // the route hidden.
    flip(visibility->toggle());
    takePicture(*window->window(), QStringLiteral("route-publish-question-") + mode());
    press("cancel");
}

TEST_P(EditRouteCardsPictureTest, theAuthorSheet)
{
    listUsersByHand();
    openWindow(QStringLiteral("admin"), GetParam());
    page = window->window();
    StartedTask<std::optional<RouteAuthorChoice>> picking(pickRouteAuthor(page, QStringLiteral("ada")));
    drainEvents();
    AppUser ada = user("ada", "Ada Lovelace", "ada@example.com");
    ada.isOnline = true;
    // Seen at this very moment, an age of 0 s, so the picture includes a lit online dot.
    ada.lastSeenAt = clock.now();
    userAnswers[0].complete({ada, user("bea", "bea bystrá", "bea.bystra.with.a.long.address@climbing-club.example.com"),
                             user("zoe", "", "zoe@example.com")});
    drainEvents();
    ASSERT_NE(sheet(), nullptr);
    takePicture(*window->window(), QStringLiteral("route-author-sheet-") + mode());
    // 760 is the window height set by `openWindow`, so the two must change together. The tolerance
    // of 2 pixels absorbs rounding of the share.
    EXPECT_NEAR(sheet()->height(), sheet()->sheetStyle().contentTop() + 760 * authorPickerMetrics::heightShare, 2);
    // Ends the pending choice, so that no flow is still waiting when the window is torn down.
    window->router().rootNavigator().pop();
    ASSERT_TRUE(picking.finish());
}

// Gives the runs readable names in place of the default indexes. GoogleTest accepts only letters,
// digits and underscores here, and the names must be unique.
std::string editRouteCardsModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, EditRouteCardsPictureTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         editRouteCardsModeName);

}  // namespace
}  // namespace vrex::testing
