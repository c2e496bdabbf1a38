// A bottom sheet the user resizes, shown by the real router in a window: it opens at its opening
// share, the handle dragged with the mouse or stepped with the keys keeps it within its limits, its
// content scrolls inside; a sheet of the kit's default style keeps its content's height.
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/SheetDragHandle.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/StartedTask.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace vrex::testing {
namespace {

constexpr int kWindowHeight = 600;

class DraggableSheetTest : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<RoutedWindow>(); }
    void TearDown() override
    {
        window.reset();
        drainEvents();
    }

    BottomSheetFrame* open(BottomSheetStyle style, int bodyHeight)
    {
        BottomSheetFrame* made = nullptr;
        router::ModalBuilder builder = [&made, style, bodyHeight]() -> QWidget* {
            made = new BottomSheetFrame(style);
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->addSpacing(bodyHeight);
            made->setBody(body);
            return made;
        };
        shown.emplace(router::showBottomSheet<bool>(std::move(builder), BottomSheetFrame::sheetOptions(style)));
        settle();
        return made;
    }
    static void settle()
    {
        for (int i = 0; i < 6; ++i) drainEvents();
    }
    static int heightOf(double share) { return static_cast<int>(std::floor(kWindowHeight * share)); }
    // The sheet's place in the window: its height, and whether it stands on the window's bottom.
    int shownHeight(BottomSheetFrame* sheet) const
    {
        const QRect place(sheet->mapTo(window->window(), QPoint(0, 0)), sheet->size());
        EXPECT_EQ(place.bottom(), window->window()->height() - 1);
        return place.height();
    }
    // A press on the handle, a move of `up` pixels upwards (negative: down) and the release, as the
    // screen reports them.
    static void drag(SheetDragHandle* handle, int up)
    {
        const QPointF local(handle->width() / 2.0, handle->height() / 2.0);
        const QPointF global = handle->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = global - QPointF(0, up * step / 4.0);
            QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            settle();
        }
        const QPointF end = global - QPointF(0, up);
        QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(end), end, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
        settle();
    }

    motion::ScopedDurationScale instant{0};
    std::unique_ptr<RoutedWindow> window;
    std::optional<StartedTask<std::optional<bool>>> shown;
};

BottomSheetStyle resizable()
{
    BottomSheetStyle style;
    style.drag = BottomSheetDrag{.minShare = 0.4, .openShare = 0.85, .maxShare = 0.95};
    return style;
}

TEST_F(DraggableSheetTest, opensAtItsShareAndTheMouseDragsItWithinItsLimits)
{
    ASSERT_EQ(window->window()->height(), kWindowHeight);
    BottomSheetFrame* sheet = open(resizable(), 2000);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->dragHandle(), nullptr);
    EXPECT_EQ(shownHeight(sheet), heightOf(0.85));
    // The content is taller than the sheet: it scrolls inside, below the handle.
    EXPECT_GT(sheet->bodyScroll()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(sheet->bodyScroll()->geometry().top(), sheet->sheetStyle().contentTop());

    struct Step {
        const char* what;
        int up;
        int expected;
    };
    const Step steps[] = {
        {"down a little", -60, heightOf(0.85) - 60},
        {"far up, held at the tallest", 400, heightOf(0.95)},
        {"far down, held at the lowest", -800, heightOf(0.4)},
        {"up again from there", 120, heightOf(0.4) + 120},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        drag(sheet->dragHandle(), step.up);
        EXPECT_NEAR(shownHeight(sheet), step.expected, 1);
        EXPECT_GE(sheet->heightShare(), 0.4);
        EXPECT_LE(sheet->heightShare(), 0.95);
    }
    // A drag is no click, and the sheet stays open.
    EXPECT_FALSE(shown->isDone());
    EXPECT_GT(sheet->bodyScroll()->verticalScrollBar()->maximum(), 0);
}

TEST_F(DraggableSheetTest, theFocusedHandleStepsWithUpAndDownAndToggles)
{
    BottomSheetFrame* sheet = open(resizable(), 100);
    ASSERT_NE(sheet, nullptr);
    SheetDragHandle* handle = sheet->dragHandle();
    EXPECT_EQ(handle->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(handle->accessibleName().isEmpty());
    handle->setFocus(Qt::TabFocusReason);
    // Even with little content, the sheet is the share high.
    EXPECT_EQ(shownHeight(sheet), heightOf(0.85));

    QTest::keyClick(handle, Qt::Key_Up);
    settle();
    EXPECT_EQ(shownHeight(sheet), heightOf(0.9));
    QTest::keyClick(handle, Qt::Key_Up);
    QTest::keyClick(handle, Qt::Key_Up);
    settle();
    EXPECT_EQ(shownHeight(sheet), heightOf(0.95));
    for (int i = 0; i < 20; ++i) QTest::keyClick(handle, Qt::Key_Down);
    settle();
    EXPECT_EQ(shownHeight(sheet), heightOf(0.4));

    // Enter or a click: the tallest, then back to the opening height.
    QTest::keyClick(handle, Qt::Key_Return);
    settle();
    EXPECT_EQ(shownHeight(sheet), heightOf(0.95));
    QTest::mouseClick(handle, Qt::LeftButton);
    settle();
    EXPECT_EQ(shownHeight(sheet), heightOf(0.85));
    EXPECT_FALSE(shown->isDone());
}

TEST_F(DraggableSheetTest, aSheetOfTheDefaultStyleKeepsItsContentsHeight)
{
    BottomSheetFrame* sheet = open(BottomSheetStyle{}, 200);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->dragHandle(), nullptr);
    EXPECT_EQ(shownHeight(sheet), BottomSheetStyle{}.contentTop() + 200);
    sheet->setHeightShare(0.9);
    settle();
    EXPECT_EQ(shownHeight(sheet), BottomSheetStyle{}.contentTop() + 200);
}

}  // namespace
}  // namespace vrex::testing
