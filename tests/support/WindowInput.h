#pragma once

// What a person does to a test window, each followed by the window settling: ten rounds of
// delivering what is queued, enough for a page change and the reads it starts to arrive. A fixture
// derives from WindowInput to have them as its own click, key and settle.
#include "core/widgets/TapGuard.h"
#include "platform/clock/Clock.h"
#include "tests/support/EventLoop.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace vrex::testing {

inline void settleWindow()
{
    for (int i = 0; i < 10; ++i) drainEvents();
}

// A click in the middle of the widget.
inline void clickMiddle(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settleWindow();
}

// The key pressed on the widget with the keyboard in use (so focus rings show).
inline void pressKeyOn(QWidget* widget, Qt::Key keyCode)
{
    ASSERT_NE(widget, nullptr);
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, keyCode);
    settleWindow();
}

struct WindowInput {
    static void settle() { settleWindow(); }
    static void click(QWidget* widget) { clickMiddle(widget); }
    static void key(QWidget* widget, Qt::Key keyCode) { pressKeyOn(widget, keyCode); }
};

// The test's clock moved past the tap guard's window after an accepted tap.
inline void waitPastTapGuard(clock::ManualClock& clock)
{
    clock.advance(std::chrono::milliseconds(TapGuard::noPopGapMs + 1));
    settleWindow();
}

}  // namespace vrex::testing
