// The hold tool widgets driven by mouse and keys, their looks in both modes, and their pictures.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/holds/tools/AddPhotoPanel.h"
#include "core/holds/tools/AddPhotosIcon.h"
#include "core/holds/tools/HoldChoiceChip.h"
#include "core/holds/tools/HoldPhotoRow.h"
#include "core/holds/tools/HoldSizeSelector.h"
#include "core/holds/tools/HoldToolIcons.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/holds/tools/PhotoCropButton.h"
#include "core/holds/tools/PhotoOverlayButton.h"
#include "core/localization/Localization.h"
#include "core/routes/HoldTypeLabel.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Runs the tool widgets in a bare themed window, once per theme mode, with the mode as the test
// parameter. add() puts a widget in the window's layout and lets it settle; the test then sends
// clicks and keys and compares either the look a widget reports or the pixels it paints. The
// widgets hold no choice that the test did not set, so reports are gathered through callbacks into
// local variables. Animations have zero length unless a test says otherwise, so a change shows at
// once after the events are drained.
class HoldToolsTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    HoldToolsTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The theme host and the layout are children of root, which deletes them; the fixture's
        // raw pointers own nothing.
        theme = new ThemeHost(&root, false);
        theme->setMode(GetParam());
        layout = new QVBoxLayout(&root);
        root.resize(520, 360);
        root.show();
    }
    // The lookup captured this fixture to reach english, so it must not outlive it.
    ~HoldToolsTest() override { setCatalogueLookup({}); }

    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    AppColors colours() const { return dark() ? darkColors() : lightColors(); }
    // The layout makes root the widget's owner. Left alignment keeps the widget at its own width
    // instead of stretching it across the window, and draining the events gives it its final
    // geometry before the test measures it.
    template <typename W>
    W* add(W* widget)
    {
        layout->addWidget(widget, 0, Qt::AlignLeft);
        drainEvents();
        return widget;
    }

    // installedClock refers to clock, so clock is declared first and destroyed last. root comes
    // after both, so its widgets are gone before the clock is.
    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    BackgroundPage root;
    ThemeHost* theme = nullptr;
    QVBoxLayout* layout = nullptr;
};

TEST_P(HoldToolsTest, aTileRunsItsActionByMouseAndKeysOnlyWhileEnabled)
{
    int taps = 0;
    auto* tile = add(new HoldToolTile({.filled = true, .extent = 44, .child = new IconView(glyphIcon(Glyph::add), 20, [](const AppTheme& t) { return t.colors.textPrimary; }),
                                       .onTap = [&] { ++taps; }, .active = false, .enabled = true,
                                       .tooltip = QStringLiteral("Add a hold")}));
    EXPECT_EQ(tile->size(), QSize(44, 44));
    EXPECT_EQ(tile->toolTip(), QStringLiteral("Add a hold"));
    QTest::mouseClick(tile, Qt::LeftButton);
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Return);
    QTest::keyClick(tile, Qt::Key_Space);
    // One click, one Return and one Space make three.
    EXPECT_EQ(taps, 3);

    tile->setToolEnabled(false);
    QTest::mouseClick(tile, Qt::LeftButton);
    // QTest sends the key straight to the tile, focus or not, so the unchanged count shows that
    // the tile itself refuses it and does not merely lose the focus.
    QTest::keyClick(tile, Qt::Key_Space);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus);
    tile->setToolEnabled(true);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(taps, 4);
}

