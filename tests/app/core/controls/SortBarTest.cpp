// The sort bar over a list, the shared search field look, and how both answer the user.
#include "core/widgets/HitArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/controls/ListSortBar.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/controls/WrapRow.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

// These tests put a sort bar or a bare search field on a themed screen, send it keys and clicks,
// and compare both what it shows and what it reports. The callbacks wired up in makeBar append to
// two lists in the fixture, which stand for the owner: a choice or a typed text only lands there,
// and the bar's own state moves when the test calls a setter. Events are drained after a widget is
// added or used, before its geometry, menu or buttons are read.
enum class RouteOrder { newest, hardest, mostSent };

// The lists start empty for each test, but rounds of a loop inside one test share them, so such a
// test clears them itself.
class SortBarTest : public controls_testing::WithEnglish {
protected:
    std::vector<RouteOrder> sorted;
    QStringList searched;

    // Builds the bar with options in the order of the enum, so an option's index equals its enum
    // value: newest 0, hardest 1, mostSent 2. The expected indexes in the tests rest on that
    // order.
    ListSortBar<RouteOrder>* makeBar(ControlsScreen& screen, RouteOrder current, std::vector<QWidget*> chips = {})
    {
        auto* bar = new ListSortBar<RouteOrder>({
            .options = {{RouteOrder::newest, QStringLiteral("Newest"), glyphIcon(Glyph::sort)},
                        {RouteOrder::hardest, QStringLiteral("Hardest"), glyphIcon(Glyph::panTool)},
                        {RouteOrder::mostSent, QStringLiteral("Most sent"), glyphIcon(Glyph::directionsWalk)}},
            .current = current,
            .onSort = [this](const RouteOrder& order) { sorted.push_back(order); },
            .onSearch = [this](const QString& text) { searched << text; },
            .chips = std::move(chips),
        });
        screen.layout().addWidget(bar);
        drainEvents();
        return bar;
    }
};

}  // namespace

TEST_F(SortBarTest, theMenuMarksTheCurrentOrderAndChoosingTellsTheOwnerWithoutChangingIt)
{
    struct Case {
        const char* name;
        RouteOrder current;
        std::optional<int> marked;  // the entry shown as current
        int shown;                  // whose icon the button shows
    };
    const Case cases[] = {
        {"current among the options", RouteOrder::hardest, 1, 1},
        {"current is the first", RouteOrder::newest, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second round would compare {mostSent, hardest} with {hardest}.
        sorted.clear();
        ControlsScreen screen;
        auto* bar = makeBar(screen, c.current);
        EXPECT_EQ(bar->currentChoice(), c.marked);
        EXPECT_EQ(bar->shownChoice(), c.shown);
        EXPECT_EQ(bar->buttonIconColour(), colorsOf(bar).accent);
        EXPECT_EQ(bar->sortButton()->toolTip(), english->wallSortLabel());
        EXPECT_EQ(bar->searchField()->input()->placeholderText(), english->wallSearchHint());
        // 8 px right of the field, which is 42 high and takes the rest of the width.
        EXPECT_EQ(bar->searchField()->height(), 42);
        // QRect::right() is left + width - 1, hence the extra 1: a field from 0 with width 100 has
        // right 99, and a button at 108 gives 108 - 99 - 1 = 8.
        EXPECT_EQ(bar->sortButton()->geometry().left() - bar->searchField()->geometry().right() - 1, 8);

        bar->sortButton()->activate();
        drainEvents();
        SortMenu* menu = bar->menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->entries().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SortMenuEntry* entry = menu->entries()[std::size_t(i)];
            // An empty optional compares unequal to every index, so a case with no marked entry
            // would expect none to be current.
            const bool current = c.marked == i;
            EXPECT_EQ(entry->isCurrent(), current) << i;
            EXPECT_EQ(entry->height(), 48);
            EXPECT_EQ(entry->iconColour(), current ? colorsOf(bar).accent : colorsOf(bar).textSecondary) << i;
            EXPECT_EQ(entry->labelWeight(), current ? 700 : 500) << i;
        }
        EXPECT_EQ(menu->entries()[2]->label(), QStringLiteral("Most sent"));

        // Keyboard: the current entry has the focus; Down then Enter chooses the one after it.
        ASSERT_TRUE(vrex::testing::runUntil([&] { return QApplication::focusWidget() != nullptr; }));
        // The focus widget is asked for again before each key, because Down moves the focus to
        // another entry and Enter has to go to that one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        drainEvents();
        // The entry below the current one: from newest (0) Down leads to hardest (1), from hardest
        // (1) to mostSent (2). Neither case starts on the last entry, so shown + 1 below stays a
        // valid index.
        const RouteOrder next = c.current == RouteOrder::newest ? RouteOrder::hardest : RouteOrder::mostSent;
        EXPECT_EQ(sorted, std::vector<RouteOrder>{next});
        EXPECT_EQ(bar->menu(), nullptr);
        // Nothing changes until the owner says so.
        EXPECT_EQ(bar->currentChoice(), c.marked);
        bar->setCurrent(next);
        EXPECT_EQ(bar->shownChoice(), c.shown + 1);
    }
}

