// The generator's full-screen view: its page list of full-screen pages on the page background, the
// top bar's back button, name cut to one line, photo look button and grade badge, and the bar
// fading out in 150 ms while peeking (taking no input) and back; pictures in both modes.
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "features/generator/presentation/widgets/GeneratorFullScreenView.h"
#include "features/generator/presentation/widgets/RoutePager.h"
#include "features/generator/presentation/widgets/ZoomPage.h"
#include "tests/app/features/generator/presentation/browser/BrowserFixture.h"
#include "tests/support/Pictures.h"

#include <QLabel>
#include <QTest>

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Builds the view once per theme around a pager with a usable and a still generating proposal. The
// view is a child of the window's root and goes away with it; the raw pointers here only look at
// the widgets. The back button's callback counts into backs.
class FullScreenViewTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    FullScreenViewTest()
    {
        // Filled before the pager is built, because the page builder reads entries by index
        // without a check. The page count below must not exceed their number.
        entries = {usableEntry(QStringLiteral("Morning Dyno")), generatingEntry()};
        pager = new RoutePager([this](int index) -> QWidget* {
            return new ZoomPage({.url = browserPhotoUrl, .photoW = 4000, .photoH = 3000}, entries[index],
                                PhotoView::route, {});
        });
        pager->setPageCount(2);
        badge = new QLabel(QStringLiteral("6A"));
        badge->setObjectName("gradeBadgeStandIn");
        view = new GeneratorFullScreenView(pager, badge, [this] { ++backs; }, window.root.get());
        view->setTitle(QStringLiteral("Morning Dyno"));
        view->setGeometry(window.root->rect());
        window.root->show();
        window.settle();
    }

    QString mode() const { return modeName(GetParam()); }

    BrowserWindow window{GetParam(), QSize(480, 720)};
    // Runs animations at their full length, so the fade can be stopped half way by the manual
    // clock. At scale 0, as the page tests use, there would be no middle to see.
    motion::ScopedDurationScale realTime{1};
    std::vector<GeneratorEntryPtr> entries;
    RoutePager* pager = nullptr;
    QLabel* badge = nullptr;
    GeneratorFullScreenView* view = nullptr;
    int backs = 0;
};

TEST_P(FullScreenViewTest, theBarHoldsBackNameLookAndBadgeOverThePagesOnThePageBackground)
{
    EXPECT_EQ(pager->geometry(), view->rect());
    EXPECT_EQ(view->topBar()->geometry(), QRect(0, 0, 480, fullScreenViewMetrics::barHeight));
    EXPECT_EQ(view->backButton()->toolTip(), QStringLiteral("Back"));
    EXPECT_TRUE(view->topBar()->isAncestorOf(badge));
    EXPECT_TRUE(view->topBar()->isAncestorOf(view->photoLookButton()));
    // Left to right: back, name, look, badge.
    EXPECT_LT(view->backButton()->x(), view->photoLookButton()->x());
    EXPECT_LT(view->photoLookButton()->x(), badge->x());
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    const QImage picture = takePicture(*window.root, QStringLiteral("generator-fullscreen-%1").arg(mode()));
    // At 480 wide the photo is 360 high, which leaves 180 pixels above and below it. The probe at
    // y = 715 lies in the lower band, which starts at 540.
    const QColor page = themeOf(view)->colors.background;
    // A 4:3 photo in a 480 × 720 page leaves bands of the page background above and below.
    EXPECT_TRUE(nearColour(picture.pixel(240, 715), page, 3));
    EXPECT_EQ(view->title(), QStringLiteral("Morning Dyno"));

    // A wrapped name would grow taller than the bar and an uncut one would run under the photo
    // look button. The two checks on the title's geometry rule these out.
    view->setTitle(QStringLiteral("A very long generated route name that cannot fit on one line of the bar"));
    drainEvents();
    auto* title = view->topBar()->findChild<StyledText*>(QStringLiteral("generatorFullscreenTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_LE(title->height(), fullScreenViewMetrics::barHeight) << "one line";
    EXPECT_LT(title->geometry().right(), view->photoLookButton()->x());
    takePicture(*window.root, QStringLiteral("generator-fullscreen-long-name-%1").arg(mode()));
}

TEST_P(FullScreenViewTest, whilePeekingTheBarFadesOutIn150MsAndTakesNoInputThenComesBack)
{
    view->setPeeking(true);
    // Input is cut off as soon as peeking starts, while the bar is still fully opaque, so a press
    // during the fade cannot hit a button that is going away.
    EXPECT_TRUE(view->topBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(view->backButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(view->barOpacity(), 1);
    // 80 of 150 ms is a little over half way. The wide range leaves room for an eased fade; the
    // next step brings the total to 160 ms, past the end.
    window.clock.advance(80ms);
    EXPECT_GT(view->barOpacity(), 0.2);
    EXPECT_LT(view->barOpacity(), 0.8);
    window.clock.advance(80ms);
    EXPECT_EQ(view->barOpacity(), 0);
    // A click where the back button is reaches what lies under the bar.
    QTest::mouseClick(window.root->windowHandle(), Qt::LeftButton, {}, view->backButton()->mapTo(window.root.get(), QPoint(10, 10)));
    // The click went through the window, so Qt picked the widget under the pointer and passed over
    // the transparent button. A click sent straight to the button would not test that.
    EXPECT_EQ(backs, 0);

    view->setPeeking(false);
    // The button takes input again at once, before the bar has faded back in.
    EXPECT_FALSE(view->backButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    window.clock.advance(160ms);
    EXPECT_EQ(view->barOpacity(), 1);
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

TEST_P(FullScreenViewTest, aNewBadgeTakesTheOldOnesPlace)
{
    auto* next = new QLabel(QStringLiteral("6B"));
    view->setGradeBadge(next);
    drainEvents();
    EXPECT_EQ(view->gradeBadge(), next);
    EXPECT_TRUE(view->topBar()->isAncestorOf(next));
    // Counts all labels in the bar, so the old badge must be gone and not just hidden. Another
    // QLabel added to the bar would also break this count.
    EXPECT_EQ(view->topBar()->findChildren<QLabel*>().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, FullScreenViewTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return std::string(modeName(info.param)); });

}  // namespace
}  // namespace vrex::testing
