// The profile's shared widgets on the real router: the contact tiles open their links (only those
// the rules allow) or copy, by mouse and keyboard; the section lays them out in two columns; the
// header shows its texts, chips and counts; the edit button opens the edit page.
#include "app/l10n/AppLocalizations.h"
#include "core/account/AppUser.h"
#include "core/profile/widgets/EditProfileButton.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/profile/widgets/ProfileHero.h"
#include "core/profile/widgets/ProfileSectionTitle.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/layout/AvatarView.h"
#include "tests/app/core/profile/ProfileCoreFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Tiles are parented to the page through its layout, so the tests leave deleting them to the
// window. The fixture's manual clock moves a tile's hold time forward, which makes the press tests
// exact to the millisecond.
class ProfileContactTileTest : public ProfileCoreTest {
protected:
    // The contact's index is fixed at 0. Settling before the return gives the tile its laid out
    // size, which the tests need because they aim the mouse at the centre of its rect.
    ProfileContactTile* addTile(ContactKind kind, const QString& value, std::function<void()> onOpen = {})
    {
        auto* tile = new ProfileContactTile(ProfileContact{kind, value, 0}, std::move(onOpen));
        layout().addWidget(tile);
        settle();
        return tile;
    }
    // Press and release are separate so that a test can advance the clock while the button is
    // down. Both aim at the centre, so the release lands inside the tile.
    static void press(QWidget* widget) { QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center()); }
    static void release(QWidget* widget) { QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center()); }
};

TEST_F(ProfileContactTileTest, aTapOpensTheLinkAfterTheCallbackWithASelectionClick)
{
    QStringList order;
    ProfileContactTile* tile = addTile(ContactKind::instagram, QStringLiteral("@bara"), [&] {
        // Writes down how many links were recorded when the callback runs. "callback:0" therefore
        // proves that it came before the launch; after it, the text would be "callback:1".
        order << QStringLiteral("callback:") + QString::number(launcher.links.size());
    });
    EXPECT_EQ(tile->caption(), QStringLiteral("Instagram"));
    EXPECT_EQ(tile->label(), QStringLiteral("@bara"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Instagram: @bara"));
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    // The leading "@" is dropped when the handle becomes the path of the link, while the label
    // above keeps it.
    EXPECT_EQ(launcher.links, QStringList{"https://instagram.com/bara"});
    EXPECT_EQ(order, QStringList{"callback:0"});
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::selectionClick});

    // Enter and Space open it too.
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Return);
    QTest::keyClick(tile, Qt::Key_Space);
    // One link from the mouse click and one from each key: 1 + 2 = 3.
    EXPECT_EQ(launcher.links.size(), 3);
}

TEST_F(ProfileContactTileTest, aContactWithoutALinkOpensNothingAndOtherTextIsCopiedOnTap)
{
    // The clipboard belongs to the whole application, so text left by an earlier test would fail
    // the emptiness check below.
    QGuiApplication::clipboard()->clear();
    // A script address gives a website contact no link. The tap then does nothing at all: no
    // launch, no haptic and no copy in its place.
    ProfileContactTile* site = addTile(ContactKind::website, QStringLiteral("javascript:alert(1)"));
    QTest::mouseClick(site, Qt::LeftButton, {}, site->rect().center());
    EXPECT_TRUE(launcher.links.isEmpty());
    EXPECT_TRUE(haptics.empty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // The blanks around the value are there to show that the copy is trimmed.
    ProfileContactTile* other = addTile(ContactKind::other, QStringLiteral("  discord: bara#1234 "));
    EXPECT_EQ(other->caption(), QStringLiteral("Other"));
    QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
    settle();
    EXPECT_TRUE(launcher.links.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("discord: bara#1234"));
    // The list still covers the whole test, so a single entry also confirms that the first tile
    // stayed silent.
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::mediumImpact});
    // shownNote() returns null without a messenger or a current note, so the test has to stop here
    // before the message is read.
    ASSERT_NE(shownNote(), nullptr);
    EXPECT_EQ(shownNote()->message, QStringLiteral("Copied to clipboard"));
}