// Only two options are given while the current value is a third one, so the lookup finds no index:
// currentChoice is empty, and shownChoice falls back to 0 so that the button still has an icon.
TEST_F(SortBarTest, aCurrentValueOutsideTheOptionsShowsTheFirstAndMarksNoEntry)
{
    ControlsScreen screen;
    auto* bar = new ListSortBar<RouteOrder>({
        .options = {{RouteOrder::newest, QStringLiteral("Newest"), glyphIcon(Glyph::sort)},
                    {RouteOrder::hardest, QStringLiteral("Hardest"), glyphIcon(Glyph::panTool)}},
        .current = RouteOrder::mostSent,
        .onSort = [this](const RouteOrder& order) { sorted.push_back(order); },
    });
    screen.layout().addWidget(bar);
    drainEvents();
    EXPECT_EQ(bar->currentChoice(), std::nullopt);
    EXPECT_EQ(bar->shownChoice(), 0);
    bar->openMenu();
    drainEvents();
    ASSERT_NE(bar->menu(), nullptr);
    for (SortMenuEntry* entry : bar->menu()->entries()) {
        EXPECT_FALSE(entry->isCurrent());
        EXPECT_EQ(entry->labelWeight(), 500);
    }
    // The first entry's icon is already on the button, yet choosing it must still be reported,
    // since it was not the current order.
    QTest::mouseClick(bar->menu()->entries()[0], Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(sorted, std::vector<RouteOrder>{RouteOrder::newest});
}

TEST_F(SortBarTest, everyChangeOfTheTextIsASearchAndClearingSearchesForNothingOnce)
{
    ControlsScreen screen;
    auto* bar = makeBar(screen, RouteOrder::newest);
    VrexSearchField* field = bar->searchField();
    EXPECT_EQ(field->clearButton(), nullptr);

    field->input()->setFocus();
    QTest::keyClicks(field->input(), QStringLiteral("6b"));
    // Each key reports the whole text so far, not just the new character: "6", then "6b".
    EXPECT_EQ(searched, (QStringList{QStringLiteral("6"), QStringLiteral("6b")}));
    ASSERT_NE(field->clearButton(), nullptr);
    EXPECT_TRUE(field->clearButton()->isVisible());
    // The bar's clear button is a close button.
    EXPECT_EQ(field->clearButton()->toolTip(), english->commonClose());

    // The text stays while the owner changes the order and the chips.
    bar->setCurrent(RouteOrder::mostSent);
    bar->setChips({new QLabel(QStringLiteral("Boulder"))});
    EXPECT_EQ(field->text(), QStringLiteral("6b"));

    // Drops the two typed searches, so the comparison below sees only what the clear button
    // causes.
    searched.clear();
    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    drainEvents();
    // A list of exactly one empty text: a second report from the same click would make it longer
    // and fail.
    EXPECT_EQ(searched, QStringList{QString()});
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->clearButton(), nullptr);
    EXPECT_TRUE(field->input()->hasFocus());
}

