// The route tile of a wall's list in a session on the embedded backend (its SQLite database with the
// app's rules, sign-in and file store) on the manual clock: the card's inputs, the delete badge
// only in admin mode, and the deletion it asks for: an administrator's confirmed deletion removes
// the document, a cancelled question keeps it, and a deletion the rules refuse shows the error
// note and keeps it; pictures of tiles with and without the badge in both modes.
#include "core/holds/painters/FocusedThumb.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/routes/widgets/cards/RouteCardData.h"
#include "core/routes/widgets/cards/RouteCardThumbnail.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/ErrorTexts.h"
#include "features/walls/presentation/detail/list/WallRouteTile.h"
#include "tests/app/core/routes/widgets/cards/CardsFixture.h"
#include "tests/support/StartedTask.h"

namespace vrex::testing {
namespace {

class WallRouteTileTest : public RouteCardsTest {
protected:
    // A route by another climber on wall "w1", then the given user signed in; an administrator when
    // `admin` (the role stored by the backend).
    ClimbingRoute routeOfAnotherClimber(const QString& viewer, bool admin)
    {
        ClimbingRoute shape;
        shape.name = QStringLiteral("Crimp line");
        shape.creatorName = QStringLiteral("Jana");
        shape.tags = {QStringLiteral("Crimp")};
        shape.points = {cardsTestHold(0.3, 0.4, HoldType::start), cardsTestHold(0.6, 0.2, HoldType::top),
                        cardsTestHold(0.5, 0.5, HoldType::movement, 1)};
        const ClimbingRoute route = madeRoute(QStringLiteral("721"), QStringLiteral("r1"), shape, 2);
        signOutNow();
        viewerUid = signInClimber(viewer);
        if (admin) seed(QStringLiteral("roles/") + viewerUid, {{"role", "admin"}});
        return route;
    }

    WallRouteTile* placeTile(const ClimbingRoute& route, bool adminMode)
    {
        auto* tile = new WallRouteTile(QStringLiteral("w1"), route, adminMode);
        tile->setFixedWidth(480);
        window->place(tile);
        settle();
        return tile;
    }

    VrexDialogFrame* question() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<VrexDialogFrame*>(window->view().rootView()->hostOf(*top)->content());
    }
    void answer(const char* button)
    {
        VrexDialogFrame* dialog = question();
        ASSERT_NE(dialog, nullptr);
        auto* target = dialog->findChild<ActionButton*>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    bool stored(const QString& routeId) { return RouteCardsTest::stored(routePath(QStringLiteral("w1"), routeId)).has_value(); }
    // Pumps until the deletion's commit has come back from the database thread.
    void waitForWrites()
    {
        for (int i = 0; i < 20; ++i) {
            waitForDatabaseWork();
            settle();
        }
    }

    QString viewerUid;
};

TEST_F(WallRouteTileTest, theCardShowsTheRouteOfTheListsWallWithoutAWallNameAndTheBadgeOnlyInAdminMode)
{
    const ClimbingRoute route = routeOfAnotherClimber(QStringLiteral("722"), false);
    openWindow();
    WallRouteTile* tile = placeTile(route, false);
    const RouteCardData& data = tile->card()->data();
    EXPECT_EQ(data.wallId, "w1");
    EXPECT_EQ(data.routeId, "r1");
    EXPECT_EQ(data.name, "Crimp line");
    EXPECT_EQ(data.wallName, std::nullopt);
    ASSERT_FALSE(route.imageUrls.isEmpty());
    EXPECT_EQ(data.imageUrl, std::optional<QString>(route.imageUrls.front()));
    EXPECT_EQ(data.firstPhotoHolds.size(), 2) << "the holds of the first photo only";
    EXPECT_EQ(data.hidden, route.hidden);
    EXPECT_EQ(tile->deleteBadge(), nullptr);

    tile->setAdminMode(true);
    settle();
    RouteDeleteBadge* badge = tile->deleteBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->size(), QSize(26, 26));
    EXPECT_EQ(badge->geometry().top(), 4);
    EXPECT_EQ(tile->width() - badge->geometry().right() - 1, 4);
    EXPECT_EQ(badge->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(badge->accessibleName(), "Delete");

    tile->setAdminMode(false);
    settle();
    EXPECT_EQ(tile->deleteBadge(), nullptr);
}

TEST_F(WallRouteTileTest, anAdministratorConfirmsAndTheRouteIsDeletedWhileACancelledQuestionKeepsIt)
{
    const ClimbingRoute route = routeOfAnotherClimber(QStringLiteral("723"), true);
    openWindow();
    WallRouteTile* tile = placeTile(route, true);
    ASSERT_NE(tile->deleteBadge(), nullptr);

    // Cancelled: the question's texts, then nothing happens.
    tile->deleteBadge()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile->deleteBadge(), Qt::Key_Space);
    settle();
    VrexDialogFrame* dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title()->text(), "Delete route?");
    EXPECT_EQ(dialog->findChild<ActionButton*>(QStringLiteral("confirm"))->label(), "Delete");
    EXPECT_EQ(dialog->findChild<ActionButton*>(QStringLiteral("cancel"))->label(), "Cancel");
    answer("cancel");
    waitForWrites();
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(stored(QStringLiteral("r1")));