// The hold is complete at 500 ms. The copy happens at that moment, with the button still down, and
// the release that follows must not count as a tap as well.
TEST_F(ProfileContactTileTest, aLongPressCopiesWithoutOpeningAndAShortOneOpens)
{
    QGuiApplication::clipboard()->clear();
    ProfileContactTile* tile = addTile(ContactKind::phone, QStringLiteral(" +421 (905) 123-456 "));
    EXPECT_EQ(tile->caption(), QStringLiteral("Phone number"));
    press(tile);
    // One millisecond short of the limit nothing is copied yet; the single millisecond added below
    // makes it 499 + 1 = 500.
    clock.advance(499ms);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("+421 (905) 123-456"));
    release(tile);
    EXPECT_TRUE(launcher.links.isEmpty());

    press(tile);
    clock.advance(200ms);
    release(tile);
    // Runs the clock past the point where the hold would have been complete, 200 ms + 1 s after
    // the press. The list must still have just the one link from the release. That link keeps the
    // plus and the digits and loses the blanks, brackets and dash.
    clock.advance(1s);
    EXPECT_EQ(launcher.links, QStringList{"tel:+421905123456"});
}

TEST_F(ProfileContactTileTest, ctrlCAndTheContextMenuCopy)
{
    ProfileContactTile* tile = addTile(ContactKind::telegram, QStringLiteral("@bara_climbs"));
    tile->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(tile, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("@bara_climbs"));
    // Cleared again, or the text left by Ctrl+C would satisfy the next check even if the menu
    // event copied nothing.
    QGuiApplication::clipboard()->clear();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, tile->rect().center());
    // sendEvent delivers the event before it returns, so the event can live on the stack and the
    // clipboard can be read straight away.
    QCoreApplication::sendEvent(tile, &menu);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("@bara_climbs"));
    EXPECT_TRUE(launcher.links.isEmpty());
}

