// An author's chip over the users' records as the session streams them: the name it shows, which
// supporter badge it carries and where, the colours the badge gives it, the fill of the highlighted
// author, the remove cross and the profile it opens, and pictures in both modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/account/AccountProviders.h"
#include "core/routes/widgets/AuthorChip.h"
#include "core/routes/widgets/AuthorChipLook.h"
#include "core/support/SupportTiers.h"
#include "core/social/people/PersonAvatar.h"
#include "core/theme/AppColors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "platform/async/Stream.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/Pictures.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace vrex {
namespace {

using testing::RoutedWindow;

// The other fields keep their defaults. Without an amount the user has no paid tier.
AppUser profileNamed(const QString& displayName, std::optional<qint64> supportTierCents = std::nullopt)
{
    AppUser user;
    user.displayName = displayName;
    user.supportTierCents = supportTierCents;
    return user;
}

// The users' records the chips watch, one stream each, fed by the test.
class AuthorChipTest : public ::testing::Test {
protected:
    // Looking up the id creates its stream on first use, so a chip can subscribe before the test
    // has given a record. The override refers to the fixture's map, so a window built with it must
    // not outlive the fixture.
    providers::Override profiles()
    {
        return userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            return records[uid].stream();
        });
    }
    // An empty record is still an event and means that the user has no profile; not calling this
    // at all leaves the chip loading. The events are drained so the chip has taken the record in
    // when this returns.
    void give(const QString& uid, std::optional<AppUser> record)
    {
        records[uid].add(std::move(record));
        testing::drainEvents();
    }

    std::map<QString, StreamController<std::optional<AppUser>>> records;
    // Scales durations to zero for as long as the fixture lives, so a check need not wait for an
    // animation.
    motion::ScopedDurationScale instant{0};
};

TEST_F(AuthorChipTest, showsTheProfilesNameWhenItHasOneElseTheStoredNameCapitalised)
{
    struct Case {
        const char* label;
        AuthorRef author;
        // Two levels of optional: the outer one empty means the stream stays silent, the inner one
        // empty means it delivers "no profile".
        std::optional<std::optional<AppUser>> record;  // none: nothing arrives
        QString shown;
        QString initial;
    };
    // Capitalising applies to profile names and stored names alike. The double space in "peter
    // hruška" shrinks to one, and without any name the picture shows "?" while the name stays
    // empty.
    const Case cases[] = {
        {"profile name wins", {"u1", "old name"}, std::optional<AppUser>(profileNamed("jana nováková")), "Jana Nováková", "J"},
        {"blank profile name: the stored one", {"u2", "peter  hruška"}, std::optional<AppUser>(profileNamed("  ")), "Peter Hruška", "P"},
        {"no profile: the stored one", {"u3", "eva"}, std::optional<AppUser>(std::nullopt), "Eva", "E"},
        {"still loading: the stored one", {"u4", "ondro"}, std::nullopt, "Ondro", "O"},
        {"no id, no name", {"", ""}, std::nullopt, "", "?"},
    };
    RoutedWindow window({profiles()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The chip is placed before its record arrives, so it must update itself. Every case has
        // its own id, so a record reaches that case's chip alone.
        auto* chip = window.place(new AuthorChip(c.author, false));
        if (c.record) give(c.author.id, *c.record);
        EXPECT_EQ(chip->shownName(), c.shown);
        EXPECT_EQ(chip->avatar()->initial(), c.initial);
        EXPECT_EQ(chip->accessibleName(), c.shown);
        EXPECT_EQ(chip->height(), authorChipMetrics::height);
    }
}

TEST(AuthorChipLookTest, theBadgeIsTheProductsThenTheHeartThenThePaidTier)
{
    // Builds a profile with any mix of badge ids, paid amount and tier id, so the cases can set
    // them against each other.
    auto profile = [](QStringList badgeIds, std::optional<qint64> cents, std::optional<QString> tierId = std::nullopt) {
        AppUser user = profileNamed("Jana", cents);
        user.supportBadgeIds = std::move(badgeIds);
        user.supportTierId = std::move(tierId);
        return std::optional<AppUser>(user);
    };
    struct Case {
        const char* label;
        std::optional<AppUser> profile;
        const char* badge;  // nullptr: none
    };
    // The 9999 cents lose to either badge, and "vrex" wins although "heart" is listed first. An
    // unknown id such as "gold" is passed over, so 299 cents decide. A tier id is enough without
    // an amount.
    const Case cases[] = {
        {"no profile", std::nullopt, nullptr},
        {"no support", profile({}, std::nullopt), nullptr},
        {"paid", profile({}, 999), "quickdraw"},
        {"the heart before a paid tier", profile({"heart"}, 9999), "heart"},
        {"the product's badge before the heart", profile({"heart", "vrex"}, 9999), "vrex"},
        {"an unknown badge id: the paid tier", profile({"gold"}, 299), "toothbrush"},
        {"a tier by its id", profile({}, std::nullopt, QStringLiteral("rope")), "rope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SupportTier* badge = authorChipBadge(c.profile);
        // A case without a badge ends here, since there is no tier whose id could be read.
        if (!c.badge) {
            EXPECT_EQ(badge, nullptr);
            continue;
        }
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->id, c.badge);
    }
}

TEST(AuthorChipLookTest, coloursComeFromTheBadgeInTheModesLightness)
{
    const QColor accent = lightColors().accent;
    // The arguments are the badge, whether the author is highlighted, whether the mode is dark,
    // and the accent. Without a badge the base is a fixed blue, the text takes the accent and
    // there is no outline.
    const AuthorChipColours plain = authorChipColours(nullptr, true, false, accent);
    EXPECT_EQ(plain.base, QColor(0x17, 0x69, 0xCC));
    EXPECT_EQ(plain.text, accent);
    EXPECT_EQ(plain.fill, withOpacity(plain.base, 0.13));
    EXPECT_EQ(plain.outline, std::nullopt);
    EXPECT_EQ(plain.avatarFill, withOpacity(plain.base, 0.15));
    EXPECT_EQ(authorChipColours(nullptr, false, true, darkColors().accent).text, darkColors().accent);
    // Highlighting changes the fill's opacity: 0.13 for the highlighted author and 0.08 for
    // others, over the same base.
    EXPECT_EQ(authorChipColours(nullptr, false, false, accent).fill, withOpacity(plain.base, 0.08));

    const SupportTier& heart = heartSupportBadge();
    // The text is compared in HSL because it is derived there: the badge's hue stays, the
    // saturation is multiplied by 0.9 and the lightness is set by the mode.
    const QColor hsl = heart.colour.toHsl();
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const AuthorChipColours badged = authorChipColours(&heart, false, dark, accent);
        EXPECT_EQ(badged.base, heart.colour);
        const QColor text = badged.text.toHsl();
        EXPECT_NEAR(text.hslHueF(), hsl.hslHueF(), 0.01);
        EXPECT_NEAR(text.hslSaturationF(), hsl.hslSaturationF() * 0.9, 0.01);
        // The lightness is a fixed value, not a shift of the badge's own: 0.34 reads on a light
        // page and 0.72 on a dark one. The small tolerance absorbs rounding in the colour
        // conversion.
        EXPECT_NEAR(text.lightnessF(), dark ? 0.72 : 0.34, 0.01);
        ASSERT_TRUE(badged.outline.has_value());
        EXPECT_EQ(*badged.outline, withOpacity(heart.colour, 0.28));
        EXPECT_EQ(badged.fill, withOpacity(heart.colour, 0.08));
    }
}

