/*
 * Checks the favourite toggles from the written document to the note that offers to undo a
 * removal, and the providers that read the favourites back. The third argument of a toggle is the
 * present state: false adds the favourite, true removes it. Tests of the note open a real router
 * window and hand its page to the toggle as context; tests of the providers open a session
 * container and pass no widget. Time moves only with the fixture's clock, so a test advances it
 * and then calls settle() before looking at the note.
 */
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/walls/Favorites.h"
#include "core/localization/Localization.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/NoteView.h"
#include "tests/app/core/walls/providers/WallProvidersFixture.h"
#include "tests/support/RouterWindow.h"

#include <QTest>

namespace vrex::testing {
namespace {

// The first base brings the signed-in user, the stored documents and the clock, the second the
// window with its router and notes.
class FavoritesTest : public WallProvidersTest, protected RouterWindowFixture {
protected:
    void SetUp() override
    {
        WallProvidersTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // Both hooks are set through free functions and capture this test. The fixed English
        // catalogue is what allows note texts to be compared literally.
        setCatalogueLookup([this](const QWidget*) { return english; });
        setFavoriteEventRecorder([this](const QString& event) { events << event; });
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this test, so they are cleared before it goes away. The
        // window is taken down before the base fixture's own teardown.
        setFavoriteEventRecorder({});
        setCatalogueLookup({});
        resetWindow();
        WallProvidersTest::TearDown();
    }

    // A real window with the router's notes; the page is the context of the toggles. It reads no
    // provider: the window's session is an empty one.
    QWidget* openWindow()
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        showPages(providers::ProviderContainer::create({}), std::move(config),
                  {router::Route{.path = QStringLiteral("/"), .builder = [](const router::RouteState&) -> QWidget* {
                                     auto* page = new QWidget;
                                     page->setObjectName(QStringLiteral("page"));
                                     return page;
                                 }}},
                  {.size = QSize(600, 500), .language = {}, .guardTaps = false, .escapeGoesBack = false});
        settle();
        // Gives null when the page was not built, so callers that go on to use it check first.
        return root->findChild<QWidget*>(QStringLiteral("page"));
    }
    // Looked up anew on each call and null while no view exists; a test should not assume it
    // before a note has been shown.
    router::NoteView* noteView() const { return scope->findChild<router::NoteView*>(); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    QStringList events;
};

TEST_F(FavoritesTest, removingOffersUndoAndUndoWritesTheSameFavouriteAgain)
{
    const QString me = signInAs(QStringLiteral("21"));
    QWidget* page = openWindow();
    ASSERT_NE(page, nullptr);
    // The document name is the user id and the wall id joined by an underscore, so a user has at
    // most one favourite document for a wall and an undo lands on the same one.
    const QString path = "favorites/" + me + "_wallA";
    const std::optional<QString> cover = QStringLiteral("https://img/a.jpg");
    // The cover and the name are passed along because they are stored in the favourite itself.
    awaitTask(toggleWallFavorite(me, "wallA", false, cover, "Wall A", page));
    ASSERT_TRUE(exists(path));
    EXPECT_EQ(stored(path)->value("wallName"), Value("Wall A"));
    EXPECT_EQ(events, QStringList{"favorite_wall"});
    EXPECT_EQ(router->notes().current(), nullptr);  // adding says nothing

    awaitTask(toggleWallFavorite(me, "wallA", true, cover, "Wall A", page));
    settle();
    EXPECT_FALSE(exists(path));
    const router::Note* note = router->notes().current();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->message, "Removed from favourites");
    ASSERT_TRUE(note->action);
    EXPECT_EQ(note->action->label, "Undo");
    // The note stays although it has a duration of 5000 ms, so it needs the close icon to be
    // dismissed without undoing.
    EXPECT_TRUE(note->isPersistent());
    EXPECT_TRUE(note->showCloseIcon);
    EXPECT_EQ(note->duration, std::chrono::milliseconds(5000));