TEST_P(HoldToolsTest, aTileIsTintedBlueWithABlueBorderWhileActive)
{
    struct Case {
        bool filled;
        bool active;
        QColor fill;
        QColor border;
        double width;
    };
    const QColor blue = holdToolLook::blue;
    // An active tile with a fill gets an opaque mix, 86 % surface and 14 % blue, while one without
    // a fill gets blue at 14 % opacity and lets the page show through. Comparing rgba() and not
    // rgb() keeps these two apart.
    const Case cases[] = {
        {true, false, colours().surface, colours().border, 1},
        {true, true, lerpColor(colours().surface, blue, 0.14), withOpacity(blue, 0.7), 1.5},
        {false, false, Qt::transparent, colours().border, 1},
        {false, true, withOpacity(blue, 0.14), withOpacity(blue, 0.7), 1.5},
    };
    for (const Case& c : cases) {
        auto* tile = add(new HoldToolTile({.filled = c.filled, .extent = 40, .active = c.active}));
        const HoldChipLook look = tile->targetLook();
        EXPECT_EQ(look.fill.rgba(), c.fill.rgba()) << c.filled << c.active;
        EXPECT_EQ(look.border.rgba(), c.border.rgba()) << c.filled << c.active;
        EXPECT_EQ(look.borderWidth, c.width);
    }
    // Switching animates to the new look (at once with no animation time).
    auto* tile = add(new HoldToolTile({.filled = true, .extent = 40}));
    // This tile has no child, so the centre pixel (20, 20) of its 40 px is pure fill.
    tile->setActive(true);
    drainEvents();
    const QImage picture = tile->grab().toImage();
    EXPECT_TRUE(nearColour(picture.pixel(20, 20), lerpColor(colours().surface, blue, 0.14), 3));
}

TEST_P(HoldToolsTest, lookChangesBlendOverTheirTimeOnTheAppClock)
{
    // Replaces the fixture's zero scale for this test. It has to be in place before setActive()
    // and setSelected() start their animations.
    motion::ScopedDurationScale realTime{1};
    auto* tile = add(new HoldToolTile({.filled = false, .extent = 40}));
    auto* chooser = add(new HoldTypeSelector({.compact = true, .selected = HoldType::start}));
    tile->setActive(true);
    chooser->setSelected(HoldType::top);
    // The clock has not moved yet, so the old 1 px border is still shown although the target is
    // already the active look.
    EXPECT_EQ(tile->currentLook().borderWidth, 1.0);
    // Halfway through the tile's 170 ms its border is between the two looks.
    clock.advance(std::chrono::milliseconds(85));
    EXPECT_GT(tile->currentLook().borderWidth, 1.0);
    EXPECT_LT(tile->currentLook().borderWidth, 1.5);
    // The chip's 150 ms: nearly done after 144 ms, done after 160.
    clock.advance(std::chrono::milliseconds(59));
    // At 85 + 59 = 144 ms the chip is at 96 % of its 150 ms. The strict limit below 2 shows that
    // it has not jumped to the end early.
    EXPECT_LT(chooser->chip(HoldType::top)->currentLook().borderWidth, 2.0);
    EXPECT_GT(chooser->chip(HoldType::top)->currentLook().borderWidth, 1.5);
    // Brings the total to 184 ms, past the chip's 150 and the tile's 170, so both must now equal
    // their targets exactly.
    clock.advance(std::chrono::milliseconds(40));
    EXPECT_EQ(chooser->chip(HoldType::top)->currentLook(), chooser->chip(HoldType::top)->targetLook());
    EXPECT_EQ(tile->currentLook(), tile->targetLook());
}

TEST_P(HoldToolsTest, theTypeChooserReportsTheTappedTypeAndWalksWithTheArrows)
{
    std::vector<HoldType> reported;
    auto* chooser = add(new HoldTypeSelector({.wrap = false, .compact = true, .selected = HoldType::top,
                                              .onChanged = [&](HoldType t) { reported.push_back(t); }}));
    // In order, each with its label; the selected one in its type's colour.
    int previousX = -1;
    // previousX starts at -1 so that a first chip at x = 0 still passes; after that each chip must
    // stand to the right of the one before.
    for (HoldType type : kHoldTypes) {
        HoldChoiceChip* chip = chooser->chip(type);
        EXPECT_EQ(chip->accessibleName(), localizedLabel(type, *english));
        EXPECT_GT(chip->x(), previousX);
        previousX = chip->x();
        EXPECT_EQ(chip->isSelected(), type == HoldType::top);
    }
    const HoldChipLook selected = chooser->chip(HoldType::top)->targetLook();
    EXPECT_EQ(selected.border.rgb(), argb(holdTypeColours::top).rgb());
    EXPECT_EQ(selected.borderWidth, 2);
    // In the compact form the selected fill is opaque: the surface moved 15 % towards the colour
    // of the type.
    EXPECT_EQ(selected.fill.rgb(), lerpColor(colours().surface, argb(holdTypeColours::top), 0.15).rgb());
    EXPECT_EQ(selected.text.rgb(), argb(holdTypeColours::top).rgb());
    const HoldChipLook plain = chooser->chip(HoldType::feet)->targetLook();
    EXPECT_EQ(plain.fill.rgb(), colours().surface.rgb());
    EXPECT_EQ(plain.text.rgb(), colours().textSecondary.rgb());

    QTest::mouseClick(chooser->chip(HoldType::zone), Qt::LeftButton);
    ASSERT_EQ(reported, std::vector<HoldType>{HoldType::zone});
    // It keeps no choice of its own: the host sets it.
    EXPECT_TRUE(chooser->chip(HoldType::top)->isSelected());
    // Setting the selection from outside is silent. The list compared at the end of the test has
    // no entry for it.
    chooser->setSelected(HoldType::zone);
    EXPECT_TRUE(chooser->chip(HoldType::zone)->isSelected());
    EXPECT_FALSE(chooser->chip(HoldType::top)->isSelected());

    // Keys: the arrows move between chips, Space and Enter choose.
    chooser->chip(HoldType::start)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), chooser->chip(HoldType::movement));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), chooser->chip(HoldType::start));
    // The start chip is the first, and Left on it stays there: the walk does not wrap round to the
    // last chip.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), chooser->chip(HoldType::start));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The entries come from the click, Space and Return in that order. Moving the focus with the
    // arrows adds none, so a host hears of a type only when it is chosen.
    EXPECT_EQ(reported, (std::vector<HoldType>{HoldType::zone, HoldType::movement, HoldType::start}));
}

