// The blocked users page on the real router over the embedded backend: loading, empty, error and
// list states, the rows' names and avatars, unblocking, and pictures in light and dark.
#include "core/theme/AppColors.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/layout/AvatarView.h"
#include "features/social/presentation/BlockedUsersScreen.h"
#include "tests/app/core/social/shield/ShieldViewFixture.h"
#include "tests/support/Pictures.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// A user record stream per uid, as the session's user source gives them: the test sets each one.
class BlockedUsersTest : public ShieldViewTest {
protected:
    void SetUp() override
    {
        ShieldViewTest::SetUp();
    }

    // Makes the container with user records served from `records` (none: a deleted account);
    // a uid in `slow` has not been read yet.
    void makeContainerWithUsers(bool listNeverArrives = false)
    {
        // A test may call this again, so an earlier container is ended before its place is taken.
        if (container) container->dispose();
        std::vector<providers::Override> overrides;
        overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) { return users.stream(); }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        // A real repository over the embedded database, so blocking and unblocking in these tests
        // change stored documents that the page then reads.
        overrides.push_back(moderationRepositoryProvider.overrideWithValue(std::make_shared<ModerationRepository>(db())));
        // Reads slow and records when a user is first asked for, so tests fill both before they
        // open the page.
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) {
            if (slow.contains(uid)) return Stream<std::optional<AppUser>>::never();
            // A uid without a record gives an empty value, not an error; that is how a deleted
            // account looks to the page.
            const auto found = records.find(uid);
            return Stream<std::optional<AppUser>>::value(found == records.end() ? std::nullopt
                                                                                : std::optional<AppUser>(found->second));
        }));
        // Replaces the list by a stream without values. Otherwise the provider is left as it is
        // and reads the database.
        if (listNeverArrives)
            overrides.push_back(blockedUidsProvider.overrideWith(
                [](providers::Ref&) { return Stream<QSet<QString>>::never(); }));
        container = providers::ProviderContainer::create(std::move(overrides));
        // The callback is empty: the subscription is there to keep the shield's provider active
        // while a test asks shield() about users.
        shieldListener = std::make_unique<providers::ProviderSubscription>(
            container->listen(contentShieldProvider, [](const auto&, const auto&) {}));
        // Signs in after the container exists. The same uid, me, is the owner of the list that
        // block writes to.
        signInAsUser(shieldUser(me, QStringLiteral("Jana")));
    }

    void open(QSize size = QSize(980, 720))
    {
        // The router gets this page as its one route and starts on it.
        showWindow({router::Route{.path = QStringLiteral("/blocked-users"), .builder = makeBlockedUsersScreen}},
                   QStringLiteral("/blocked-users"), size);
    }
    // Searched for at each call and null when the page is not shown, so tests call it after open.
    BlockedUsersScreen* screen() const { return root->findChild<BlockedUsersScreen*>(); }
    QStringList shownUids() const
    {
        // Keeps the order of the rows on the page, so comparisons check the order as well.
        QStringList uids;
        for (auto* tile : screen()->tiles()) uids << tile->uid();
        return uids;
    }
    // Needs the container, so makeContainerWithUsers has to run first.
    void block(const QString& uid) { awaitTask(container->read(moderationRepositoryProvider)->block(me, uid)); }

    // Served by uid to the rows; a blocked uid missing here appears as a gone account.
    std::map<QString, AppUser> records;
    QSet<QString> slow;
};

TEST_F(BlockedUsersTest, emptyWhenNobodyIsBlockedEvenIfSomebodyBlocksMe)
{
    seed(QStringLiteral("blockIndex/") + me + QStringLiteral("__hater"), {{"blocker", "hater"}, {"blocked", me}});
    makeContainerWithUsers();
    open();
    // Waits for the end of loading, not for the empty state, so an error would show up in the next
    // check and not as a timeout.
    ASSERT_TRUE(runUntil([&] { return screen()->shown() != BlockedUsersScreen::Shown::loading; }));
    EXPECT_EQ(screen()->shown(), BlockedUsersScreen::Shown::empty);
    // The one who blocks me is hidden from me, but is not on my list.
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("hater")));
}

TEST_F(BlockedUsersTest, loadingUntilTheListArrives)
{
    makeContainerWithUsers(true);
    open();
    // Everything pending is handled first, so loading is the lasting state here and not just the
    // first moment.
    settle();
    EXPECT_EQ(screen()->shown(), BlockedUsersScreen::Shown::loading);
    auto* loader = screen()->findChild<ClimberLoader*>();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->width(), blockedUsersMetrics::loaderSize);
}

