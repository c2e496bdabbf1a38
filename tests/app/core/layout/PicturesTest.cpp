// Rendered pictures of the badges, the hidden badge, the hide switch tile, the badges' explanations
// and the signing-out screen in both modes, checked for the colours, sizes and gaps that should be
// there (no stored reference images: fonts differ between machines). VREX_PICTURES_DIR=<folder>
// keeps them as PNG.
#include "core/theme/AppLogo.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/BadgeRingWidget.h"
#include "core/widgets/badges/PrivateRouteBadge.h"
#include "core/widgets/badges/RuleBadge.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "core/widgets/layout/ClickableUserAvatar.h"
#include "core/widgets/layout/SigningOutScreen.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vrex;
using vrex::testing::nearColour;
using vrex::testing::over;
using vrex::testing::placeOf;
using vrex::testing::showsColour;
using vrex::testing::takePicture;

namespace {

// Runs every picture test once in the light mode and once in the dark one. A test builds real
// widgets on a page or window, gives it the theme and a size, and takes one picture. It then
// compares pixels or small areas with colours worked out from the same mode. The places to probe
// are read after the picture is taken and are in the coordinates of the pictured widget, so they
// can be used directly as picture positions.
class LayoutPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    // In force before the test body builds any widget, so the pictures show end states and not a
    // frame in the middle of an animation.
    motion::ScopedDurationScale instant{0};
    // Ends each picture's name, so the two modes do not share one name.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
    // Takes its mode from the parameter that colours() also reads, so the widgets and the expected
    // colours cannot get out of step.
    void theme(QWidget& root) { (new ThemeHost(&root, false))->setMode(GetParam()); }
};

}  // namespace

TEST_P(LayoutPicturesTest, everyTierBadgeInItsColourAndTheRingAboveTheAvatar)
{
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    std::vector<SupportTier> tiers = supportTiers();
    // The two extra badges go in after the tiers, the product badge last: the check of the large
    // badge below relies on tiers.back() being the product tier.
    tiers.push_back(heartSupportBadge());
    tiers.push_back(productSupportBadge());
    std::vector<SupportTierBadge*> badges;
    for (const SupportTier& tier : tiers) {
        badges.push_back(new SupportTierBadge(tier, 20));
        row->addWidget(badges.back());
    }
    // Kept out of `badges`, because the loop below pairs badges[i] with tiers[i] and this one has
    // checks of its own.
    auto* large = new SupportTierBadge(productSupportBadge(), 40);
    row->addWidget(large);
    row->addStretch(1);
    column->addLayout(row);
    // The ids go in with a heart first and a second heart later, but entries() is expected to
    // begin with vrex: the order given here is not the order shown.
    auto* ring = new BadgeRingWidget({"heart", "rope", "heart", "vrex", "quickdraw"}, new ClickableUserAvatar(QString(), 42));
    column->addWidget(ring, 0, Qt::AlignHCenter);
    column->addStretch(1);
    page.resize(420, 260);
    const QImage picture = takePicture(page, QStringLiteral("tier-badges-") + mode());

    for (size_t i = 0; i < badges.size(); ++i) {
        SCOPED_TRACE(tiers[i].id.toStdString());
        EXPECT_TRUE(showsColour(picture, tiers[i].colour, placeOf(badges[i], &page), 24));
    }
    // The product badge: a white disc ringed in its colour, holding the logo.
    const QRect product = placeOf(large, &page);
    // Three pixels in from the left edge, at mid height, is already past the coloured rim. With
    // the left edge at 100 this reads column 103, while the next check looks for the rim in
    // columns 100 and 101.
    EXPECT_TRUE(nearColour(picture.pixel(product.left() + 3, product.center().y()), Qt::white, 8));
    EXPECT_TRUE(showsColour(picture, tiers.back().colour, QRect(product.left(), product.center().y() - 2, 2, 4), 60));
    // The corner of the badge's square lies outside the round disc, so the page must show through
    // there.
    EXPECT_TRUE(nearColour(picture.pixel(product.topLeft()), colours().background, 2));

    // The ring: the heart (twice) leftmost with its count, every badge drawn outside the avatar.
    ASSERT_EQ(ring->entries().front().tier->id, "vrex");
    // entries(), badges() and countBubbles() run in parallel: one index means the same badge in
    // all three.
    for (size_t i = 0; i < ring->badges().size(); ++i) {
        // Only a tier without an asset is looked up by its plain colour.
        if (ring->entries()[i].tier->asset.isEmpty()) {
            EXPECT_TRUE(showsColour(picture, ring->entries()[i].tier->colour, placeOf(ring->badges()[i], &page), 24));
        }
        // An entry without a count has a null bubble here and is skipped.
        if (QWidget* bubble = ring->countBubbles()[i]) {
            const QRect circle = placeOf(bubble, &page);
            EXPECT_TRUE(showsColour(picture, ring->entries()[i].tier->colour, circle, 24));
            EXPECT_TRUE(showsColour(picture, Qt::white, circle, 24));
        }
    }
}

