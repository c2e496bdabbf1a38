// The virtualised list: only the items near the view are widgets, kept by key while they stay,
// reused by kind as the list scrolls, the rest let go; an inactive list keeps them hidden; and
// pictures of a scrolled list of cards in both modes.
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

using namespace vrex;

namespace {

namespace virtualRows {
inline constexpr int height = 64;
inline constexpr int gap = 8;
inline constexpr int step = height + gap;
inline constexpr int width = 320;
}  // namespace virtualRows

// Rows one under another; every third a header (never reused), the others rows (reused).
std::vector<VirtualizedItem> virtualRowItems(int count, const QString& prefix = QStringLiteral("row"))
{
    std::vector<VirtualizedItem> items;
    for (int i = 0; i < count; ++i) {
        const bool header = i % 3 == 0;
        items.push_back(VirtualizedItem{prefix + QString::number(i), header ? 0 : 1,
                                        QRect(16, i * virtualRows::step, virtualRows::width, virtualRows::height)});
    }
    return items;
}

// A list on a page with a delegate that labels its widgets by item and counts what it does.
struct VirtualListBench {
    vrex::testing::BackgroundPage page;
    VirtualizedList* list = new VirtualizedList(&page);
    int made = 0;
    int filled = 0;
    int refreshed = 0;
    int placings = 0;

    VirtualListBench()
    {
        (new ThemeHost(&page, false))->setMode(ThemeMode::light);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);
        VirtualizedList::Delegate delegate;
        delegate.make = [this](int index, QWidget* spare) {
            QWidget* widget = spare;
            if (widget) {
                ++filled;
            } else {
                ++made;
                widget = new QWidget(list->content());
            }
            widget->setObjectName(list->items()[std::size_t(index)].key);
            return widget;
        };
        delegate.refresh = [this](QWidget*, int) { ++refreshed; };
        delegate.placed = [this] { ++placings; };
        list->setDelegate(delegate);
        page.resize(360, 300);
        page.show();
        vrex::testing::drainEvents();
    }
    std::vector<QString> names() const
    {
        std::vector<QString> result;
        for (QWidget* widget : list->itemWidgets()) result.push_back(widget->objectName());
        return result;
    }
};

TEST(VirtualizedListTest, onlyItemsNearTheViewAreWidgetsAndLeavingRowsAreFilledAgain)
{
    VirtualListBench bench;
    bench.list->setItems(virtualRowItems(100), 100 * virtualRows::step, 100);
    // 300 high with 100 prepared below: rows 0 to 5 (row 5 begins at 360).
    EXPECT_EQ(bench.names(), (std::vector<QString>{"row0", "row1", "row2", "row3", "row4", "row5"}));
    EXPECT_EQ(bench.list->itemIndexes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(bench.made, 6);
    EXPECT_EQ(bench.list->content()->height(), 100 * virtualRows::step);
    for (QWidget* widget : bench.list->itemWidgets()) {
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->geometry(), bench.list->items()[std::size_t(widget->objectName().mid(3).toInt())].rect);
    }

    // Scrolling far: the rows that left wait and are filled again, the headers go.
    QPointer<QWidget> header = bench.list->itemWidgets().front();
    bench.list->verticalScrollBar()->setValue(50 * virtualRows::step);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header.isNull()) << "a header is let go";
    const std::vector<QString> far = bench.names();
    ASSERT_FALSE(far.empty());
    EXPECT_EQ(far.front(), QStringLiteral("row48")) << "100 prepared above";
    EXPECT_LE(int(far.size()), 9);
    EXPECT_EQ(bench.filled, 4) << "the four rows that left are filled again";
    EXPECT_LE(bench.made, 6 + int(far.size()) - 4);

    // Scrolling by a little: the rows that stay are kept (and refreshed), not made again.
    const int madeBefore = bench.made + bench.filled;
    const int refreshedBefore = bench.refreshed;
    bench.list->verticalScrollBar()->setValue(50 * virtualRows::step + 10);
    EXPECT_EQ(bench.made + bench.filled, madeBefore);
    EXPECT_GT(bench.refreshed, refreshedBefore);
    EXPECT_GT(bench.placings, 2);
}

