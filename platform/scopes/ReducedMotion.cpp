/*
 * Keeps one process-wide flag together with its change stream, both created on first use.
 */
#include "platform/scopes/ReducedMotion.h"

namespace vrex::scopes {

namespace {
struct MotionSetting {
    bool enabled = false;
    StreamController<bool> controller;
};
MotionSetting& setting()
{
    static MotionSetting s;
    return s;
}
}  // namespace

bool ReducedMotion::enabled()
{
    return setting().enabled;
}

void ReducedMotion::setEnabled(bool enabled)
{
    // Setting the same value again sends nothing; otherwise the flag is stored before listeners
    // hear of it.
    if (setting().enabled == enabled) return;
    setting().enabled = enabled;
    setting().controller.add(enabled);
}

Stream<bool> ReducedMotion::changes()
{
    return setting().controller.stream();
}

}  // namespace vrex::scopes