    // Confirmed: the document goes and the wall's count with it.
    QTest::mouseClick(tile->deleteBadge(), Qt::LeftButton);
    settle();
    answer("confirm");
    waitForWrites();
    EXPECT_FALSE(stored(QStringLiteral("r1")));
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 0);
    EXPECT_EQ(noteText(), QString());
}

TEST_F(WallRouteTileTest, aDeletionTheRulesRefuseShowsTheErrorNoteAndKeepsTheRoute)
{
    // Admin mode shown to a climber the backend does not know as an administrator.
    const ClimbingRoute route = routeOfAnotherClimber(QStringLiteral("724"), false);
    openWindow();
    WallRouteTile* tile = placeTile(route, true);
    StartedTask<void> deleting(deleteRouteFromList(tile, QStringLiteral("w1"), QStringLiteral("r1")));
    settle();
    answer("confirm");
    ASSERT_TRUE(deleting.finish());
    waitForWrites();
    EXPECT_TRUE(stored(QStringLiteral("r1")));
    EXPECT_FALSE(noteText().isEmpty());
    EXPECT_FALSE(deleting.failed());

    // Gone before the answer: nothing is told.
    router::NoteMessenger* messenger = router::noteMessenger();
    if (messenger) messenger->clear();
    settle();
    StartedTask<void> orphaned(deleteRouteFromList(tile, QStringLiteral("w1"), QStringLiteral("r1")));
    settle();
    delete tile;
    answer("confirm");
    ASSERT_TRUE(orphaned.finish());
    EXPECT_FALSE(orphaned.failed());
    waitForWrites();
    EXPECT_TRUE(stored(QStringLiteral("r1")));
}

class WallRouteTilePicturesTest : public WallRouteTileTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(WallRouteTilePicturesTest, tilesWithAndWithoutTheBadge)
{
    const ClimbingRoute route = routeOfAnotherClimber(QStringLiteral("725"), false);
    openWindow(GetParam());
    auto* plain = placeTile(route, false);
    auto* admin = placeTile(route, true);
    advance(std::chrono::seconds(1));
    waitForWrites();
    // The pictures wait for both photos: one still decoding would show the placeholder instead.
    const auto photoShown = [](WallRouteTile* tile) {
        FocusedThumb* thumb = tile->card()->thumbnail()->thumb();
        ImageView* view = thumb->image() ? thumb->image()->findChild<ImageView*>() : nullptr;
        return thumb->isFocused() && view && view->phase() == ImageView::Phase::shown;
    };
    ASSERT_TRUE(runUntil([&] { return photoShown(plain) && photoShown(admin); }));
    settle();
    const QImage without = takePicture(*plain, QStringLiteral("route-list-tile-") + QString::fromLatin1(GetParam() == ThemeMode::dark ? "dark" : "light"));
    const QImage with = takePicture(*admin, QStringLiteral("route-list-tile-admin-") + QString::fromLatin1(GetParam() == ThemeMode::dark ? "dark" : "light"));
    const QRect corner(admin->width() - 30, 4, 26, 26);
    EXPECT_TRUE(showsColour(with, brand::errorRed, corner, 6));
    EXPECT_TRUE(showsColour(with, brand::white, corner, 6));
    EXPECT_FALSE(showsColour(without, brand::errorRed, corner, 6));
}

INSTANTIATE_TEST_SUITE_P(Modes, WallRouteTilePicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& info) {
                             return std::string(info.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