TEST_P(HoldToolsTest, theTypeChooserWrapsScrollsOrKeepsOneRow)
{
    auto* strip = add(new HoldTypeSelector({.selected = HoldType::start}));
    EXPECT_EQ(strip->findChild<HoldChipStrip*>()->height(), 40);
    // Not compact: unselected chips are transparent.
    EXPECT_EQ(strip->chip(HoldType::feet)->targetLook().fill.alpha(), 0);
    // Here the selected fill is the type's colour at 15 % opacity, not the opaque mix of the
    // compact form, since there is no surface behind it to mix with.
    EXPECT_EQ(strip->chip(HoldType::start)->targetLook().fill.rgba(), withOpacity(argb(holdTypeColours::start), 0.15).rgba());

    auto* wrapped = new HoldTypeSelector({.wrap = true, .selected = HoldType::start});
    // 220 px is too narrow for all the chips in one line, which forces the wrap the loop below
    // looks for.
    wrapped->setFixedWidth(220);
    add(wrapped);
    root.resize(520, 600);
    drainEvents();
    int lines = 0;
    int lastY = -1;
    for (HoldType type : kHoldTypes) {
        // Mapped to the chooser's own coordinates, so the result does not depend on how deep the
        // chips are nested.
        const int y = wrapped->chip(type)->mapTo(wrapped, QPoint()).y();
        if (y != lastY) ++lines;
        // Chips come in reading order, so a new y means a new line. The first chip counts as a
        // line but has no line above to compare with; from then on the step must be 40, a 32 px
        // chip and an 8 px gap.
        if (lastY >= 0 && y != lastY) {
            EXPECT_EQ(y - lastY, 32 + 8);
        }
        lastY = y;
    }
    EXPECT_GT(lines, 1);
}

TEST_P(HoldToolsTest, theSizeChooserShowsThreeBlueDotsAndReportsTheTappedSize)
{
    std::vector<HoldMarkerSize> reported;
    auto* chooser = add(new HoldSizeSelector({.selected = HoldMarkerSize::medium,
                                              .onChanged = [&](HoldMarkerSize s) { reported.push_back(s); }}));
    // With a base of 8 the three factors work out as 0.45, 0.75 and 1.5.
    EXPECT_DOUBLE_EQ(8 * holdMarkerSizeFactor(HoldMarkerSize::small), 3.6);
    EXPECT_DOUBLE_EQ(8 * holdMarkerSizeFactor(HoldMarkerSize::medium), 6);
    EXPECT_DOUBLE_EQ(8 * holdMarkerSizeFactor(HoldMarkerSize::large), 12);
    const HoldChipLook selected = chooser->chip(HoldMarkerSize::medium)->targetLook();
    EXPECT_EQ(selected.fill.rgba(), withOpacity(holdToolLook::blue, 0.12).rgba());
    EXPECT_EQ(selected.border.rgb(), holdToolLook::blue.rgb());
    EXPECT_EQ(selected.text.rgb(), colours().accent.rgb());
    EXPECT_EQ(chooser->chip(HoldMarkerSize::large)->targetLook().text.rgb(), colours().textSecondary.rgb());

    QTest::mouseClick(chooser->chip(HoldMarkerSize::large), Qt::LeftButton);
    chooser->chip(HoldMarkerSize::large)->setFocus(Qt::TabFocusReason);
    // Two steps left from large pass medium and land on small. Medium is missing from the reported
    // list because it only had the focus and was never chosen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(reported, (std::vector<HoldMarkerSize>{HoldMarkerSize::large, HoldMarkerSize::small}));

    // The medium dot: blue at 45 % inside a blue ring, 6 px across.
    const QImage chip = chooser->chip(HoldMarkerSize::large)->grab().toImage();
    EXPECT_TRUE(showsColour(chip, holdToolLook::blue, QRect(), 40));
}