TEST_P(LayoutPicturesTest, theHiddenBadgeIsAnAmberPillWithDarkAmberWords)
{
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* badge = new HiddenBadge(&page);
    // No layout manages this page, so the badge gets its place and its preferred size by hand.
    badge->move(20, 20);
    badge->resize(badge->sizeHint());
    page.resize(160, 64);
    const QImage picture = takePicture(page, QStringLiteral("hidden-badge-") + mode());
    const QRect pill = placeOf(badge, &page);
    // The fill is translucent but the picture holds the blended result, so the expected colour is
    // blended first. Over a white page, for example, the blue channel would be 0.16 * 11 + 0.84 *
    // 255, about 216.
    const QColor fill = over(withOpacity(QColor(0xF5, 0x9E, 0x0B), 0.16), colours().background);
    // Half the height in from the right end is where the round cap meets the straight top edge, so
    // two pixels down is inside the pill yet still above the words. For a pill 20 high that is 10
    // in and 2 down.
    EXPECT_TRUE(nearColour(picture.pixel(pill.right() - pill.height() / 2, pill.top() + 2), fill, 3));
    // Fully rounded: the corner is the page.
    EXPECT_TRUE(nearColour(picture.pixel(pill.topLeft()), colours().background, 2));
    // Searched for across the whole pill, since where the strokes of the letters fall depends on
    // the font.
    EXPECT_TRUE(showsColour(picture, QColor(0xB4, 0x53, 0x09), pill, 30));
    EXPECT_GE(pill.height(), 6 + 12);
}