TEST_F(SortBarTest, chipsStandUnderTheBarWrappedOntoLinesAndNoneLeaveNoSecondLine)
{
    ControlsScreen screen(ThemeMode::light, QSize(300, 400));
    auto* plain = makeBar(screen, RouteOrder::newest);
    EXPECT_EQ(plain->chipRow(), nullptr);
    EXPECT_EQ(plain->sizeHint().height(), 42);

    std::vector<QWidget*> chips;
    for (int i = 0; i < 5; ++i) {
        auto* chip = new QWidget;
        chip->setFixedSize(80, 30);
        chips.push_back(chip);
    }
    // The vector is passed by value, so the local copy still points to the chips whose places are
    // checked below.
    auto* bar = makeBar(screen, RouteOrder::newest, chips);
    ASSERT_NE(bar->chipRow(), nullptr);
    drainEvents();
    EXPECT_GE(bar->chipRow()->geometry().top(), bar->searchField()->geometry().bottom());
    // Within the row's width (about 280 px): three chips a line, 8 apart, lines 4 apart.
    const int rowWidth = bar->chipRow()->width();
    // Three chips need 3 * 80 + 2 * 8 = 256 px and four need 344. A row width from 256 up to 343
    // therefore holds exactly three a line, and the places below do not depend on the precise
    // margins.
    ASSERT_GE(rowWidth, 3 * 80 + 2 * 8);
    ASSERT_LT(rowWidth, 4 * 80 + 3 * 8);
    EXPECT_EQ(chips[0]->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(chips[1]->geometry().left(), 88);
    EXPECT_EQ(chips[2]->geometry().left(), 176);
    // The fourth chip opens the second line at 30 + 4 = 34. Five chips fill two lines, so the row
    // is 30 + 4 + 30 = 64 high.
    EXPECT_EQ(chips[3]->geometry().topLeft(), QPoint(0, 34));
    EXPECT_EQ(bar->chipRow()->height(), 64);
}

TEST_F(SortBarTest, theSearchLookFollowsTheThemeAndMarksTheFocusInBrandBlue)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        ControlsScreen screen(mode);
        auto* field = new VrexSearchField(QStringLiteral("Search walls"));
        screen.layout().addWidget(field);
        drainEvents();
        const AppColors colours = colorsOf(field);
        // No clear action is passed here, so the decoration reports no clear button; the call
        // further down passes one and gets the tooltip for it.
        SearchDecoration d = vrexSearchDecoration(field, QStringLiteral("Search walls"));
        EXPECT_EQ(d.hintColour, colours.textMuted);
        EXPECT_EQ(d.fill, colours.surface);
        EXPECT_EQ(d.border, colours.border);
        EXPECT_EQ(d.focusedBorder, brand::blue);
        EXPECT_DOUBLE_EQ(d.focusedBorderWidth, 1.5);
        EXPECT_DOUBLE_EQ(d.radius, 12);
        EXPECT_FALSE(d.clear);
        EXPECT_EQ(vrexSearchDecoration(field, {}, [] {}).clearTooltip, english->wallSearchClear());

        // Focused, a brand blue outline; not, the border colour.
        field->setFocus();
        ASSERT_TRUE(vrex::testing::runUntil([&] { return field->isFocused(); }));
        // Despite its name this is a distance: the summed difference of the three colour channels
        // from brand blue, 0 for an exact match. It samples the leftmost pixel at half height,
        // where the outline runs straight, away from the rounded corners.
        auto blueness = [&] {
            const QImage image = field->grab().toImage();
            const QColor edge = image.pixelColor(0, image.height() / 2);
            return std::abs(edge.blue() - brand::blue.blue()) + std::abs(edge.red() - brand::blue.red()) +
                   std::abs(edge.green() - brand::blue.green());
        };
        EXPECT_LT(blueness(), 90);
        field->clearFocus();
        drainEvents();
        // The same pixel must now be far from brand blue, which shows that the focus, and not the
        // theme's border, made it blue.
        EXPECT_GT(blueness(), 90);
        // The hint and placeholder stay in the muted colour.
        EXPECT_EQ(field->input()->palette().color(QPalette::PlaceholderText), colours.textMuted);
    }
}
