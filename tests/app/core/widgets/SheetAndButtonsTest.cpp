// The kit's bottom-sheet frame (its look a style value) and the buttons that change label, action
// and busy state in place, with pictures in both modes.
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "platform/async/Completer.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace vrex;
using vrex::testing::countColour;
using vrex::testing::showsColour;

namespace {

// A body of a known height at any width.
QWidget* sheetTestBody(int height)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addSpacing(height);
    return body;
}

}  // namespace

TEST(BottomSheetFrame, placesItsBodyBelowTheHandleAndAnswersItsHeight)
{
    struct Case {
        const char* name;
        BottomSheetStyle style;
        int bodyHeight;
        int windowHeight;
        int expectedTop;
        int expectedHeight;
    };
    BottomSheetStyle closer;
    // The handle begins 10 below the top and is 4 high, so a gap of 14 puts the body at 28; the
    // default 30 comes from a gap of 16.
    closer.handleGap = 14;
    BottomSheetStyle capped;
    // Half of an 800 window is 400, less than the 30 + 600 the body asks for, so the cap decides
    // and the body gets 370 to scroll in.
    capped.maxHeightShare = 0.5;
    capped.maxWidth = 480;
    const Case cases[] = {
        {"the kit's sheet", BottomSheetStyle{}, 200, 800, 30, 230},
        {"a closer handle", closer, 200, 800, 28, 228},
        {"capped by the window", capped, 600, 800, 30, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(600, c.windowHeight);
        window.show();
        // The window must have its size before the sheet is asked for a height, because the capped
        // case takes its share from it.
        auto* sheet = new BottomSheetFrame(c.style, &window);
        sheet->setBody(sheetTestBody(c.bodyHeight));
        EXPECT_EQ(c.style.contentTop(), c.expectedTop);
        EXPECT_TRUE(sheet->hasHeightForWidth());
        EXPECT_EQ(sheet->heightForWidth(600), c.expectedHeight);
        // Laid out at the full 600 also where the style allows 480: the width limit shows in the
        // size hint and in the sheet options, while the frame takes the geometry it is given.
        sheet->setGeometry(0, 0, 600, sheet->heightForWidth(600));
        sheet->show();
        EXPECT_EQ(sheet->bodyScroll()->geometry(), QRect(0, c.expectedTop, 600, c.expectedHeight - c.expectedTop));
        if (c.style.maxWidth > 0) EXPECT_EQ(sheet->sizeHint().width(), c.style.maxWidth);

        const router::SheetOptions options = BottomSheetFrame::sheetOptions(c.style);
        // These options leave the look to the frame: a transparent sheet lets the page show behind
        // the rounded corners, and the handle is switched off because the frame draws its own.
        EXPECT_TRUE(options.scrollControlled);
        EXPECT_TRUE(options.transparentBackground);
        EXPECT_EQ(options.showDragHandle, false);
        EXPECT_EQ(options.maxWidth, c.style.maxWidth);
    }
}

// Runs the picture test once per theme mode. mode() ends the picture names, so the two runs keep
// apart, and colours() gives the palette the pixels are compared with.
class BottomSheetPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

TEST_P(BottomSheetPicturesTest, theSurfaceIsRoundedAtTheTopWithTheHandleAndAnOptionalBorder)
{
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    auto* row = new QHBoxLayout(&page);
    row->setContentsMargins(12, 40, 12, 0);
    row->setSpacing(12);
    BottomSheetStyle bordered;
    bordered.surface = [](const AppTheme& t) { return t.colors.background; };
    bordered.borderWidth = 1;
    auto* plain = new BottomSheetFrame(BottomSheetStyle{});
    auto* framed = new BottomSheetFrame(bordered);
    plain->setBody(sheetTestBody(120));
    framed->setBody(sheetTestBody(120));
    // Aligned to the bottom, a frame keeps its own height of 30 + 120 = 150, which is just what
    // the page of 190 leaves below the margin of 40.
    row->addWidget(plain, 1, Qt::AlignBottom);
    row->addWidget(framed, 1, Qt::AlignBottom);
    page.resize(420, 190);
    const QImage picture = vrex::testing::takePicture(page, QStringLiteral("bottom_sheet_frame_") + mode());
    const QRect plainBox = vrex::testing::placeOf(plain, &page);
    const QRect framedBox = vrex::testing::placeOf(framed, &page);
    // The surface fills the sheet below its rounded top; the corner shows the page.
    EXPECT_TRUE(showsColour(picture, colours().surface, plainBox.adjusted(30, 40, -30, 0), 0));
    // One pixel in from the corner still lies outside the rounding, so the surface must not reach
    // it.
    EXPECT_TRUE(vrex::testing::nearColour(picture.pixel(plainBox.topLeft() + QPoint(1, 1)), colours().background));
    // The handle: centred across, 10 below the top, in the muted text colour at 45 %.
    const QRect handle(plainBox.center().x() - 10, plainBox.top() + 10, 20, 4);
    const QColor handleColour = vrex::testing::over(withOpacity(colours().textMuted, 0.45), colours().surface);
    // The box of 20 by 4 holds 80 pixels around the middle of the handle; more than 30 in its
    // colour prove it without asking for exact ends.
    EXPECT_GT(countColour(picture, handleColour, handle, 6), 30);
    // The bordered one: its border along the side, the page's colour inside.
    EXPECT_TRUE(showsColour(picture, colours().border, QRect(framedBox.left(), framedBox.top() + 40, 2, 40), 30));
}

INSTANTIATE_TEST_SUITE_P(Modes, BottomSheetPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& testCase) { return testCase.param == ThemeMode::dark ? "dark" : "light"; });

