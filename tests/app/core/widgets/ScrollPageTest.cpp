// The scroll notifications of a vertical scroll area (wheel steps, touchpad phases, mouse drags,
// pulls past either end of short and long pages, sideways and nested scrolling left alone), the
// collapsing header page over them, the kit's scrollers showing the page through their content, and
// the kit's scroll bars in both modes.
#include "core/theme/ThemeScope.h"
#include "core/widgets/CollapsingHeaderPage.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/KitScrollBars.h"
#include "core/widgets/ScrollNotifications.h"
#include "core/widgets/SidewaysStrip.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::testing::drainEvents;

namespace {

using ScrollKind = ScrollNotification::Kind;

// Tests share one window, one recorder and a clock that stands still until a test advances it.
// area() builds a scrolling page and fills window, content and source; the header tests build
// their own window but store it in the same pointer, so that TearDown frees it either way.
class ScrollPageTest : public ::testing::Test {
protected:
    void SetUp() override { clock::Clock::install(&clock); }
    void TearDown() override
    {
        // The window goes first and takes its child widgets along, then the queued events run
        // while the test's clock is still installed. The clock is taken out last but before the
        // fixture dies, since it is a member and the installed pointer would outlive it.
        delete window;
        drainEvents();
        clock::Clock::install(nullptr);
    }

    // A 400 × 300 window whose scroll area holds a column of the height.
    QScrollArea* area(int contentHeight)
    {
        window = new QWidget;
        window->resize(400, 300);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new PlainScrollArea;
        content = new QWidget;
        content->setFixedHeight(contentHeight);
        scroll->setWidget(content);
        layout->addWidget(scroll);
        window->show();
        drainEvents();
        // Listening begins after the window is shown and its events are drained, so that the first
        // layout cannot put entries into seen.
        source = new ScrollNotifications(scroll);
        QObject::connect(source, &ScrollNotifications::notified,
                         [this](const ScrollNotification& notification) { seen.push_back(notification); });
        return scroll;
    }