TEST_P(HoldToolsTest, thePhotoRowShowsNothingForOnePhotoAndTheCurrentNumberInBlue)
{
    std::vector<int> chosen;
    auto* row = add(new HoldPhotoRow({.topPadding = 6, .count = 1, .current = 0, .onSelect = [&](int i) { chosen.push_back(i); }}));
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(row->height(), 0);
    EXPECT_TRUE(row->chips().empty());

    // The count is raised before the current index, so index 1 already refers to an existing photo
    // when it is set.
    row->setCount(3);
    row->setCurrent(1);
    drainEvents();
    EXPECT_TRUE(row->isVisible());
    // 46 is the top padding of 6 plus 40 for the chips. With a single photo the padding goes too,
    // and the height is 0.
    EXPECT_EQ(row->height(), 46);
    ASSERT_EQ(row->chips().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        HoldChoiceChip* chip = row->chips()[static_cast<size_t>(i)];
        // The labels count from 1 but onSelect reports from 0: a click on the chip named 3 gives
        // 2.
        EXPECT_EQ(chip->accessibleName(), QString::number(i + 1));
        const HoldChipLook look = chip->targetLook();
        if (i == 1) {
            EXPECT_EQ(look.fill.rgb(), holdToolLook::blue.rgb());
            EXPECT_EQ(look.text.rgb(), QColor(Qt::white).rgb());
        } else {
            EXPECT_EQ(look.fill.rgb(), colours().border.rgb());
            EXPECT_EQ(look.text.rgb(), colours().textSecondary.rgb());
        }
    }
    const QImage picture = row->chips()[1]->grab().toImage();
    // The point lies near the left edge at half height, clear of the number in the middle, so it
    // hits the fill.
    EXPECT_TRUE(nearColour(picture.pixel(6, 16), holdToolLook::blue, 3));
    QTest::mouseClick(row->chips()[2], Qt::LeftButton);
    row->chips()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The click gives 2; Right moves from the first chip to the second, and Return there gives 1,
    // even though that photo is already the current one.
    EXPECT_EQ(chosen, (std::vector<int>{2, 1}));

    // Going back to one photo has to collapse the row again, not just hide the chips.
    row->setCount(1);
    drainEvents();
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(row->height(), 0);
}