TEST_F(ProfileCoreTest, theSectionPutsTilesTwoToARowOrShowsItsEmptyText)
{
    auto* section = new ProfileContactsSection({{ContactKind::instagram, QStringLiteral("bara"), 0},
                                                {ContactKind::website, QStringLiteral("a-much-longer-site-name.example.com"), 0},
                                                {ContactKind::climbSite, QStringLiteral("8a.nu/bara"), 0}});
    layout().addWidget(section);
    auto* empty = new ProfileContactsSection({}, QStringLiteral("Add Instagram or Telegram so other climbers can find you."));
    layout().addWidget(empty);
    auto* none = new ProfileContactsSection({});
    layout().addWidget(none);
    settle();
    ASSERT_EQ(section->tiles().size(), 3u);
    const QRect first = section->tiles()[0]->geometry();
    const QRect second = section->tiles()[1]->geometry();
    const QRect third = section->tiles()[2]->geometry();
    // The second tile has a much longer text, which must not widen its column at the cost of the
    // first.
    EXPECT_EQ(first.width(), second.width());
    // Two columns share what the 10 pixel gap leaves: a section 458 wide would give (458 - 10) / 2
    // = 224 each. The tolerance of 1 covers an odd width.
    EXPECT_NEAR(first.width(), (section->width() - 10) / 2.0, 1);
    // QRect::right() is left + width - 1, hence the extra 1. A tile at 0 with width 224 ends at
    // 223, and a neighbour starting at 234 gives 234 - 223 - 1 = 10. bottom() works the same way
    // below.
    EXPECT_EQ(second.left() - first.right() - 1, 10);
    EXPECT_EQ(third.top() - first.bottom() - 1, 10);
    EXPECT_EQ(third.left(), first.left());
    auto* text = empty->findChild<StyledText*>(QStringLiteral("profileContactsEmpty"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->style().color, lightColors().textMuted);
    // With neither contacts nor an empty text the section takes up no room.
    EXPECT_EQ(none->height(), 0);
}

// A user without photo, badges or tier, which the tests add as they need them. The bio has blanks
// around it to show the trimming, and the joining time is far enough from the month's ends that no
// time zone moves it out of May.
AppUser heroUser()
{
    AppUser user;
    user.uid = QStringLiteral("bara");
    user.displayName = QStringLiteral("Bara Novak");
    user.createdAt = QDateTime(QDate(2025, 5, 3), QTime(10, 0), Qt::UTC);
    user.bio = QStringLiteral("  Crimps, slopers and long days at the crag.  ");
    return user;
}

TEST_F(ProfileCoreTest, theHeroShowsTheNameTheMonthJoinedTheBioAndTheCounts)
{
    int followers = 0;
    // The three counts are sends, followers and following, so here only the followers are known.
    // The first callback belongs to the followers' statistic.
    auto* hero = new ProfileHero(heroUser(), UserRole::climber, std::nullopt, 12, std::nullopt, [&] { ++followers; }, {}, {},
                                 std::nullopt, nullptr);
    layout().addWidget(hero);
    settle();
    EXPECT_EQ(hero->nameText(), QStringLiteral("Bara Novak"));
    EXPECT_EQ(hero->subtitleText(), QStringLiteral("Member since May 2025"));
    EXPECT_EQ(hero->bioText(), QStringLiteral("Crimps, slopers and long days at the crag."));
    // A climber without badges or tier: no chips.
    EXPECT_TRUE(hero->chips().empty());
    EXPECT_TRUE(hero->chipLabels().isEmpty());
    // Without a sends count only followers and following, the unknown one as "–".
    EXPECT_FALSE(hero->sendsStat()->isVisible());
    EXPECT_EQ(hero->followersStat()->countText(), QStringLiteral("12"));
    EXPECT_EQ(hero->followersStat()->label(), QStringLiteral("Followers"));
    EXPECT_EQ(hero->followingStat()->countText(), QStringLiteral("–"));
    EXPECT_EQ(hero->avatar()->initial(), QStringLiteral("B"));
    QTest::mouseClick(hero->followersStat(), Qt::LeftButton, {}, hero->followersStat()->rect().center());
    hero->followersStat()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hero->followersStat(), Qt::Key_Return);
    // One call from the click and one from Return.
    EXPECT_EQ(followers, 2);

    hero->setSends(5);
    hero->setSubtitle(QStringLiteral("bara@example.com"));
    AppUser changed = heroUser();
    // Blank texts count as missing: the bio becomes empty and the avatar's initial falls back to
    // "L".
    changed.bio = QStringLiteral("   ");
    changed.displayName = QStringLiteral("  ");
    hero->setUser(changed);
    settle();
    EXPECT_TRUE(hero->sendsStat()->isVisible());
    EXPECT_EQ(hero->sendsStat()->countText(), QStringLiteral("5"));
    // The subtitle set before setUser() stays; the new user's joining date does not replace it.
    EXPECT_EQ(hero->subtitleText(), QStringLiteral("bara@example.com"));
    EXPECT_EQ(hero->bioText(), QString());
    EXPECT_EQ(hero->avatar()->initial(), QStringLiteral("L"));
}

