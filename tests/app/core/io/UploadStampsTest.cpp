// The stamps uploads are named by: the clock's millisecond, never one handed out before in the
// process, and a newly installed clock's own time line.
#include "core/io/UploadStamps.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

TEST(UploadStampsTest, stampsAreTheClocksMillisecondOrTheNextFreeOne)
{
    clock::ManualClock manual;
    const clock::ScopedClock installed(manual);
    const std::int64_t start = manual.now().toMSecsSinceEpoch();
    EXPECT_EQ(UploadStamps::next(), start);
    EXPECT_EQ(UploadStamps::next(), start + 1);
    EXPECT_EQ(UploadStamps::nextText(), QString::number(start + 2));
    manual.advance(2ms);  // the clock reaches a stamp already handed out
    EXPECT_EQ(UploadStamps::next(), start + 3);
    manual.advance(10ms);
    EXPECT_EQ(UploadStamps::next(), start + 12);
    manual.setNow(manual.now().addSecs(-60));  // the wall clock set back
    EXPECT_EQ(UploadStamps::next(), start + 13);
}

TEST(UploadStampsTest, aNewlyInstalledClockStartsFromItsOwnTime)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    {
        clock::ManualClock first(start);
        const clock::ScopedClock installed(first);
        EXPECT_EQ(UploadStamps::next(), start.toMSecsSinceEpoch());
        EXPECT_EQ(UploadStamps::next(), start.toMSecsSinceEpoch() + 1);
    }
    clock::ManualClock second(start);
    const clock::ScopedClock installed(second);
    EXPECT_EQ(UploadStamps::next(), start.toMSecsSinceEpoch());
}

}  // namespace
}  // namespace vrex::testing