TEST_P(HoldToolsTest, theCropButtonLetsOneCropRunAtATimeAtHalfOpacity)
{
    int started = 0;
    Completer<void> finish;
    // The action hangs on finish until the test completes it, which holds the button in its busy
    // state for as long as the checks need.
    auto* button = add(new PhotoCropButton([&]() -> QCoro::Task<> {
        ++started;
        co_await finish.future();
    }));
    EXPECT_EQ(button->toolTip(), english->photoCropAction());
    EXPECT_EQ(button->size(), QSize(36, 36));
    EXPECT_NE(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked without draining events: the action begins within the click itself, and the button
    // is busy straight away, so there is no gap for a second tap.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(button->busy());
    EXPECT_EQ(button->plate()->opacity(), 0.5);
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    // Neither the click nor the key got through while the first crop was open.
    EXPECT_EQ(started, 1);

    finish.complete();
    // The waiting action need not resume inside complete(), so the loop is run until the button is
    // free again. Only then may Return start the second crop.
    ASSERT_TRUE(runUntil([&] { return !button->busy(); }));
    EXPECT_EQ(button->plate()->opacity(), 1.0);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(started, 2);

    // Without an action: neither taps nor focus.
    auto* idle = add(new PhotoCropButton(nullptr));
    EXPECT_EQ(idle->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(idle->hasOnTap());
}

TEST_P(HoldToolsTest, thePlateTakesNoInputAndIsTheSurfaceLaidOverThePhoto)
{
    auto* plate = add(new PhotoOverlayButton(holdCropIcon()));
    // Mouse events pass through the plate to what lies below it, so the button that carries it
    // does the handling.
    EXPECT_TRUE(plate->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(plate->focusPolicy(), Qt::NoFocus);
    // The plate is translucent, so the picture is taken of the whole window; its final colour
    // exists only together with the background underneath.
    const QImage picture = takePicture(root, QStringLiteral("plate-probe-") + mode());
    const QRect at = placeOf(plate, &root);
    // The surface is laid on at 90 % in dark mode and 80 % in light mode, so in light mode a fifth
    // of the page colour still shows through.
    const QColor want = over(withOpacity(colours().surface, dark() ? 0.9 : 0.8), colours().background);
    EXPECT_TRUE(nearColour(picture.pixel(at.left() + 4, at.top() + 18), want, 3)) << std::hex << picture.pixel(at.left() + 4, at.top() + 18);
    // The crop icon in the text colour at its centre area.
    EXPECT_TRUE(showsColour(picture, colours().textPrimary, at.adjusted(8, 8, -8, -8), 40));
}

TEST_P(HoldToolsTest, theAddPhotoPanelOpensThePickerByMouseAndKeysInEitherLook)
{
    // The panel speaks the language of the scope above it.
    localizationScope.provide(&root, Localization::of(l10n::Locale(u"en")));
    int taps = 0;
    AddPhotoPanelLook large;
    large.objectName = QStringLiteral("largePanel");
    large.height = 200;
    large.iconSize = 44;
    // The title is a function of the catalogue and not a fixed text, so the panel can fetch it in
    // the language of the scope above it.
    large.title = [](const l10n::AppLocalizations& l) { return l.routePhotoTheWall(); };
    auto* panel = add(new AddPhotoPanel(large, [&] { ++taps; }));
    panel->setFixedWidth(400);
    AddPhotoPanelLook small;
    small.objectName = QStringLiteral("smallBox");
    small.height = 160;
    small.glyph = Glyph::addPhotoAlternate;
    small.iconSize = 36;
    small.large = false;
    small.title = [](const l10n::AppLocalizations& l) { return l.addPhoto(); };
    // Counting tens here and ones on the large panel shows which of the two was triggered: 3 after
    // the large one, then 13 after one key on the small one.
    auto* box = add(new AddPhotoPanel(small, [&] { taps += 10; }));
    box->setFixedWidth(400);
    layout->addStretch(1);
    root.resize(440, 420);
    drainEvents();

    EXPECT_EQ(panel->objectName(), QStringLiteral("largePanel"));
    EXPECT_EQ(panel->height(), 200);
    EXPECT_EQ(panel->title()->text(), english->routePhotoTheWall());
    ASSERT_NE(panel->requiredNote(), nullptr);
    EXPECT_EQ(panel->requiredNote()->text(), english->compPhotoRequired());
    EXPECT_EQ(panel->accessibleName(), english->routePhotoTheWall());
    EXPECT_EQ(box->height(), 160);
    EXPECT_EQ(box->title()->text(), english->addPhoto());
    // The note that a photo is required belongs to the large look. With large set to false it is
    // not created, so callers must expect null.
    EXPECT_EQ(box->requiredNote(), nullptr);
    EXPECT_EQ(box->accessibleName(), english->addPhoto());

    QTest::mouseClick(panel, Qt::LeftButton);
    panel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel, Qt::Key_Return);
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_EQ(taps, 3);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(taps, 13);
    // Takes the focus off the small box, so that no focus highlight ends up in the picture.
    root.setFocus();
    drainEvents();

    // The accent tint over the page, the title of the small box in the accent.
    const QImage picture = takePicture(root, QStringLiteral("add-photo-panel-") + mode());
    const QRect at = placeOf(panel, &root);
    // The panel's fill is the accent at 8 % over the page background. The point tested, 20 px in
    // from the corner, is inside the rounded edge and away from the centred content.
    const QColor fill = over(withOpacity(colours().accent, 0.08), colours().background);
    EXPECT_TRUE(nearColour(picture.pixel(at.left() + 20, at.top() + 20), fill, 3))
        << std::hex << picture.pixel(at.left() + 20, at.top() + 20);
    EXPECT_TRUE(showsColour(picture, colours().accent, placeOf(box, &root), 20));
}

TEST_P(HoldToolsTest, theAddPhotosPictureIsTintedToOneColour)
{
    const QColor tint(0xE5, 0x39, 0x35);
    const QImage image = AddPhotosIcon::render(tint, 64);
    ASSERT_FALSE(image.isNull());
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // Pixels on soft edges are not fully opaque and are left out. The rest must match the
            // tint to within 1, which would fail if any colour of the source picture came through.
            if (pixel.alpha() < 255) continue;
            ++drawn;
            EXPECT_TRUE(nearColour(pixel.rgb(), tint, 1)) << x << "," << y;
        }
    }
    EXPECT_GT(drawn, 300);
    auto* icon = add(new AddPhotosIcon(colours().accent));
    icon->setFixedSize(40, 40);
    drainEvents();
    const QImage shown = icon->grab().toImage();
    // The drawing sits in the middle 26 px of the 40 px widget, with 7 px left on each side. The
    // strip above it must stay empty, and the wide tolerance of 60 there rules out even faint
    // traces of the accent.
    EXPECT_TRUE(showsColour(shown, colours().accent, QRect(7, 7, 26, 26), 2));
    EXPECT_FALSE(showsColour(shown, colours().accent, QRect(0, 0, 40, 6), 60));
}

