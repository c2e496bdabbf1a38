/*
 * Passes each feedback call to a single replaceable observer held in a function-local static, or
 * drops it when none is set.
 */
#include "platform/scopes/Haptics.h"

namespace vrex::scopes {

namespace {
std::function<void(HapticKind)>& observer()
{
    static std::function<void(HapticKind)> o;
    return o;
}
}  // namespace

void Haptics::feedback(HapticKind kind)
{
    if (observer()) observer()(kind);
}

void Haptics::setObserver(std::function<void(HapticKind)> o)
{
    observer() = std::move(o);
}

}  // namespace vrex::scopes