// Each button changes its label, action and busy state in place: the same widget, its focus kept.
TEST(KitButtons, changeLabelActionAndBusyInPlace)
{
    motion::ScopedDurationScale instant{0};
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    int gradientTaps = 0;
    int softTaps = 0;
    int actionTaps = 0;
    auto* gradient = new GradientButton(QStringLiteral("Save"), [&] { ++gradientTaps; });
    auto* soft = new VrexSoftButton(QStringLiteral("Preview"), [&] { ++softTaps; }, glyphIcon(Glyph::search));
    auto* action = new ActionButton(QStringLiteral("Send"), [&] { ++actionTaps; },
                                    [](const AppTheme& t) { return t.filledButton; });
    // The three buttons have different types, so the list names their common base; a bare braced
    // list would not compile.
    for (QWidget* button : std::initializer_list<QWidget*>{gradient, soft, action}) column->addWidget(button);
    window.resize(320, 240);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    // Given by hand once, so the test shows that a new label also replaces a name already set to
    // the old one.
    gradient->setAccessibleName(QStringLiteral("Save"));
    gradient->setFocus(Qt::TabFocusReason);

    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<void()> tapAll;
        // The counters run on through all the steps, so these are totals and not taps per step.
        std::array<int, 3> taps;  // gradient, soft, action after tapAll
    };
    auto tapAll = [&] {
        gradient->activate();
        soft->activate();
        action->activate();
    };
    // Busy: taps are ignored; cleared, they run again; a new action replaces the old.
    const Step steps[] = {
        {"as made", [] {}, tapAll, {1, 1, 1}},
        {"busy", [&] {
             gradient->setBusy(true);
             soft->setBusy(true);
             action->setBusy(true);
         }, tapAll, {1, 1, 1}},
        {"not busy", [&] {
             gradient->setBusy(false);
             soft->setBusy(false);
             action->setBusy(false);
         }, tapAll, {2, 2, 2}},
        {"new actions", [&] {
             // Adding 10 tells the new action from the old: 2 + 10 = 12, while 13 would mean that
             // both ran.
             gradient->setAction([&] { gradientTaps += 10; });
             soft->setAction([&] { softTaps += 10; });
             action->setAction([&] { actionTaps += 10; });
         }, tapAll, {12, 12, 12}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        step.tapAll();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<int, 3>{gradientTaps, softTaps, actionTaps}), step.taps);
    }

    gradient->setLabel(QStringLiteral("Saved"));
    soft->setLabel(QStringLiteral("Look again"));
    action->setLabel(QStringLiteral("Sent"));
    EXPECT_EQ(gradient->label(), QStringLiteral("Saved"));
    EXPECT_EQ(gradient->accessibleName(), QStringLiteral("Saved"));
    EXPECT_EQ(soft->accessibleName(), QStringLiteral("Look again"));
    EXPECT_EQ(action->accessibleName(), QStringLiteral("Sent"));
    // The focus was set before the first step, so this shows it outlived the busy state, the new
    // actions and the new labels.
    EXPECT_TRUE(gradient->hasFocus());

    // Without an action: the disabled look, no focus.
    gradient->setAction({});
    soft->setAction(nullptr);
    EXPECT_FALSE(gradient->enabledLook());
    EXPECT_FALSE(gradient->hasFocus());
    EXPECT_FALSE(soft->isEnabled());
    gradient->setAction([] {});
    soft->setAction([] {});
    EXPECT_TRUE(gradient->enabledLook());
    EXPECT_TRUE(soft->isEnabled());
}