TEST(VirtualizedListTest, newItemsKeepTheWidgetsOfTheirKeysAndAShortListFillsTheView)
{
    VirtualListBench bench;
    bench.list->setItems(virtualRowItems(4), 4 * virtualRows::step, 0);
    const std::vector<QWidget*> before = bench.list->itemWidgets();
    ASSERT_EQ(before.size(), 4u);
    // The same keys in another order and place: the same widgets, at the new places.
    std::vector<VirtualizedItem> moved = virtualRowItems(4);
    std::reverse(moved.begin(), moved.end());
    for (int i = 0; i < 4; ++i) moved[std::size_t(i)].rect.moveTop(i * virtualRows::step);
    bench.list->setItems(moved, 4 * virtualRows::step, 0);
    const std::vector<QWidget*> after = bench.list->itemWidgets();
    EXPECT_EQ(std::set<QWidget*>(after.begin(), after.end()), std::set<QWidget*>(before.begin(), before.end()));
    EXPECT_EQ(after.front(), before.back());
    EXPECT_EQ(after.front()->y(), 0);
    EXPECT_EQ(bench.made, 4);
    // Shorter than the view, the content still fills it (it takes the wheel at the top).
    EXPECT_EQ(bench.list->content()->height(), bench.list->viewport()->height());

    // Other keys: reusable rows are filled again, never-reused headers are made anew.
    bench.list->setItems(virtualRowItems(4, QStringLiteral("new")), 4 * virtualRows::step, 0);
    EXPECT_EQ(bench.made, 6) << "two headers";
    EXPECT_EQ(bench.filled, 2) << "two rows";
    EXPECT_EQ(bench.list->spareCount(), 0);
}

TEST(VirtualizedListTest, anInactiveListKeepsItsWidgetsHiddenUntilItPlacesAgain)
{
    VirtualListBench bench;
    bench.list->setItems(virtualRowItems(10), 10 * virtualRows::step, 0);
    const std::vector<QWidget*> shown = bench.list->itemWidgets();
    const int placings = bench.placings;
    bench.list->setActive(false);
    bench.list->setItems(virtualRowItems(2), 2 * virtualRows::step, 0);
    for (QWidget* widget : shown) EXPECT_TRUE(widget->isHidden());
    EXPECT_EQ(bench.list->itemWidgets(), shown) << "kept for later";
    EXPECT_EQ(bench.placings, placings);
    bench.list->setActive(true);
    bench.list->setItems(virtualRowItems(10), 10 * virtualRows::step, 0);
    EXPECT_EQ(bench.list->itemWidgets(), shown);
    for (QWidget* widget : shown) EXPECT_TRUE(widget->isVisible());
}

class VirtualizedListPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

TEST_P(VirtualizedListPicturesTest, aScrolledListOfCardsShowsThePageBetweenThem)
{
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new VirtualizedList;
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(list);
    int made = 0;
    VirtualizedList::Delegate delegate;
    delegate.make = [list, &made](int index, QWidget* spare) -> QWidget* {
        const QString text = QStringLiteral("Item %1").arg(index + 1);
        if (auto* card = qobject_cast<VrexCard*>(spare)) {
            card->findChild<StyledText*>()->setText(text);
            return card;
        }
        ++made;
        auto* label = new StyledText(text, [](const AppTheme& t) { return t.text.bodyLarge; });
        return new VrexCard(label, {.padding = QMargins(16, 20, 16, 20), .shadow = false}, list->content());
    };
    list->setDelegate(delegate);
    page.resize(360, 300);
    page.show();
    vrex::testing::drainEvents();
    std::vector<VirtualizedItem> items;
    const int cardWidth = list->viewport()->width() - 32;
    for (int i = 0; i < 200; ++i) items.push_back(VirtualizedItem{QString::number(i), 1, QRect(16, 16 + i * 72, cardWidth, 64)});
    list->setItems(items, 16 + 200 * 72, 72);
    list->verticalScrollBar()->setValue(72 * 120);
    vrex::testing::drainEvents();

    const QImage picture = vrex::testing::takePicture(page, QStringLiteral("virtualized-list-") + mode());
    EXPECT_LE(made, 10) << "only the cards near the view were ever made";
    EXPECT_EQ(list->itemIndexes().front(), 118);
    // The cards in the surface colour, the page's background in the gaps between them.
    EXPECT_TRUE(vrex::testing::showsColour(picture, colours().surface, QRect(40, 30, 200, 30)));
    const int gapTop = 16 + 121 * 72 - 72 * 120 - 8;
    EXPECT_TRUE(vrex::testing::nearColour(picture.pixel(180, gapTop + 4), colours().background));
}

INSTANTIATE_TEST_SUITE_P(Modes, VirtualizedListPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return info.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