TEST_P(LayoutPicturesTest, theHideTileShowsItsStateInItsBoxEyeAndSwitch)
{
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* off = new HideOnCreateTile(false, [](bool) {});
    auto* on = new HideOnCreateTile(true, [](bool) {});
    // The third tile only takes part in the fit checks at the end; its colours are not examined.
    auto* forced = new HideOnCreateTile(false, [](bool) {}, true);
    for (auto* tile : {off, on, forced}) column->addWidget(tile);
    column->addStretch(1);
    page.resize(460, 300);
    const QImage picture = takePicture(page, QStringLiteral("hide-tile-") + mode());

    // From here on the local name hides the fixture's theme(), so the page has to be themed above
    // this line.
    const AppTheme theme = *themeOf(&page);
    const QRect offBox = placeOf(off, &page);
    const QRect onBox = placeOf(on, &page);
    // Six pixels in at mid height is the tile's own fill, left of the eye.
    EXPECT_TRUE(nearColour(picture.pixel(offBox.left() + 6, offBox.center().y()),
                           over(withOpacity(colours().textMuted, 0.07), colours().background), 3));
    EXPECT_TRUE(nearColour(picture.pixel(onBox.left() + 6, onBox.center().y()),
                           over(withOpacity(brand::blue, 0.08), colours().background), 3));
    // The eye: open in the secondary text colour when off, struck through in the accent when on.
    EXPECT_TRUE(
        showsColour(picture, colours().textSecondary, QRect(offBox.left(), offBox.top(), 50, offBox.height()), 30));
    // The search ends 50 pixels in from the left edge, so accent colour further right, such as in
    // the switch, cannot satisfy it.
    EXPECT_TRUE(showsColour(picture, colours().accent, QRect(onBox.left(), onBox.top(), 50, onBox.height()), 30));
    // The switch: the thumb in the on colour when on.
    EXPECT_TRUE(showsColour(picture, theme.switchStyle.thumbOn, placeOf(on->toggle(), &page), 10));
    // The counterpart of the check above: it shows that the thumb colour really tells the two
    // states apart.
    EXPECT_FALSE(showsColour(picture, theme.switchStyle.thumbOn, placeOf(off->toggle(), &page), 10));
    // Nothing clipped: the texts and the trailing buttons fit inside the tile.
    for (auto* tile : {off, on, forced}) {
        // pos() is relative to the switch's parent, so this comparison holds only while the switch
        // is a direct child of the tile.
        EXPECT_TRUE(tile->rect().contains(QRect(tile->toggle()->pos(), tile->toggle()->size())));
        EXPECT_GE(tile->height(), tile->minimumSizeHint().height());
    }
}

TEST_P(LayoutPicturesTest, theRouteBadgesAreAccentOnAPaleBlueFill)
{
    vrex::testing::BackgroundPage page;
    theme(page);
    auto* row = new QHBoxLayout(&page);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(12);
    auto* rule = new RuleBadge(glyphIcon(Glyph::link), QStringLiteral("Sit start"));
    auto* box = new RuleIconBox(glyphIcon(Glyph::link));
    auto* hidden = new PrivateRouteBadge(16);
    row->addWidget(rule, 0, Qt::AlignVCenter);
    row->addWidget(box, 0, Qt::AlignVCenter);
    row->addWidget(hidden, 0, Qt::AlignVCenter);
    row->addStretch(1);
    page.resize(300, 64);
    const QImage picture = takePicture(page, QStringLiteral("route-badges-") + mode());

    // The rule badge and the icon box are both held to this one fill.
    const QColor fill = over(withOpacity(brand::blue, 0.07), colours().background);
    const QRect ruleBox = placeOf(rule, &page);
    EXPECT_TRUE(nearColour(picture.pixel(ruleBox.left() + 3, ruleBox.center().y()), fill, 3));
    EXPECT_TRUE(showsColour(picture, colours().accent, ruleBox, 40));
    EXPECT_EQ(box->size(), QSize(20, 20));
    EXPECT_TRUE(nearColour(picture.pixel(placeOf(box, &page).left() + 2, placeOf(box, &page).center().y()), fill, 3));
    // Built with 16 but 24 each way: the widget is 8 larger than the size it is given.
    EXPECT_EQ(hidden->size(), QSize(24, 24));
    // A fixed grey, the same in both modes, unlike the accent checked on the rule badge.
    EXPECT_TRUE(showsColour(picture, QColor(0x9E, 0x9E, 0x9E), placeOf(hidden, &page), 20));
}