    // One event as the window delivers it: to the widget, then up its parents while nobody takes it.
    static bool wheel(QWidget* on, QPoint pixels, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        const QPointF at(on->width() / 2.0, on->height() / 2.0);
        QWheelEvent event(at, on->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(on, &event);
        return event.isAccepted();
    }
    static void mouse(QWidget* on, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        // A move has no button of its own and names the held ones in buttons, as Qt does. For a
        // release the caller passes NoButton as held, because the button is already up.
        QMouseEvent event(type, QPointF(at), on->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(on, &event);
    }
    // Strips the notifications to their kinds, so that a test can assert the whole order first.
    // Reading seen by index comes after that, since an index into a shorter list would run past
    // its end.
    std::vector<ScrollKind> kinds() const
    {
        std::vector<ScrollKind> result;
        for (const ScrollNotification& n : seen) result.push_back(n.kind);
        return result;
    }

    clock::ManualClock clock;
    motion::ScopedDurationScale instant{0};
    QWidget* window = nullptr;
    QWidget* content = nullptr;
    ScrollNotifications* source = nullptr;
    std::vector<ScrollNotification> seen;
};

TEST_F(ScrollPageTest, wheelStepsScrollFromTheHandAndEndAfterAPauseOnTheClock)
{
    QScrollArea* scroll = area(2000);
    const int step = scroll->verticalScrollBar()->singleStep() * QApplication::wheelScrollLines();
    EXPECT_TRUE(wheel(scroll->viewport(), {}, {0, -120}));
    EXPECT_TRUE(wheel(scroll->viewport(), {}, {0, -120}));
    ASSERT_EQ(kinds(), (std::vector<ScrollKind>{ScrollKind::start, ScrollKind::update, ScrollKind::update}));
    EXPECT_EQ(seen[1].scrollDelta, step);
    EXPECT_TRUE(seen[1].fromDrag);
    EXPECT_EQ(seen[2].pixels, 2 * step);
    EXPECT_EQ(seen[2].maxExtent, scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(seen[2].viewport, scroll->viewport()->height());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 2 * step);
    // The clock has not moved since the last notch, so 199 ms is one short of the pause and
    // nothing may come. The next millisecond makes it 200 and brings the end.
    clock.advance(199ms);
    EXPECT_EQ(seen.size(), 3u);
    clock.advance(1ms);
    EXPECT_EQ(kinds().back(), ScrollKind::end);
    EXPECT_FALSE(source->isScrolling());
}

TEST_F(ScrollPageTest, aShortPageIsAlwaysScrollableAndReportsPullsPastBothEnds)
{
    QScrollArea* scroll = area(100);
    ASSERT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // The opening event already carries a distance, so it gives both the start and the first
    // overscroll; five notifications come from four events.
    wheel(scroll->viewport(), {0, 30}, {}, Qt::ScrollBegin);
    wheel(scroll->viewport(), {0, 30}, {}, Qt::ScrollUpdate);
    wheel(scroll->viewport(), {0, -20}, {}, Qt::ScrollUpdate);
    wheel(scroll->viewport(), {}, {}, Qt::ScrollEnd);
    ASSERT_EQ(kinds(), (std::vector<ScrollKind>{ScrollKind::start, ScrollKind::overscroll, ScrollKind::overscroll, ScrollKind::overscroll, ScrollKind::end}));
    EXPECT_EQ(seen[1].overscroll, -30);
    EXPECT_TRUE(seen[1].fromDrag);
    // Overscroll is the distance of one event and not a running sum: the second pull of 30 reads
    // -30, not -60, and the pull back reads 20, not -40. Negative lies before the start of the
    // page, positive past its end.
    EXPECT_EQ(seen[2].overscroll, -30);
    EXPECT_EQ(seen[3].overscroll, 20);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(ScrollPageTest, touchpadOvershootPastTheEndIsOverscrollAndMomentumIsNotTheHand)
{
    QScrollArea* scroll = area(400);
    const int max = scroll->verticalScrollBar()->maximum();
    ASSERT_GT(max, 0);
    wheel(scroll->viewport(), {}, {}, Qt::ScrollBegin);
    // Stops 10 short of the end, so that the next event crosses it. With a maximum of 100 this
    // goes to 90; the following 40 then splits into an update of 10 and an overscroll of 30.
    wheel(scroll->viewport(), {0, -(max - 10)}, {}, Qt::ScrollUpdate);
    wheel(scroll->viewport(), {0, -40}, {}, Qt::ScrollUpdate);
    // Momentum is movement after the fingers have left, so its update has fromDrag false although
    // the same scroll is still running. The positive distance leads back from the end, hence the
    // delta of -25.
    wheel(scroll->viewport(), {0, 25}, {}, Qt::ScrollMomentum);
    wheel(scroll->viewport(), {}, {}, Qt::ScrollEnd);
    ASSERT_EQ(kinds(), (std::vector<ScrollKind>{ScrollKind::start, ScrollKind::update, ScrollKind::update, ScrollKind::overscroll, ScrollKind::update, ScrollKind::end}));
    EXPECT_EQ(seen[2].scrollDelta, 10);
    EXPECT_EQ(seen[2].pixels, max);
    EXPECT_EQ(seen[2].extentAfter(), 0);
    EXPECT_EQ(seen[3].overscroll, 30);
    EXPECT_TRUE(seen[3].fromDrag);
    EXPECT_EQ(seen[4].scrollDelta, -25);
    EXPECT_FALSE(seen[4].fromDrag);
}

TEST_F(ScrollPageTest, sidewaysWheelsAndWhatANestedScrollerTakesAreNotReported)
{
    QScrollArea* scroll = area(2000);
    // Sideways is the larger part here, 120 against 10, so the wheel is not taken and its small
    // vertical part does not count.
    EXPECT_FALSE(wheel(scroll->viewport(), {}, {-120, 10}));
    // A scroller inside the page that can still move takes its wheel.
    auto* inner = new PlainScrollArea(content);
    inner->setGeometry(0, 0, 300, 100);
    auto* innerContent = new QWidget;
    innerContent->setFixedHeight(1000);
    inner->setWidget(innerContent);
    inner->show();
    drainEvents();
    wheel(inner->viewport(), {}, {0, -120});
    EXPECT_GT(inner->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(ScrollPageTest, aMouseDragPastTheSlopMovesThePageAndItsReleaseEnds)
{
    QScrollArea* scroll = area(2000);
    QWidget* viewport = scroll->viewport();
    mouse(viewport, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton);
    mouse(viewport, QEvent::MouseMove, {200, 197}, Qt::LeftButton);
    EXPECT_TRUE(seen.empty());  // within the slop: still a click
    // Now 50 above the press and past the slop. The delta is measured from the press, 200 - 150 =
    // 50, so the 3 pixels held back before are not lost.
    mouse(viewport, QEvent::MouseMove, {200, 150}, Qt::LeftButton);
    // Down by 80, of which 50 bring the page back to its start; the other 30 have nowhere to go
    // and become an overscroll of -30.
    mouse(viewport, QEvent::MouseMove, {200, 230}, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, {200, 230}, Qt::NoButton);
    ASSERT_EQ(kinds(), (std::vector<ScrollKind>{ScrollKind::start, ScrollKind::update, ScrollKind::update, ScrollKind::overscroll, ScrollKind::end}));
    EXPECT_EQ(seen[1].scrollDelta, 50);
    EXPECT_TRUE(seen[1].fromDrag);
    EXPECT_EQ(seen[2].scrollDelta, -50);
    EXPECT_EQ(seen[3].overscroll, -30);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(ScrollPageTest, movesThatNoHandMadeAreUpdatesOnly)
{
    QScrollArea* scroll = area(2000);
    // A move made by code has no start and no end around it, so a listener must not wait for a
    // start before it handles updates.
    scroll->verticalScrollBar()->setValue(300);
    ASSERT_EQ(kinds(), (std::vector<ScrollKind>{ScrollKind::update}));
    EXPECT_EQ(seen[0].scrollDelta, 300);
    EXPECT_FALSE(seen[0].fromDrag);
}

TEST_F(ScrollPageTest, theHeaderCollapsesToItsToolbarAndStretchesWhenPulled)
{
    window = new QWidget;
    window->resize(400, 600);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* leading = new QWidget;
    leading->setFixedSize(40, 40);
    auto* trailing = new QWidget;
    trailing->setFixedSize(40, 40);
    auto* page = new CollapsingHeaderPage({.leading = leading, .trailing = trailing});
    auto* background = new QWidget;
    page->setBackground(background);
    auto* body = new QWidget;
    // Longer than the window by 900, so that the later jump to 600 is not cut down by the bar's
    // range.
    body->setFixedHeight(1500);
    page->setBody(body);
    layout->addWidget(page);
    window->show();
    drainEvents();

    EXPECT_EQ(page->headerHeight(), 280);
    EXPECT_EQ(background->geometry(), QRect(0, 0, 400, 280));
    // The widgets are 40 high in a toolbar of 56, which leaves 8 above and below; the trailing one
    // starts at 400 - 8 - 40 = 352.
    EXPECT_EQ(leading->geometry(), QRect(8, 8, 40, 40));
    EXPECT_EQ(trailing->geometry(), QRect(352, 8, 40, 40));
    EXPECT_EQ(body->mapTo(page, QPoint(0, 0)).y(), 280);

    page->scrollArea()->verticalScrollBar()->setValue(100);
    EXPECT_EQ(page->headerHeight(), 180);
    EXPECT_EQ(background->y(), -50);  // half the page's movement
    page->scrollArea()->verticalScrollBar()->setValue(600);
    // 280 - 600 would be negative; the height stops at 56, where collapse reads 1 and the leading
    // widget still stands in its place.
    EXPECT_EQ(page->headerHeight(), 56);
    EXPECT_DOUBLE_EQ(page->collapse(), 1.0);
    EXPECT_EQ(leading->geometry(), QRect(8, 8, 40, 40));

    page->scrollArea()->verticalScrollBar()->setValue(0);
    wheel(page->header(), {}, {}, Qt::ScrollBegin);
    wheel(page->header(), {0, 60}, {}, Qt::ScrollUpdate);
    // Half the pull of 60 goes into the stretch, and the header grows by it to 280 + 30 = 310. The
    // background must widen beyond the page's 400 as well.
    EXPECT_DOUBLE_EQ(page->stretch(), 30);
    EXPECT_EQ(page->headerHeight(), 310);
    EXPECT_GT(background->width(), 400);
    EXPECT_EQ(background->height(), 310);
    drainEvents();  // the column lays out again
    EXPECT_EQ(body->mapTo(page, QPoint(0, 0)).y(), 310);
    wheel(page->header(), {}, {}, Qt::ScrollEnd);
    EXPECT_DOUBLE_EQ(page->stretch(), 0);  // eased back (at once without animations)
    EXPECT_EQ(page->headerHeight(), 280);
}

TEST_F(ScrollPageTest, aCollapsedHeaderTakesTheGivenBarColour)
{
    window = new QWidget;
    window->resize(400, 600);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    const QColor bar(0x10, 0x80, 0x40);
    auto* page = new CollapsingHeaderPage({.expandedHeight = 200, .barColour = bar});
    page->setBackground(new QWidget);
    auto* body = new QWidget;
    body->setFixedHeight(1500);
    page->setBody(body);
    layout->addWidget(page);
    window->show();
    drainEvents();

    // The header is down to 56 after 200 - 56 = 144, so 600 is well past the point where it is
    // fully collapsed.
    page->scrollArea()->verticalScrollBar()->setValue(600);
    drainEvents();
    EXPECT_EQ(page->headerHeight(), 56);
    const QImage header = page->header()->grab().toImage();
    EXPECT_EQ(QColor(header.pixel(200, 28)).rgb(), bar.rgb());
}

}  // namespace

namespace {

// A page painted in one colour, under a scroller.
class ScrollTestPage : public QWidget {
public:
    explicit ScrollTestPage(QColor colour) : colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour_);
    }

private:
    QColor colour_;
};

}  // namespace

// Every scroller of the kit shows the page under it through its content, also where its content
// was given with setWidget (which turns the content's fill on) and for content placed by hand.
TEST(PlainScrollAreas, showThePageUnderThemThroughTheirContent)
{
    // make wraps the content in one kind of scroller and returns it without a parent; the layout
    // in the loop gives it one, and root, which lives on the stack, then deletes them with itself.
    struct Case {
        const char* name;
        std::function<QScrollArea*(QWidget* content)> make;
    };
    const Case cases[] = {
        {"plain", [](QWidget* content) {
             auto* area = new PlainScrollArea;
             area->setWidget(content);
             return area;
         }},
        {"plain, content placed by hand", [](QWidget* content) {
             auto* area = new PlainScrollArea;
             // The area now leaves the content's size alone, so the case must set it. 300 by 100
             // is smaller than the area and leaves bare viewport around it, which has to show the
             // page too.
             area->setWidgetResizable(false);
             area->setWidget(content);
             content->resize(300, 100);
             return area;
         }},
        {"fitted", [](QWidget* content) {
             auto* area = new FittedScrollArea;
             area->setWidget(content);
             return area;
         }},
        {"sideways strip", [](QWidget* content) {
             auto* area = new SidewaysStrip;
             area->setWidget(content);
             content->resize(800, 200);
             return area;
         }},
    };
    const QColor page(12, 160, 90);
    const QColor window(250, 20, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollTestPage root(page);
        // A filled content would show the window colour of its palette.
        QPalette palette = root.palette();
        palette.setColor(QPalette::Window, window);
        root.setPalette(palette);
        root.resize(400, 200);
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        // Lower than the area: no scroll bar is drawn.
        auto* content = new QWidget;
        content->setMinimumHeight(100);
        QScrollArea* area = c.make(content);
        layout->addWidget(area);
        const QImage picture = vrex::testing::takePicture(root, QStringLiteral("plain_scroll_area"));
        EXPECT_FALSE(content->autoFillBackground());
        // The whole picture must be the page's colour, which also catches a frame or a viewport
        // fill in some third colour. The check after it singles out the content's own fill.
        EXPECT_EQ(vrex::testing::countColour(picture, page), picture.width() * picture.height());
        EXPECT_FALSE(vrex::testing::showsColour(picture, window));
    }
}

// A plain scroll area's bar in each mode: the page under it and the kit's rounded handle in the
// mode's secondary text colour, nothing of the desktop style's arrows, groove or frame, in light
// colours or dark.
TEST(KitScrollBars, drawOnlyTheirHandleOverThePageInBothModes)
{
    // Kept and put back after the loop, so that whatever the two themes do to the application's
    // palette does not reach later tests.
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWidget root;
        auto* theme = new ThemeHost(&root, false);
        theme->setMode(dark ? ThemeMode::dark : ThemeMode::light);
        root.setAutoFillBackground(true);
        usePageBackground(&root);
        root.resize(400, 300);
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* area = new PlainScrollArea;
        auto* content = new QWidget;
        // 1200 over a view of 300 gives a handle of about 75 pixels, so the sample 30 below the
        // top is inside it and the one 4 above the bottom is far outside.
        content->setFixedHeight(1200);
        area->setWidget(content);
        layout->addWidget(area);
        const QImage picture =
            vrex::testing::takePicture(root, QStringLiteral("kit-scroll-bar-") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
        QScrollBar* bar = area->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        EXPECT_TRUE(drawsAsKitScrollBar(bar));
        const AppColors& colours = dark ? darkColors() : lightColors();
        const QColor page = colours.background;
        // The handle is translucent, so the colour to expect on screen is its colour laid over the
        // page and not the text colour itself.
        const QColor handle =
            vrex::testing::over(withOpacity(colours.textSecondary, kitScrollBarMetrics::handleOpacity), page);
        const QRect place = vrex::testing::placeOf(bar, &root);
        ASSERT_GT(place.width(), 0);
        // At the start of the page the handle lies at the top, a quarter of the bar long; the page
        // shows below it.
        const int middle = place.center().x();
        EXPECT_TRUE(vrex::testing::nearColour(picture.pixel(middle, place.top() + 30), handle))
            << std::hex << picture.pixel(middle, place.top() + 30);
        EXPECT_TRUE(vrex::testing::nearColour(picture.pixel(middle, place.bottom() - 4), page))
            << std::hex << picture.pixel(middle, place.bottom() - 4);
        // Every pixel of the bar lies between the page and the handle.
        int outside = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                const QColor pixel = QColor::fromRgb(picture.pixel(x, y));
                // A channel of the handle may be higher or lower than the page's, depending on the
                // mode, so the limits are sorted first. Soft edges of the rounded handle mix the
                // two colours and stay between them; 3 allows for rounding.
                const auto within = [](int value, int a, int b) { return value >= std::min(a, b) - 3 && value <= std::max(a, b) + 3; };
                if (!within(pixel.red(), page.red(), handle.red()) || !within(pixel.green(), page.green(), handle.green()) ||
                    !within(pixel.blue(), page.blue(), handle.blue())) {
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0);
    }
    QApplication::setPalette(before);
}

// The kit's scroll areas of other kinds take the kit's bars too: a field of several lines in the
// kit's text-field box.
TEST(KitScrollBars, aFieldOfSeveralLinesInTheKitsBoxScrollsWithTheKitsBar)
{
    QWidget holder;
    auto* field = new QPlainTextEdit(&holder);
    new InputFieldBox(field, &holder);
    EXPECT_TRUE(drawsAsKitScrollBar(field->verticalScrollBar()));
    // Neither bar has to be visible: the question is which way it draws, and holder is never
    // shown.
    EXPECT_TRUE(drawsAsKitScrollBar(field->horizontalScrollBar()));
}