TEST_F(BlockedUsersTest, listsTheBlockedWithNamesAvatarsAndGoneAccounts)
{
    // The blanks around the name test the trimming and the small letter tests the avatar: the name
    // is shown as "eva Nová", while the initial is a capital E.
    AppUser eva = shieldUser(QStringLiteral("u-eva"), QStringLiteral("  eva Nová "));
    records[eva.uid] = eva;
    // This user's record does not arrive during the test, so the row has to show something without
    // it.
    slow.insert(QStringLiteral("u-slow"));
    makeContainerWithUsers();
    block(QStringLiteral("u-eva"));
    // No record was added for this uid, so it stands for a deleted account.
    block(QStringLiteral("u-gone"));
    block(QStringLiteral("u-slow"));
    open();
    ASSERT_TRUE(runUntil([&] { return screen()->shown() == BlockedUsersScreen::Shown::list; }));
    settle();
    // The users were blocked in this order, which is also the order of their uids, so the test
    // does not tell which of the two the page follows.
    EXPECT_EQ(shownUids(), (QStringList{"u-eva", "u-gone", "u-slow"}));
    EXPECT_EQ(screen()->tile(QStringLiteral("u-eva"))->shownName(), QStringLiteral("eva Nová"));
    EXPECT_EQ(screen()->tile(QStringLiteral("u-eva"))->avatar()->initial(), QStringLiteral("E"));
    EXPECT_EQ(screen()->tile(QStringLiteral("u-gone"))->shownName(), english->blockedUserGone());
    EXPECT_EQ(screen()->tile(QStringLiteral("u-gone"))->avatar()->initial(), english->blockedUserGone().left(1).toUpper());
    // Not yet read differs from gone: an ellipsis for the name and a question mark for the
    // initial, until the record comes.
    EXPECT_EQ(screen()->tile(QStringLiteral("u-slow"))->shownName(), QStringLiteral("\u2026"));
    EXPECT_EQ(screen()->tile(QStringLiteral("u-slow"))->avatar()->initial(), QStringLiteral("?"));
    EXPECT_EQ(screen()->tile(QStringLiteral("u-eva"))->unblockButton()->label(), english->unblockAction());
    // The kit's avatar at the row's size, on the accent at 10 %, named by the shown name.
    const AvatarView* avatar = screen()->tile(QStringLiteral("u-eva"))->avatar();
    // The metric is a radius, so each side is twice as long.
    EXPECT_EQ(avatar->size(), QSize(2 * blockedUsersMetrics::avatarRadius, 2 * blockedUsersMetrics::avatarRadius));
    EXPECT_TRUE(avatar->look().accentTint);
    EXPECT_DOUBLE_EQ(avatar->look().tintOpacity, blockedUsersMetrics::avatarTint);
    EXPECT_EQ(avatar->accessibleName(), QStringLiteral("eva Nová"));
    EXPECT_FALSE(avatar->showsPhoto());
}

TEST_F(BlockedUsersTest, unblockingRemovesTheRowWithoutAsking)
{
    records[QStringLiteral("u1")] = shieldUser(QStringLiteral("u1"), QStringLiteral("Adam"));
    records[QStringLiteral("u2")] = shieldUser(QStringLiteral("u2"), QStringLiteral("Bela"));
    makeContainerWithUsers();
    block(QStringLiteral("u1"));
    block(QStringLiteral("u2"));
    open();
    ASSERT_TRUE(runUntil([&] { return screen()->tiles().size() == 2; }));
    BlockedUserTile* row = screen()->tile(QStringLiteral("u1"));
    // The first row is unblocked with the keyboard and the second, below, with the mouse, so both
    // ways are covered.
    row->unblockButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row->unblockButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(topModal(), nullptr);  // no confirmation
    // The row goes away by the change of the list, so from here on the row pointer must not be
    // used.
    ASSERT_TRUE(runUntil([&] { return screen()->tiles().size() == 1; }));
    EXPECT_EQ(shownUids(), QStringList{"u2"});
    EXPECT_EQ(noteText(), english->userUnblocked());
    // Checks the stored document as well as the page, so hiding the row alone would not pass.
    EXPECT_FALSE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/u1")));
    EXPECT_FALSE(shield().hidesUser(QStringLiteral("u1")));

    click(screen()->tile(QStringLiteral("u2"))->unblockButton());
    // Removing the last row has to bring the empty state, not a list without rows.
    ASSERT_TRUE(runUntil([&] { return screen()->shown() == BlockedUsersScreen::Shown::empty; }));
}