TEST_P(LayoutPicturesTest, theSigningOutScreenCentresTheLogoAndTheMutedWordsBelowIt)
{
    // The screen is pictured by itself, without a background page, so the exact match near its
    // corner proves that it paints its own background.
    SigningOutScreen screen;
    theme(screen);
    screen.resize(640, 480);
    const QImage picture = takePicture(screen, QStringLiteral("signing-out-") + mode());
    EXPECT_TRUE(nearColour(picture.pixel(5, 5), colours().background, 0));
    // geometry() is relative to the parent, so it serves as a picture position only while the logo
    // is a direct child of the screen. The same goes for the label.
    const QRect logo = screen.logo()->geometry();
    EXPECT_EQ(logo.width(), 132);
    EXPECT_EQ(logo.center().x(), screen.rect().center().x());
    // Stops here if the logo image did not load; otherwise the next check would fail and look like
    // a drawing fault.
    ASSERT_FALSE(appLogoPixmap().isNull());
    EXPECT_FALSE(nearColour(picture.pixel(logo.center()), colours().background, 10));
    const QRect words = screen.label()->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A logo from row
    // 100, 132 high, ends at row 231; words starting at row 258 leave rows 232 to 257 free, which
    // is 26.
    EXPECT_EQ(words.top() - logo.bottom() - 1, 26);
    EXPECT_TRUE(showsColour(picture, colours().textMuted, words, 40));
    EXPECT_EQ(screen.label()->style().size, 13);
    EXPECT_DOUBLE_EQ(screen.label()->style().letterSpacing, 0.3);
    // The logo and the words together sit in the middle of the page.
    EXPECT_NEAR((logo.top() + words.bottom()) / 2.0, screen.rect().center().y(), 2);
}

TEST_P(LayoutPicturesTest, theExplanationsOfTheBadgesStandOverTheWindowInTheDialogFrame)
{
    // The explanations open through the router, so this test needs a routed window, which takes
    // the mode itself instead of going through theme().
    vrex::testing::RoutedWindow window({}, GetParam());
    auto* badge = window.place(new PrivateRouteBadge(14));
    struct Case {
        const char* name;
        std::function<QCoro::Task<>()> show;
        bool filledButton;
    };
    const Case cases[] = {
        {"private-route-explanation-", [badge] { return PrivateRouteBadge::explain(badge); }, true},
        {"hidden-items-explanation-", [badge] { return showVisibilityInfo(badge); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held and not awaited: the dialog has to stay open for the picture, and only the pop at
        // the end of the loop closes it.
        auto shown = c.show();
        vrex::testing::drainEvents();
        InfoDialogContent* dialog = nullptr;
        // Both cases share one window, so only a visible dialog counts, not one that may linger
        // from the case before.
        for (auto* open : window.window()->findChildren<InfoDialogContent*>()) {
            if (open->isVisible()) dialog = open;
        }
        ASSERT_NE(dialog, nullptr);
        const QImage picture = takePicture(*window.window(), QString::fromUtf8(c.name) + mode());
        const QRect frame = placeOf(dialog, window.window());
        // On the dialog's surface: the title, the eye in the accent colour, the button at the bottom
        // right (filled in the brand blue, or its text in the accent).
        EXPECT_TRUE(nearColour(picture.pixel(frame.left() + 6, frame.center().y()), colours().surface, 2));
        EXPECT_TRUE(showsColour(picture, colours().textPrimary, placeOf(dialog->titleText(), window.window()), 60));
        EXPECT_TRUE(showsColour(picture, colours().accent, frame, 30));
        const QRect button = placeOf(dialog->button(), window.window());
        EXPECT_GT(button.left(), frame.center().x());
        EXPECT_TRUE(frame.contains(button));
        if (c.filledButton) {
            // Eight pixels in from the left is clear of the rounded corner and still before the
            // text. The unfilled button must show the dialog's surface near its edge instead.
            EXPECT_TRUE(nearColour(picture.pixel(button.left() + 8, button.center().y()), brand::blue, 4));
        } else {
            EXPECT_TRUE(nearColour(picture.pixel(button.left() + 4, button.center().y()), colours().surface, 2));
        }
        // Closes the dialog so that the next case starts from the bare window.
        window.router().rootNavigator().pop();
        vrex::testing::drainEvents();
    }
}

namespace {
// Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and needs each name to be unique.
std::string layoutModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}
}  // namespace

// Yields names such as
// Modes/LayoutPicturesTest.theHiddenBadgeIsAnAmberPillWithDarkAmberWords/dark, which can be used
// to filter for one mode.
INSTANTIATE_TEST_SUITE_P(Modes, LayoutPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark), layoutModeName);