TEST(KitButtons, aSoftButtonStaysBusyWhileItsTaskRunsAfterItsActionChanges)
{
    Completer<void> saving;
    int runs = 0;
    VrexSoftButton button(QStringLiteral("Save"), [&]() -> QCoro::Task<> {
        ++runs;
        // The action is replaced while this coroutine waits, and the captures live in the lambda,
        // not in the coroutine. The copy lies in the coroutine's own frame and so lasts until it
        // ends; it shares its state with saving, whose complete() wakes it.
        const Completer<void> wait = saving;
        co_await wait.future();
    }, glyphIcon(Glyph::check));
    button.activate();
    button.setAction([&] { ++runs; });
    // Ignored, because the first task is still waiting: the new action is in place but runs stays
    // 1.
    button.activate();
    EXPECT_TRUE(button.busy());
    EXPECT_EQ(runs, 1);
    saving.complete();
    // The task may resume through the event loop, so the test runs the loop until busy clears
    // instead of checking at once.
    ASSERT_TRUE(vrex::testing::runUntil([&] { return !button.busy(); }));
    button.activate();
    EXPECT_EQ(runs, 2);
}

class ButtonPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(ButtonPicturesTest, relabelledButtonsLookAsIfMadeSo)
{
    // Builds the same page with the final label from the start, or with another one that is
    // changed before the picture is taken.
    auto pictureOf = [&](bool relabel, const QString& name) {
        vrex::testing::BackgroundPage page;
        (new ThemeHost(&page, false))->setMode(GetParam());
        auto* column = new QVBoxLayout(&page);
        const QString first = relabel ? QStringLiteral("Create wall") : QStringLiteral("Create area");
        auto* gradient = new GradientButton(first, [] {}, {.icon = glyphIcon(Glyph::check)});
        auto* soft = new VrexSoftButton(first, [] {}, glyphIcon(Glyph::check));
        column->addWidget(gradient);
        column->addWidget(soft);
        if (relabel) {
            gradient->setLabel(QStringLiteral("Create area"));
            soft->setLabel(QStringLiteral("Create area"));
        }
        page.resize(300, 140);
        return vrex::testing::takePicture(page, name);
    };
    const QImage made = pictureOf(false, QStringLiteral("buttons_made_") + mode());
    const QImage relabelled = pictureOf(true, QStringLiteral("buttons_relabelled_") + mode());
    // Compared pixel by pixel without tolerance, so a width or a position left over from the first
    // label would show.
    EXPECT_EQ(made, relabelled);
}

TEST_P(ButtonPicturesTest, aForwardButtonDrawsItsIconAfterTheLabel)
{
    // The columns where the label or the icon shows, left to right.
    auto inkColumns = [&](bool after) {
        vrex::testing::BackgroundPage page;
        (new ThemeHost(&page, false))->setMode(GetParam());
        auto* button = new ActionButton(QStringLiteral("Next"), [] {}, [](const AppTheme& t) { return t.textButton; }, &page);
        button->setIcon(glyphIcon(Glyph::chevronRight), 18);
        button->setIconAfterLabel(after);
        page.resize(200, 60);
        button->setGeometry(0, 0, 200, 60);
        const QImage shown = vrex::testing::takePicture(page, QStringLiteral("button_icon_") + (after ? "after_" : "before_") + mode());
        // Ink: whatever differs from the button's own fill inside its box.
        const QColor fill(shown.pixel(12, 30));
        QList<int> columns;
        // The outer 12 pixels are left out, so the button's edges and corners are not taken for
        // ink.
        for (int x = 12; x < shown.width() - 12; ++x) {
            for (int y = 12; y < shown.height() - 12; ++y) {
                if (!vrex::testing::nearColour(shown.pixel(x, y), fill, 30)) {
                    columns.append(x);
                    break;
                }
            }
        }
        return columns;
    };
    const QList<int> before = inkColumns(false);
    const QList<int> after = inkColumns(true);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(after.isEmpty());
    // The same content, centred alike (within the chevron's own margin); the wide blank between
    // icon and label moves from the left end to the right end.
    EXPECT_NEAR(before.first(), after.first(), 8);
    EXPECT_NEAR(before.last(), after.last(), 8);
    // Where the first blank of at least 6 columns starts, counted from the content's start.
    const auto wideBlank = [](const QList<int>& columns) {
        for (int i = 1; i < columns.size(); ++i) {
            // A step of more than 6 between neighbours means six blank columns or more: 10 and 17
            // have 11 to 16 empty between them. The gaps between letters must stay narrower, or
            // the first one found would not be the one beside the icon.
            if (columns.at(i) - columns.at(i - 1) > 6) return columns.at(i - 1) - columns.first();
        }
        return -1;
    };
    const int span = before.last() - before.first();
    const int blankBefore = wideBlank(before);
    const int blankAfter = wideBlank(after);
    // -1 means no wide blank was found, and it would pass the check for the icon in front, so it
    // is ruled out first.
    ASSERT_GE(blankBefore, 0);
    ASSERT_GE(blankAfter, 0);
    // With a span of 60, the blank beside a leading icon must start before 20 and the one beside a
    // trailing icon after 34.
    EXPECT_LT(blankBefore, span / 3) << "the icon stands before the label";
    EXPECT_GT(blankAfter, 2 * span / 3 - 6) << "the icon stands after the label";
}