TEST_F(BlockedUsersTest, aListThatCannotBeReadShowsAnErrorWithRetry)
{
    // The first read of the own list is refused; the one after the retry succeeds.
    int builds = 0;
    // Called for the sign-in it does. Its container is replaced at once by one whose list the test
    // controls.
    makeContainerWithUsers();
    container->dispose();
    std::vector<providers::Override> overrides;
    overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) { return users.stream(); }));
    overrides.push_back(blockedUidsProvider.overrideWith([&builds](providers::Ref&) {
        // Counts how often the provider is built: the first build is refused, later ones give an
        // empty list.
        if (builds++ == 0)
            return Stream<QSet<QString>>::error(std::make_exception_ptr(
                firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"))));
        return Stream<QSet<QString>>::value(QSet<QString>());
    }));
    // User records and the repository are not overridden here; the page goes from the error to the
    // empty state, so no row asks for them.
    container = providers::ProviderContainer::create(std::move(overrides));
    open();
    ASSERT_TRUE(runUntil([&] { return screen()->shown() == BlockedUsersScreen::Shown::error; }));
    auto* error = screen()->findChild<AsyncErrorView*>();
    ASSERT_NE(error, nullptr);
    // The message is chosen by the error's code: a refused permission has its own text.
    EXPECT_EQ(error->message(), english->errorPermission());
    ASSERT_NE(error->retryButton(), nullptr);

    click(error->retryButton());
    ASSERT_TRUE(runUntil([&] { return screen()->shown() == BlockedUsersScreen::Shown::empty; }));
    // One build for the first read and one for the retry; a third would mean that something read
    // again by itself.
    EXPECT_EQ(builds, 2);
}

// Runs the picture tests once for each mode and takes the expected colours from that mode's
// palette.
class BlockedUsersPicturesTest : public BlockedUsersTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return dark() ? darkColors() : lightColors(); }
    // Relative to scope, because that is the widget the pictures are taken of; other coordinates
    // would point at the wrong pixels.
    QRect placeInWindow(const QWidget* widget) const { return QRect(widget->mapTo(scope, QPoint(0, 0)), widget->size()); }
};

TEST_P(BlockedUsersPicturesTest, list)
{
    records[QStringLiteral("u1")] = shieldUser(QStringLiteral("u1"), QStringLiteral("Adam Kováč"));
    records[QStringLiteral("u2")] = shieldUser(QStringLiteral("u2"), QStringLiteral("Bela Horváthová-Nováková s veľmi dlhým menom"));
    makeContainerWithUsers();
    block(QStringLiteral("u1"));
    block(QStringLiteral("u2"));
    // Without a record, so the picture also has a row for a gone account.
    block(QStringLiteral("u3"));
    open(QSize(900, 520));
    // The mode is switched with the page already open. The clock is then moved on so that the
    // change is over before the picture is taken.
    theme->setMode(GetParam());
    clock.advance(300ms);
    ASSERT_TRUE(runUntil([&] { return screen()->tiles().size() == 3; }));
    settle();
    const QImage picture = takePicture(*scope, QStringLiteral("blocked-users-") + mode());
    BlockedUserTile* first = screen()->tiles().first();
    // The surface colour has to be found where the first row lies, which ties the row to the mode
    // of this run.
    EXPECT_TRUE(showsColour(picture, colors().surface, placeInWindow(first)));
    // The column is at most 760 wide and centred.
    EXPECT_LE(first->width(), 760);
    // The window is 900 wide, more than the column may take, so there is room on both sides. The 2
    // pixels allow for rounding.
    EXPECT_NEAR(placeInWindow(first).center().x(), scope->width() / 2, 2);
    // The unblock button sits inside its row, the long name is cut, not the button.
    EXPECT_TRUE(placeInWindow(first).contains(placeInWindow(first->unblockButton())));
    BlockedUserTile* longName = screen()->tile(QStringLiteral("u2"));
    // The same check on the row with the very long name, where the button would be pushed out if
    // the text were not cut.
    EXPECT_TRUE(placeInWindow(longName).contains(placeInWindow(longName->unblockButton())));
}

TEST_P(BlockedUsersPicturesTest, empty)
{
    makeContainerWithUsers();
    open(QSize(900, 520));
    theme->setMode(GetParam());
    clock.advance(300ms);
    ASSERT_TRUE(runUntil([&] { return screen()->shown() == BlockedUsersScreen::Shown::empty; }));
    settle();
    const QImage picture = takePicture(*scope, QStringLiteral("blocked-users-empty-") + mode());
    // The colour of the secondary text differs with the palette, so this fails if the page kept
    // the other mode.
    EXPECT_TRUE(showsColour(picture, colors().textSecondary, {}, 12));
}

INSTANTIATE_TEST_SUITE_P(Modes, BlockedUsersPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             // Names the runs by their mode instead of a number. Test names may
                             // hold just letters, digits and underscores, so plain words are used.
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