    // Still there long after its five seconds.
    clock.advance(std::chrono::seconds(30));
    settle();
    ASSERT_NE(noteView(), nullptr);
    ASSERT_NE(noteView()->actionButton(), nullptr);
    noteView()->actionButton()->click();
    settle();
    ASSERT_TRUE(exists(path));
    // The removed document is gone by now, so the undo has to write these fields again from what
    // the toggle was given.
    EXPECT_EQ(stored(path)->value("wallName"), Value("Wall A"));
    EXPECT_EQ(stored(path)->value("wallImageUrl"), Value("https://img/a.jpg"));
    EXPECT_EQ(stored(path)->value("userId"), Value(me));
    // One event for adding and one for the undo, which adds again; the removal records none.
    EXPECT_EQ(events, (QStringList{"favorite_wall", "favorite_wall"}));
}

TEST_F(FavoritesTest, aSecondRemovalReplacesTheFirstOfferAndOnlyItCanBeUndone)
{
    const QString me = signInAs(QStringLiteral("22"));
    QWidget* page = openWindow();
    // The id doubles as the wall's name here, since the names play no part in this test.
    for (const char* id : {"w1", "w2"}) awaitTask(toggleWallFavorite(me, id, false, std::nullopt, id, page));
    awaitTask(toggleWallFavorite(me, "w1", true, std::nullopt, "w1", page));
    settle();
    // The id of the note is kept so that its action can be pressed after the note was replaced.
    const quint64 firstOffer = router->notes().currentId();
    awaitTask(toggleWallFavorite(me, "w2", true, std::nullopt, "w2", page));
    settle();
    EXPECT_NE(router->notes().currentId(), firstOffer);
    // The second offer takes the place of the first. Had it been queued behind it, one note would
    // be waiting.
    EXPECT_EQ(router->notes().waiting(), 0);
    router->notes().pressAction(firstOffer);  // the first offer is gone: nothing happens
    settle();
    EXPECT_FALSE(exists("favorites/" + me + "_w1"));
    noteView()->actionButton()->click();
    settle();
    EXPECT_FALSE(exists("favorites/" + me + "_w1"));
    // The button belongs to the second offer, so w2 returns while w1 stays removed.
    EXPECT_TRUE(exists("favorites/" + me + "_w2"));
}

// As the user sees it, with the note's fades running on the clock: the second offer, made while the
// first one is on screen, shows its text, Undo and close, stays, and its Undo brings the wall back.
TEST_F(FavoritesTest, aSecondRemovalWhileTheFirstOfferShowsIsOfferedInFullUntilUndone)
{
    const QString me = signInAs(QStringLiteral("24"));
    QWidget* page = openWindow();
    // Settles first, so it can be called right after the clock was advanced. Any missing or hidden
    // part gives false instead of a crash.
    const auto offerShownInFull = [this] {
        settle();
        router::NoteView* view = noteView();
        if (!view || !view->isVisible() || !view->contentWidget()) return false;
        auto* text = view->contentWidget()->findChild<StyledText*>();
        bool whole = text && text->isVisible() && text->text() == QStringLiteral("Removed from favourites");
        for (QWidget* part : {view->contentWidget(), static_cast<QWidget*>(view->actionButton()),
                              static_cast<QWidget*>(view->closeButton())}) {
            // Being visible is not enough: a part must lie inside the view and must not be
            // squeezed below its smallest useful height.
            whole = whole && part && part->isVisible() && view->rect().contains(part->geometry()) &&
                    part->height() >= part->minimumSizeHint().height();
        }
        // The loop has already required the button to exist, and the short circuit keeps it from
        // being used when it does not.
        return whole && view->actionButton()->text() == QStringLiteral("Undo");
    };
    for (const char* id : {"w1", "w2"}) awaitTask(toggleWallFavorite(me, id, false, std::nullopt, id, page));
    awaitTask(toggleWallFavorite(me, "w1", true, std::nullopt, "w1", page));
    // Lets the fade finish; without this step the note could still be on its way in.
    clock.advance(std::chrono::milliseconds(400));
    ASSERT_TRUE(offerShownInFull());

    awaitTask(toggleWallFavorite(me, "w2", true, std::nullopt, "w2", page));
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(offerShownInFull());
    // Well past the five seconds of the note, so an offer that ended by itself would be noticed
    // here.
    clock.advance(std::chrono::seconds(30));
    ASSERT_TRUE(offerShownInFull());

    // Sends real mouse events to the button, unlike click(), so the press takes the way a user's
    // press takes.
    QTest::mouseClick(noteView()->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(exists("favorites/" + me + "_w2"));
    EXPECT_FALSE(exists("favorites/" + me + "_w1"));
    clock.advance(std::chrono::milliseconds(400));
    settle();
    // The view object outlives the note and is only hidden, and only after the fade has run.
    EXPECT_FALSE(noteView()->isVisible());
}

// Covers both ways of having no window: no widget at all, and a widget that is in no router
// window.
TEST_F(FavoritesTest, withoutAWindowTheRemovalStillHappensSilently)
{
    const QString me = signInAs(QStringLiteral("23"));
    awaitTask(toggleWallFavorite(me, "w9", false, std::nullopt, "w9", nullptr));
    auto* loose = new QWidget;
    awaitTask(toggleWallFavorite(me, "w9", true, std::nullopt, "w9", loose));
    // The widget has no parent, so the test deletes it, and only after the toggle that was given
    // its pointer has finished.
    delete loose;
    EXPECT_FALSE(exists("favorites/" + me + "_w9"));
    // Ids that would point the write elsewhere are refused.
    EXPECT_THROW(awaitTask(toggleWallFavorite(me, "a/b", false, std::nullopt, "x", nullptr)), firestore::FirestoreException);
    // An empty id would leave a document name that ends in the underscore and names no route.
    EXPECT_THROW(awaitTask(toggleRouteFavorite(me, "", false, "x", "w", nullptr)), firestore::FirestoreException);
}

// Ids starting with "o-" are stored in collections of their own, so the gate can leave them out
// without touching the gym favourites.
TEST_F(FavoritesTest, outdoorFavouritesLiveApartAndCountOnlyBehindTheGate)
{
    openSession();
    const QString me = signInAs(QStringLiteral("24"));
    awaitTask(toggleWallFavorite(me, "gym1", false, std::nullopt, "Gym", nullptr));
    awaitTask(toggleWallFavorite(me, "o-crag", false, std::nullopt, "Crag", nullptr));
    awaitTask(toggleRouteFavorite(me, "o-prob1", false, "Problem", "", nullptr));
    awaitTask(toggleRouteFavorite(me, "route1", false, "Route", "gym1", nullptr));
    EXPECT_TRUE(exists("outdoorFavorites/" + me + "_o-crag"));
    EXPECT_TRUE(exists("outdoorRouteFavorites/" + me + "_o-prob1"));
    EXPECT_TRUE(exists("routeFavorites/" + me + "_route1"));
    EXPECT_EQ(events, (QStringList{"favorite_wall", "favorite_wall", "favorite_route", "favorite_route"}));
    // A favourite with an empty wall id: it must not enter the set of ids, but it is still a
    // document and counts among the pinned ones.
    seed("favorites/" + me + "_blank", ValueMap{{"userId", me}, {"wallId", ""}});

    // The listeners keep these providers in use across the gate change, so the reads further down
    // see updated values.
    auto keepWalls = container->listen(wallFavoriteIdsProvider, [](const auto&, const auto&) {});
    auto keepRoutes = container->listen(routeFavoriteIdsProvider, [](const auto&, const auto&) {});
    auto keepDocs = container->listen(pinnedWallDocsProvider, [](const auto&, const auto&) {});
    auto keepIs = container->listen(isWallFavoriteProvider("o-crag"), [](const auto&, const auto&) {});
    settle();
    ASSERT_TRUE(container->read(wallFavoriteIdsProvider).valueOrNull());
    EXPECT_EQ(*container->read(wallFavoriteIdsProvider).valueOrNull(), QSet<QString>{"gym1"});
    EXPECT_EQ(*container->read(routeFavoriteIdsProvider).valueOrNull(), QSet<QString>{"route1"});
    // The documents of gym1 and the blank one; opening the gate adds o-crag and makes three.
    EXPECT_EQ(container->read(pinnedWallDocsProvider).valueOrNull()->size(), 2u);
    EXPECT_FALSE(container->read(isWallFavoriteProvider("o-crag")));
    EXPECT_TRUE(container->read(isWallFavoriteProvider("gym1")));

    setOutdoor(true);
    settle();
    EXPECT_EQ(*container->read(wallFavoriteIdsProvider).valueOrNull(), (QSet<QString>{"gym1", "o-crag"}));
    EXPECT_EQ(*container->read(routeFavoriteIdsProvider).valueOrNull(), (QSet<QString>{"route1", "o-prob1"}));
    EXPECT_EQ(container->read(pinnedWallDocsProvider).valueOrNull()->size(), 3u);
    EXPECT_TRUE(container->read(isWallFavoriteProvider("o-crag")));

    // The removal reaches the sets through the listeners.
    awaitTask(toggleWallFavorite(me, "gym1", true, std::nullopt, "Gym", nullptr));
    settle();
    EXPECT_FALSE(container->read(isWallFavoriteProvider("gym1")));
}

TEST_F(FavoritesTest, thePinCountOfAWallNobodyPinnedIsZero)
{
    openSession();
    const QString me = signInAs(QStringLiteral("25"));
    // A count is read while someone listens, as a page does: unheard, the provider ends with the turn.
    const auto lonely = container->listen(wallPinCountProvider("lonely"), [](const auto&, const auto&) {});
    EXPECT_EQ(awaitTask(container->read(wallPinCountProvider("lonely").future())), 0);
    awaitTask(toggleWallFavorite(me, "pinned", false, std::nullopt, "P", nullptr));
    // A favourite of another user, as the count runs over users: this one and the one just toggled
    // make 2.
    seed("favorites/other_pinned", ValueMap{{"userId", "other"}, {"wallId", "pinned"}});
    const auto pinned = container->listen(wallPinCountProvider("pinned"), [](const auto&, const auto&) {});
    EXPECT_EQ(awaitTask(container->read(wallPinCountProvider("pinned").future())), 2);
}

}  // namespace
}  // namespace vrex::testing