TEST_P(ButtonPicturesTest, aWrappingButtonTakesMoreLinesWhenNarrowAndIsDimmedWithoutAnAction)
{
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    const auto style = [](const AppTheme& t) { return t.filledButton; };
    auto* button = new ActionButton(QStringLiteral("Paste a friend's link here"), nullptr, style,
                                    {.maxLines = 2, .disabledOpacity = 0.38}, &page);
    button->setIcon(glyphIcon(Glyph::link), 18);
    const QSize natural = button->sizeHint();
    EXPECT_TRUE(button->hasHeightForWidth());
    EXPECT_EQ(button->heightForWidth(natural.width()), natural.height());
    // Narrower than its label, it wraps onto two lines inside its padding.
    const ButtonStyle look = style(*themeOf(button));
    const double line = QFontMetricsF(look.text.font()).height();
    // Half the width of the single line does not hold the label, so it wraps; the limit of two
    // lines then holds the height even at 40.
    const int narrow = natural.width() / 2;
    EXPECT_GT(button->heightForWidth(narrow), natural.height());
    // Two text lines plus the padding above and below. The font height can be fractional while the
    // button's height is a whole number, hence the tolerance of 1.
    EXPECT_NEAR(button->heightForWidth(narrow), 2 * line + look.padding.top() + look.padding.bottom(), 1.0);
    // However narrow, never more than two lines.
    EXPECT_EQ(button->heightForWidth(40), button->heightForWidth(narrow));

    // Without an action it reads as disabled and is drawn at 38 %: its fill lies nearer the page.
    EXPECT_FALSE(button->isEnabled());
    page.resize(natural.width() + 20, natural.height() + 20);
    button->setGeometry(10, 10, natural.width(), natural.height());
    const QColor pageColour = colorsOf(&page).background;
    const QColor fill = style(*themeOf(button)).background;
    const QImage dimmed = vrex::testing::takePicture(page, QStringLiteral("button_wrapping_dimmed_") + mode());
    // The button starts at 10, so 14 is 4 pixels into it, at half its height: within the fill and
    // ahead of the label.
    const QPoint inside(14, 10 + natural.height() / 2);
    // 38 % of 255 is 96.9, so the fill is laid over the page with an alpha of 97.
    EXPECT_TRUE(vrex::testing::nearColour(dimmed.pixel(inside), vrex::testing::over(QColor(fill.red(), fill.green(), fill.blue(), 97), pageColour), 6));
    // With an action the same pixel must show the plain fill, which ties the dimming to the
    // missing action.
    button->setAction([] {});
    EXPECT_TRUE(button->isEnabled());
    const QImage shown = vrex::testing::takePicture(page, QStringLiteral("button_wrapping_shown_") + mode());
    EXPECT_TRUE(vrex::testing::nearColour(shown.pixel(inside), fill, 6));
}

INSTANTIATE_TEST_SUITE_P(Modes, ButtonPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& testCase) { return testCase.param == ThemeMode::dark ? "dark" : "light"; });
