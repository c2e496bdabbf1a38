// Rendered pictures of the sort bar with chips, the search field, the rule switch cards, a field
// label with its information dot and the dot's explanation, in both modes, checked for the colours
// that should be there (no stored reference images: fonts differ between machines).
// VREX_PICTURES_DIR=<folder> keeps them there as PNG for a look by eye.
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/ListSortBar.h"
#include "core/widgets/controls/RuleSwitchCard.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/controls/UpdateRequiredScaffold.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QLabel>
#include <QLineEdit>

using namespace vrex;
using vrex::testing::drainEvents;
using vrex::testing::over;
using vrex::testing::placeOf;
using vrex::testing::showsColour;

namespace {

// A page in the theme's background colour, in the mode, with a column for the controls.
class PicturePage : public vrex::testing::BackgroundPage {
public:
    // The layout goes on the page itself, which is how column() can fetch it back later. Setting
    // the mode before any control joins means the theme is already chosen when they arrive.
    explicit PicturePage(ThemeMode mode)
    {
        (new ThemeHost(this, false))->setMode(mode);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(16, 16, 16, 16);
        box->setSpacing(12);
    }
    // The cast is unchecked: it holds only while the box layout from the constructor stays the
    // page's layout.
    QVBoxLayout& column() { return *static_cast<QVBoxLayout*>(layout()); }
};

// Sizes the page before drawing, since the wrapping and the widths follow from it. Call placeOf
// only after this, so that the rectangles searched belong to the size that was drawn.
QImage picture(QWidget& page, QSize size, const QString& name)
{
    page.resize(size);
    return vrex::testing::takePicture(page, name);
}

// Each test runs once per mode. The page, the picture's name and the expected colours all follow
// from the same parameter, so a test must hand GetParam() to its page or it would compare one
// mode's picture with the other mode's palette.
class ControlsPicturesTest : public controls_testing::WithEnglish,
                             public ::testing::WithParamInterface<ThemeMode> {
protected:
    // Ends the picture's name, for instance "sort-bar-dark", so the two modes don't share a file
    // name.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    // Expectations are taken from the palette, not written as literals, so they follow a change of
    // theme. brand::blue is used as it is in both modes.
    const AppColors& colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

enum class PictureOrder { newest, hardest };

}  // namespace

TEST_P(ControlsPicturesTest, theSortBarWithTextAndChips)
{
    // The page lives on the stack and the controls are made with new: adding them to its layout
    // makes them its children, so they go when it goes.
    PicturePage page(GetParam());
    std::vector<QWidget*> chips;
    // Five chips, to need more than one line: a 360 px page less two margins of 16 leaves 328 px.
    // Shorter texts or a wider page could let them fit on one line and fail the wrap check at the
    // end.
    for (const char* text : {"Boulder", "Lead", "Top rope", "Outdoor", "Sent this week"}) {
        auto* chip = new QLabel(QString::fromUtf8(text));
        chip->setMargin(6);
        chips.push_back(chip);
    }
    auto* bar = new ListSortBar<PictureOrder>({
        .options = {{PictureOrder::newest, QStringLiteral("Newest"), glyphIcon(Glyph::sort)},
                    {PictureOrder::hardest, QStringLiteral("Hardest"), glyphIcon(Glyph::panTool)}},
        .current = PictureOrder::newest,
        .chips = chips,
    });
    page.column().addWidget(bar);
    // This bar's field stays empty so that its hint is there to look for, while the first bar's
    // field gets text for the checks of the text and the clear button.
    auto* empty = new ListSortBar<PictureOrder>({
        .options = {{PictureOrder::newest, QStringLiteral("Newest"), glyphIcon(Glyph::sort)}},
        .current = PictureOrder::newest,
    });
    page.column().addWidget(empty);
    // Takes up the spare height, which the layout could otherwise share out among the bars.
    page.column().addStretch(1);
    bar->searchField()->setText(QStringLiteral("crimp"));
    const QImage image = picture(page, QSize(360, 220), QStringLiteral("sort-bar-") + mode());

    const QRect field = placeOf(bar->searchField(), &page);
    EXPECT_EQ(field.height(), 42);
    // Trimming 10 px above and below a 42 px field leaves a 22 px band inside it, clear of the
    // border. A flat fill can be held to a tight 3, while thin antialiased strokes such as text
    // need a loose 60.
    EXPECT_TRUE(showsColour(image, colours().surface, field.adjusted(20, 10, -20, -10), 3));
    EXPECT_TRUE(showsColour(image, colours().textPrimary, field, 60));                          // the text
    EXPECT_TRUE(showsColour(image, colours().accent, placeOf(bar->sortButton(), &page), 40));   // the sort icon
    // An assertion, not an expectation: the next check uses the button, so a null one has to end
    // the test here.
    ASSERT_NE(bar->searchField()->clearButton(), nullptr);
    EXPECT_TRUE(
        showsColour(image, colours().textSecondary, placeOf(bar->searchField()->clearButton(), &page), 60));
    EXPECT_TRUE(showsColour(image, colours().textMuted, placeOf(empty->searchField(), &page), 60));  // the hint
    // The chips wrapped onto a second line inside the page.
    EXPECT_GT(chips.back()->geometry().top(), chips.front()->geometry().top());
    EXPECT_LE(placeOf(chips.back(), &page).right(), page.width());
}

TEST_P(ControlsPicturesTest, theSearchFieldFocusedAndNot)
{
    PicturePage page(GetParam());
    auto* idle = new VrexSearchField(QStringLiteral("Search walls"));
    auto* focused = new VrexSearchField(QStringLiteral("Search users"));
    page.column().addWidget(idle);
    page.column().addWidget(focused);
    page.column().addStretch(1);
    // Qt gives keyboard focus only inside an active window, so the page is shown and activated
    // before setFocus(), and the focus is then waited for because it may arrive with a later
    // event.
    page.show();
    page.activateWindow();
    (void)QTest::qWaitForWindowActive(&page);
    focused->setFocus();
    ASSERT_TRUE(vrex::testing::runUntil([&] { return focused->isFocused(); }));
    const QImage image = picture(page, QSize(320, 130), QStringLiteral("search-field-") + mode());
    const QRect a = placeOf(idle, &page);
    const QRect b = placeOf(focused, &page);
    // Looks at a sliver 2 px wide and 4 px high, halfway down the left edge, where the border runs
    // straight and no corner curves away. Both fields are in one picture, so the last check shows
    // that the blue comes from the focus and not from the theme.
    EXPECT_TRUE(showsColour(image, colours().border, QRect(a.left(), a.center().y() - 2, 2, 4), 40));
    EXPECT_TRUE(showsColour(image, brand::blue, QRect(b.left(), b.center().y() - 2, 2, 4), 40));
    EXPECT_FALSE(showsColour(image, brand::blue, QRect(a.left(), a.center().y() - 2, 2, 4), 40));
}

TEST_P(ControlsPicturesTest, theRuleSwitchCardsOnOffAndReadOnly)
{
    PicturePage page(GetParam());
    RuleSwitchCard* on = noMatchingRuleCard(&page, true, [](bool) {});
    RuleSwitchCard* off = allFeetRuleCard(&page, false, [](bool) {});
    // No callback here: this is the read-only card. It is drawn for the picture, and the checks
    // below look at the other two.
    auto* campus = new CampusSwitchCard(true, {});
    page.column().addWidget(on);
    page.column().addWidget(off);
    page.column().addWidget(campus);
    page.column().addStretch(1);
    const QImage image = picture(page, QSize(380, 260), QStringLiteral("rule-cards-") + mode());

    const QColor background = colours().background;
    const QRect onRect = placeOf(on, &page);
    const QRect offRect = placeOf(off, &page);
    // The card's tint is translucent, so the expected colour is the tint blended over the page: at
    // 0.08, a channel of 0 over 255 comes out near 235. The sample is a short run 4 px inside the
    // left edge.
    EXPECT_TRUE(showsColour(image, over(withOpacity(brand::blue, 0.08), background),
                            QRect(onRect.left() + 4, onRect.center().y(), 4, 1), 4));
    EXPECT_TRUE(showsColour(image, over(withOpacity(colours().textMuted, 0.07), background),
                            QRect(offRect.left() + 4, offRect.center().y(), 4, 1), 4));
    EXPECT_TRUE(showsColour(image, brand::blue, placeOf(on->toggle(), &page), 30));           // the thumb
    // Without this counterpart the check above would also pass for a toggle that is blue in either
    // state.
    EXPECT_FALSE(showsColour(image, brand::blue, placeOf(off->toggle(), &page), 30));
    EXPECT_TRUE(showsColour(image, colours().textPrimary, placeOf(on->titleText(), &page), 60));
    // Only the left half of the card is searched, so a match can't come from anything in the right
    // half.
    EXPECT_TRUE(showsColour(image, colours().accent, onRect.adjusted(0, 0, -onRect.width() / 2, 0), 60));  // the icon
}

TEST_P(ControlsPicturesTest, theInfoTitleAndTheUpdatePage)
{
    PicturePage page(GetParam());
    auto* title = new InfoTitle(QStringLiteral("Grade scale"), QStringLiteral("How grades are shown."));
    page.column().addWidget(title);
    page.column().addStretch(1);
    const QImage image = picture(page, QSize(240, 60), QStringLiteral("info-title-") + mode());
    EXPECT_TRUE(showsColour(image, colours().textPrimary, placeOf(title->titleText(), &page), 60));
    EXPECT_TRUE(showsColour(image, colours().textMuted, placeOf(title->dot(), &page), 40));
    EXPECT_LE(placeOf(title->titleText(), &page).bottom(), page.height());

    PicturePage updatePage(GetParam());
    // Without margins the scaffold can fill the whole page, as it would a window.
    updatePage.column().setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new UpdateRequiredScaffold;
    updatePage.column().addWidget(scaffold);
    const QImage update = picture(updatePage, QSize(480, 420), QStringLiteral("update-required-") + mode());
    // The blended blue and the button's solid blue have to be told apart: at 0.7, a channel of 0
    // over 255 comes out near 77, far outside the 10 allowed for the button.
    EXPECT_TRUE(showsColour(update, over(withOpacity(brand::blue, 0.7), colours().background), {}, 40));
    EXPECT_TRUE(showsColour(update, brand::blue, {}, 10));  // the button
}

TEST_P(ControlsPicturesTest, theInfoDotsExplanationStandsOverTheWindow)
{
    // This needs the screen with a router instead of a PicturePage, because the dot opens its
    // dialog on the root navigator.
    controls_testing::ControlsScreen screen(GetParam(), QSize(600, 400));
    auto* dot = new InfoDot(QStringLiteral("How grades are shown everywhere: the Font scale or the V scale."),
                            QStringLiteral("Grade scale"));
    screen.layout().addWidget(dot);
    drainEvents();
    dot->activate();
    drainEvents();
    auto* dialog = screen.view().findChild<InfoDialogContent*>();
    ASSERT_NE(dialog, nullptr);
    // The picture and all the rectangles are taken from the router's view, since the dialog stands
    // over the page and not inside it.
    const QImage image = vrex::testing::takePicture(screen.view(), QStringLiteral("info-dot-explanation-") + mode());
    const QRect frame = placeOf(dialog, &screen.view());
    // The title and the text on the dialog's surface, "OK" in the accent at the bottom right.
    EXPECT_TRUE(vrex::testing::nearColour(image.pixel(frame.left() + 6, frame.center().y()), colours().surface, 2));
    EXPECT_TRUE(showsColour(image, colours().textPrimary, placeOf(dialog->titleText(), &screen.view()), 60));
    const QRect text = placeOf(dialog->paragraphTexts().front(), &screen.view());
    EXPECT_TRUE(showsColour(image, colours().textSecondary, text, 60));
    const QRect ok = placeOf(dialog->button(), &screen.view());
    EXPECT_TRUE(showsColour(image, colours().accent, ok, 40));
    EXPECT_GT(ok.left(), frame.center().x());
    EXPECT_TRUE(frame.contains(ok));
    // Closes the dialog and lets the events run out while the screen still exists.
    screen.router().rootNavigator().pop();
    drainEvents();
}

INSTANTIATE_TEST_SUITE_P(Modes, ControlsPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             // Names the runs ".../light" and ".../dark" instead of by index;
                             // GoogleTest needs these names to be unique.
                             return mode.param == ThemeMode::dark ? std::string("dark") : std::string("light");
                         });