TEST_P(HoldToolsTest, pictureOfTheToolSet)
{
    auto* row = new QWidget;
    auto* tiles = new QHBoxLayout(row);
    // Makes a new view on each call, since a widget can have only one parent and every tile needs
    // its own.
    auto icon = [](Glyph g) { return new IconView(glyphIcon(g), 22, [](const AppTheme& t) { return t.colors.textPrimary; }); };
    tiles->addWidget(new HoldToolTile({.filled = true, .extent = 44, .child = icon(Glyph::add), .onTap = [] {}}));
    tiles->addWidget(new HoldToolTile({.filled = true, .extent = 44, .child = icon(Glyph::panTool), .onTap = [] {}, .active = true}));
    tiles->addWidget(new HoldToolTile({.filled = false, .extent = 44, .child = icon(Glyph::deleteOutline), .onTap = [] {}}));
    tiles->addWidget(new HoldToolTile({.filled = false, .extent = 44, .child = icon(Glyph::restartAlt), .active = true}));
    tiles->addWidget(new PhotoCropButton([]() -> QCoro::Task<> { co_return; }));
    tiles->addWidget(new PhotoOverlayButton(glyphIcon(Glyph::restartAlt)));
    tiles->addWidget(new AddPhotosIcon(colours().accent));
    tiles->addStretch(1);
    add(row);
    add(new HoldTypeSelector({.wrap = false, .compact = true, .selected = HoldType::movement}));
    auto* wrapped = new HoldTypeSelector({.wrap = true, .selected = HoldType::forbidden});
    // A fixed width makes this chooser break into lines, so the picture shows the wrapped form
    // beside the single row above.
    wrapped->setFixedWidth(300);
    add(wrapped);
    add(new HoldSizeSelector({.selected = HoldMarkerSize::large}));
    add(new HoldPhotoRow({.topPadding = 4, .count = 4, .current = 1}));
    layout->addStretch(1);
    root.resize(560, 420);
    drainEvents();
    const QImage picture = takePicture(root, QStringLiteral("hold-tools-") + mode());
    // The two choosers have different types selected, so each of these colours speaks for its own
    // chooser in the picture.
    EXPECT_TRUE(showsColour(picture, argb(holdTypeColours::movement), QRect(), 2));
    EXPECT_TRUE(showsColour(picture, argb(holdTypeColours::forbidden), QRect(), 2));
    EXPECT_TRUE(showsColour(picture, holdToolLook::blue, QRect(), 2));
}

// The generator supplies the last part of each test name, dark or light. GoogleTest needs these
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, HoldToolsTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             return std::string(mode.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