TEST_F(AuthorChipTest, aSupporterCarriesTheBadgeTiltedOnThePicturesLowerRightEdge)
{
    RoutedWindow window({profiles()});
    auto* chip = window.place(new AuthorChip({"u1", "Jana"}, false));
    give("u1", profileNamed("Jana"));
    EXPECT_EQ(chip->badge(), nullptr);
    EXPECT_EQ(chip->badgeView(), nullptr);
    // Measured without a badge, to show later that the badge adds no width.
    const int plainWidth = chip->width();

    give("u1", profileNamed("Jana", 999));
    ASSERT_NE(chip->badge(), nullptr);
    EXPECT_EQ(chip->badge()->id, "quickdraw");
    ASSERT_NE(chip->badgeView(), nullptr);
    EXPECT_EQ(chip->width(), plainWidth) << "the badge sits on the picture";
    const QPointF centre = QRectF(chip->avatar()->geometry()).center();
    const QPointF badge = QRectF(chip->badgeView()->geometry()).center();
    // A point on a circle at 45 degrees lies radius / √2 from the centre on both axes. Both
    // offsets are positive because y grows downwards, which puts the badge at the lower right.
    // Widget geometry is in whole pixels, hence the tolerance of 1.
    const double reach = authorChipMetrics::avatarRadius / std::sqrt(2.0);
    EXPECT_NEAR(badge.x() - centre.x(), reach, 1);
    EXPECT_NEAR(badge.y() - centre.y(), reach, 1);
    EXPECT_EQ(chip->colours().base, chip->badge()->colour);

    // When the profile disappears the badge and its view must go as well, not stay from the last
    // record.
    give("u1", std::nullopt);
    EXPECT_EQ(chip->badge(), nullptr);
    EXPECT_EQ(chip->badgeView(), nullptr);
}

