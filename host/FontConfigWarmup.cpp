/*
 * Runs FcInit on a thread that the destructor joins, so destruction may block.
 */
#include "host/FontConfigWarmup.h"

#include <fontconfig/fontconfig.h>

namespace vrex::host {

FontConfigWarmup::FontConfigWarmup() : thread_([] { FcInit(); }) {}

FontConfigWarmup::~FontConfigWarmup()
{
    if (thread_.joinable()) thread_.join();
}

}  // namespace vrex::host