TEST_F(ProfileCoreTest, theAvatarShowsTheInitialInTheAccentWhileThePhotoIsNotThere)
{
    // An empty cache folder of its own, so no photo stored earlier can turn up. It is declared
    // before the scoped settings that point to it and so outlives them.
    vrex::testing::TemporaryDir cacheDir;
    const ImageCacheSettings cache{cacheDir.filePath(QStringLiteral("images"))};
    ScopedImageCacheSettings installedCache{cache};
    AppUser user = heroUser();
    // A loopback port nobody listens on: the photo never arrives.
    user.photoUrl = QStringLiteral("http://127.0.0.1:9/bara.jpg");
    auto* hero = new ProfileHero(user, UserRole::climber, std::nullopt, 1, 2, {}, {}, {}, std::nullopt, nullptr);
    layout().addWidget(hero);
    settle();
    AvatarView* avatar = hero->avatar();
    EXPECT_EQ(avatar->size(), QSize(84, 84));
    EXPECT_FALSE(avatar->showsPhoto());
    const QImage image = avatar->grab().toImage();
    const QColor accent = lightColors().accent;
    // Counts accent pixels in the middle 36 by 36 of the 84 pixel avatar, 24 in from each side,
    // which keeps the ring out. A low threshold is enough, as the letter covers only part of the
    // square and its edges are blended. The coordinates match the widget's at a device pixel ratio
    // of 1.
    int accentPixels = 0;
    for (int y = 24; y < 60; ++y) {
        for (int x = 24; x < 60; ++x) accentPixels += nearColour(image.pixel(x, y), accent, 40) ? 1 : 0;
    }
    EXPECT_GT(accentPixels, 20);
    // The ring: brand blue at the circle's edge.
    EXPECT_TRUE(nearColour(image.pixel(1, 42), brand::blue, 40));
}

TEST_F(ProfileCoreTest, theHeroChipsFollowRoleBadgesAndTier)
{
    AppUser user = heroUser();
    user.supportBadgeIds = {QStringLiteral("vrex")};
    auto* hero = new ProfileHero(user, UserRole::climber, 3, 1, 2, {}, {}, {}, std::nullopt, nullptr);
    layout().addWidget(hero);
    settle();
    EXPECT_EQ(hero->chipLabels(), QStringList{"Vrex"});
    hero->setRole(UserRole::organizer);
    // The badges are given with the heart first, yet the product badge comes first among the
    // chips: their order is fixed and does not follow the list.
    user.supportBadgeIds = {QStringLiteral("heart"), QStringLiteral("vrex")};
    user.supportTierId = QStringLiteral("rope");
    user.supportTierCents = 9999;
    hero->setUser(user);
    settle();
    EXPECT_EQ(hero->chipLabels(), (QStringList{"Competition organizer", "Vrex", "Heart", "Supporter"}));
    // Changing the role alone replaces the leading chip, without a new setUser().
    hero->setRole(UserRole::admin);
    settle();
    EXPECT_EQ(hero->chipLabels().first(), QStringLiteral("Admin"));
}

TEST_F(ProfileCoreTest, theEditButtonOpensTheEditPageByMouseAndKeyboard)
{
    auto* button = new EditProfileButton;
    layout().addWidget(button);
    auto* title = new ProfileSectionTitle(QStringLiteral("Contacts"));
    layout().addWidget(title);
    settle();
    EXPECT_EQ(button->pill()->accessibleName(), QStringLiteral("Edit profile"));
    // Centred in its row.
    EXPECT_NEAR(button->pill()->geometry().center().x(), button->width() / 2, 1);
    EXPECT_EQ(title->title(), QStringLiteral("Contacts"));
    QTest::mouseClick(button->pill(), Qt::LeftButton, {}, button->pill()->rect().center());
    // The location is awaited, since the route may change only after events have been delivered.
    ASSERT_TRUE(runUntil([&] { return location() == QStringLiteral("/profile/edit"); })) << location().toStdString();
    router().pop();
    // Has to hold before the key is tried: if the edit page were still open, the last check would
    // pass without the key doing anything.
    ASSERT_TRUE(runUntil([&] { return location() == QStringLiteral("/"); }));
    clock.advance(3s);  // past the tap guard
    button->pill()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button->pill(), Qt::Key_Space);
    EXPECT_TRUE(runUntil([&] { return location() == QStringLiteral("/profile/edit"); })) << location().toStdString();
}

}  // namespace
}  // namespace vrex::testing
