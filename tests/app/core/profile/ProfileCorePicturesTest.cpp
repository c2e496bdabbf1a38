// Pictures of the profile's shared widgets in both modes: the header with the contacts and the
// edit button below it, every kind of contact tile, and the statistic tiles with their rows;
// checked for the colours and sizes that should be there (no stored reference images).
// VREX_PICTURES_DIR=<folder> keeps them as PNG.
#include "app/l10n/AppLocalizations.h"
#include "core/account/AppUser.h"
#include "core/profile/widgets/ContactStyle.h"
#include "core/profile/widgets/EditProfileButton.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/profile/widgets/ProfileHero.h"
#include "core/profile/widgets/ProfileSectionTitle.h"
#include "core/profile/widgets/StatTile.h"
#include "core/theme/LookColours.h"
#include "core/widgets/Icons.h"
#include "core/widgets/layout/AvatarView.h"
#include "tests/app/core/profile/ProfileCoreFixture.h"
#include "tests/support/Pictures.h"

#include <QHBoxLayout>

namespace vrex::testing {
namespace {

class ProfileCorePicturesTest : public ProfileCoreTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    ProfileCorePicturesTest() { setMode(GetParam()); }
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colours() const { return dark() ? darkColors() : lightColors(); }
    QRect placeIn(const QWidget* widget) const { return QRect(widget->mapTo(&view(), QPoint(0, 0)), widget->size()); }
    const QWidget& view() const { return const_cast<ProfileCorePicturesTest*>(this)->ProfileCoreTest::view(); }
};

std::vector<ProfileContact> everyKind()
{
    return {{ContactKind::instagram, QStringLiteral("@bara.climbs"), 0},
            {ContactKind::telegram, QStringLiteral("t.me/bara"), 0},
            {ContactKind::facebook, QStringLiteral("facebook.com/bara.novak"), 0},
            {ContactKind::phone, QStringLiteral("+421 905 123 456"), 0},
            {ContactKind::whatsapp, QStringLiteral("00421 905 123 456"), 0},
            {ContactKind::website, QStringLiteral("www.bara-novak-climbing-adventures.example.com"), 0},
            {ContactKind::other, QStringLiteral("bara@example.com"), 0},
            {ContactKind::climbSite, QStringLiteral("8a.nu/user/bara"), 0},
            {ContactKind::climbSite, QStringLiteral("thecrag.com/climber/bara"), 1},
            {ContactKind::climbSite, QStringLiteral("27crags.com/climbers/bara"), 2}};
}

TEST_P(ProfileCorePicturesTest, theHeroWithItsChipsCountsAndContacts)
{
    AppUser user;
    user.uid = QStringLiteral("bara");
    user.displayName = QStringLiteral("Bara Novak");
    user.createdAt = QDateTime(QDate(2025, 5, 3), QTime(10, 0), Qt::UTC);
    user.bio = QStringLiteral("Crimps, slopers and long days at the crag. Projecting my first 7A this season.");
    user.supportBadgeIds = {QStringLiteral("vrex"), QStringLiteral("heart"), QStringLiteral("rope")};
    user.supportTierId = QStringLiteral("rope");
    user.supportTierCents = 9999;
    // As on a profile page: a column whose items take the height their width needs.
    layout().setAlignment(Qt::Alignment());
    layout().setContentsMargins(16, 16, 16, 16);
    layout().setSpacing(0);
    auto* hero = new ProfileHero(user, UserRole::organizer, 128, 42, std::nullopt, [] {}, [] {}, [] {}, std::nullopt,
                                 new EditProfileButton);
    layout().addWidget(hero);
    layout().addWidget(new ProfileSectionTitle(QStringLiteral("Contacts")));
    std::vector<ProfileContact> contacts = everyKind();
    contacts.resize(4);
    auto* section = new ProfileContactsSection(contacts);
    layout().addWidget(section);
    layout().addStretch(1);
    settle();
    const QImage picture = takePicture(ProfileCoreTest::view(), QStringLiteral("profile-hero-") + mode());

    // The card's gradient starts light blue (light) or deep blue (dark) at its top left.
    const QRect card = placeIn(hero);
    const QColor start = profileHeroGradientStart.of(dark());
    EXPECT_TRUE(nearColour(picture.pixel(card.left() + 14, card.top() + 14), start, 14));
    // The avatar's brand-blue ring.
    const QRect avatar = placeIn(hero->avatar());
    EXPECT_EQ(avatar.width(), profileHeroMetrics::avatarSize);
    EXPECT_TRUE(showsColour(picture, brand::blue, QRect(avatar.left(), avatar.center().y() - 2, 4, 4), 12));
    // The chips: organizer, product badge, heart and supporter.
    EXPECT_EQ(hero->chipLabels().size(), 4);
    // The statistics: sends, followers and following in equal widths.
    EXPECT_TRUE(hero->sendsStat()->isVisible());
    EXPECT_EQ(hero->sendsStat()->width(), hero->followingStat()->width());
    // The contact tiles' gradient squares.
    EXPECT_TRUE(showsColour(picture, argb(0xFF1877F2), placeIn(section->tiles()[2]), 40));
    // Nothing runs past the window's right edge.
    EXPECT_LE(placeIn(section).right(), ProfileCoreTest::view().width() - 16);
}

TEST_P(ProfileCorePicturesTest, everyKindOfContactTile)
{
    layout().setContentsMargins(16, 16, 16, 16);
    auto* section = new ProfileContactsSection(everyKind());
    layout().addWidget(section);
    settle();
    const QImage picture = takePicture(ProfileCoreTest::view(), QStringLiteral("profile-contact-tiles-") + mode());
    ASSERT_EQ(section->tiles().size(), 10u);
    for (ProfileContactTile* tile : section->tiles()) {
        const ContactStyle style = contactStyle(tile->contact().kind, tile->contact().index);
        SCOPED_TRACE(tile->label().toStdString());
        const QRect place = placeIn(tile);
        // The square's first colour near its top left, and the card in the surface colour at the right.
        EXPECT_TRUE(showsColour(picture, style.colours.front(), place, 48));
        EXPECT_TRUE(nearColour(picture.pixel(place.right() - 6, place.center().y()), colours().surface, 6));
        EXPECT_FALSE(tile->label().isEmpty());
    }
    // The long site name stays on one line inside its tile.
    EXPECT_EQ(section->tiles()[5]->label(), QStringLiteral("bara-novak-climbing-adventures.example.com"));
    EXPECT_EQ(section->tiles()[5]->height(), section->tiles()[4]->height());
}

TEST_P(ProfileCorePicturesTest, theStatisticTilesAndRows)
{
    const auto l = l10nOf(&page());
    const AppColors& c = colours();
    layout().setContentsMargins(16, 16, 16, 16);
    layout().setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    std::vector<StatTile*> tiles{new StatTile("12", l->profileSends(), Glyph::checkCircle, c.success),
                                 new StatTile("31", l->profileAttempts(), Glyph::repeat, c.accent),
                                 new StatTile("4", l->profileFlashes(), Glyph::flash, c.warning)};
    for (StatTile* tile : tiles) row->addWidget(tile, 1);
    layout().addLayout(row);
    layout().addWidget(new MetricRow(l->profileFlashRate(), QStringLiteral("33%")));
    layout().addWidget(new MetricRow(l->profileAvgAttempts(), QStringLiteral("2.6")));
    settle();
    const QImage picture = takePicture(ProfileCoreTest::view(), QStringLiteral("profile-stat-tiles-") + mode());
    EXPECT_TRUE(showsColour(picture, c.success, placeIn(tiles[0]), 30));
    EXPECT_TRUE(showsColour(picture, c.warning, placeIn(tiles[2]), 30));
    EXPECT_EQ(tiles[0]->value(), QStringLiteral("12"));
}

INSTANTIATE_TEST_SUITE_P(Modes, ProfileCorePicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return info.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
