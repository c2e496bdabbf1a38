/*
 * Holds the process-wide factor for animation durations and the callback that is asked about
 * reduced motion.
 */
#include "platform/motion/MotionSettings.h"

#include <algorithm>
#include <cmath>

namespace vrex::motion {

namespace {

double scaleValue = 1.0;
// The local static is built on first use, so it is ready even for a caller that runs during static
// initialisation.
std::function<bool()>& reducedSource()
{
    static std::function<bool()> source;
    return source;
}

}  // namespace

void setDurationScale(double scale)
{
    scaleValue = std::max(0.0, scale);
}

double durationScale()
{
    return scaleValue;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds duration)
{
    // Rounds to whole milliseconds, so a short duration can become 0: 5 ms at a scale of 0.05
    // does.
    return std::chrono::milliseconds(std::llround(static_cast<double>(duration.count()) * scaleValue));
}

void setReducedMotionSource(std::function<bool()> source)
{
    reducedSource() = std::move(source);
}

bool reducedMotion()
{
    const auto& source = reducedSource();
    return source && source();
}

}  // namespace vrex::motion