TEST_F(AuthorChipTest, theCrossRemovesAndATapElsewhereOpensTheAuthorsProfile)
{
    RoutedWindow window({profiles()});
    int removed = 0;
    // The slash in the id checks that the opened page gets the id back whole and not split like a
    // path. The callback is what gives this chip a cross; the creator's chip has none.
    auto* removable = window.place(new AuthorChip({"u/1", "Jana"}, false, [&] { ++removed; }));
    auto* creator = window.place(new AuthorChip({"u2", "Ada"}, true));
    auto* nameless = window.place(new AuthorChip({"", "Nobody"}, false));
    EXPECT_EQ(creator->removeButton(), nullptr);
    ASSERT_NE(removable->removeButton(), nullptr);

    QTest::mouseClick(removable->removeButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(removed, 1);
    // The click on the cross must not also count as a tap on the chip, so the window still has
    // only its first page.
    EXPECT_EQ(window.stackSize(), 1u);

    // Without an id there is no profile to open. The point (10, 10) lies near the left end, away
    // from where a cross would be.
    QTest::mouseClick(nameless, Qt::LeftButton, {}, QPoint(10, 10));
    testing::drainEvents();
    EXPECT_EQ(window.stackSize(), 1u);

    QTest::mouseClick(removable, Qt::LeftButton, {}, QPoint(10, 10));
    testing::drainEvents();
    EXPECT_EQ(removed, 1);
    ASSERT_NE(window.opened(), nullptr);
    EXPECT_EQ(window.opened()->kind(), "user");
    EXPECT_EQ(window.opened()->id(), "u/1");
}

// Adds the theme mode as a parameter, so the same picture is taken and checked in light and in
// dark.
class AuthorChipPictureTest : public AuthorChipTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // Ends the picture's name, so the two modes do not overwrite each other.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(AuthorChipPictureTest, theCreatorIsTintedMoreStronglyAndLongNamesAreCut)
{
    RoutedWindow window({profiles()}, GetParam());
    auto* row = window.place(new QWidget);
    auto* layout = new QHBoxLayout(row);
    // The margin leaves bare page around the chips; the page colour is read from it at (2, 2).
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* creator = new AuthorChip({"a", "ada creator"}, true);
    auto* coAuthor = new AuthorChip({"b", "bea"}, false, [] {});
    auto* supporter = new AuthorChip({"c", ""}, false, [] {});
    auto* longName = new AuthorChip({"d", "maximilián alexander von hohenberg-schönfeld"}, false, [] {});
    for (AuthorChip* chip : {creator, coAuthor, supporter, longName}) layout->addWidget(chip);
    // Takes up the spare width, so the chips keep their own widths and the sum below holds.
    layout->addStretch(1);
    // Only this chip gets a record. Its stored name is empty, so both its name and its badge come
    // from the profile, while the others show their stored names.
    give("c", profileNamed("Cyril Supporter", 999));
    testing::drainEvents();

    // A name that is too long is held at the maximum name width, so the chip is exactly as wide as
    // its fixed parts plus that maximum.
    EXPECT_EQ(longName->width(),
              authorChipMetrics::leftPadding + int(2 * authorChipMetrics::avatarRadius) + authorChipMetrics::avatarGap
                  + authorChipMetrics::maxNameWidth + authorChipMetrics::crossBox + authorChipMetrics::crossRightPadding);
    ASSERT_NE(supporter->badge(), nullptr);

    const QImage picture = testing::takePicture(*row, QStringLiteral("author-chips-") + mode());
    const QColor page = picture.pixel(2, 2);
    // The tint just inside each chip's right end, where neither text nor avatar reaches.
    auto tintOf = [&](const AuthorChip* chip) {
        const QRect place = testing::placeOf(chip, row);
        return QColor(picture.pixel(place.right() - 4, place.center().y()));
    };
    // A fill is translucent, so the expected colour is the tint laid over the page colour from the
    // same picture. The tolerance leaves room for rounding.
    EXPECT_TRUE(testing::nearColour(tintOf(creator).rgb(), testing::over(withOpacity(brand::blue, 0.13), page), 6));
    // This chip has a cross at its right end, so it is sampled in the middle, 3 pixels below the
    // top edge, above the text.
    const QRect coPlace = testing::placeOf(coAuthor, row);
    EXPECT_TRUE(testing::nearColour(picture.pixel(coPlace.center().x(), coPlace.top() + 3),
                                    testing::over(withOpacity(brand::blue, 0.08), page), 6));
    // The supporter's chip in the tier's colour, outlined; the badge on the picture.
    const QColor tier = supporter->badge()->colour;
    const QRect supporterPlace = testing::placeOf(supporter, row);
    EXPECT_TRUE(testing::nearColour(picture.pixel(supporterPlace.center().x(), supporterPlace.top() + 3),
                                    testing::over(withOpacity(tier, 0.08), page), 6));
    EXPECT_TRUE(testing::showsColour(picture, tier, testing::placeOf(supporter->badgeView(), row), 30));
    // The text is lighter than half exactly in dark mode, which fits the 0.72 and 0.34 checked
    // above.
    EXPECT_EQ(supporter->colours().text.toHsl().lightnessF() > 0.5, GetParam() == ThemeMode::dark);
}

// The result becomes part of the test's name, where only letters, digits and underscores are
// allowed, and it must differ for each parameter.
std::string authorChipModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, AuthorChipPictureTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         authorChipModeName);

}  // namespace
}  // namespace vrex
