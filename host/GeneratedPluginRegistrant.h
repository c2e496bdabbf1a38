#pragma once

#include "platform/engine/PluginRegistry.h"

#include <QStringList>

namespace vrex::host {

// The platform plugins of the engine, registered in this fixed order.
const QStringList& generatedPluginNames();

void registerGeneratedPlugins(engine::PluginRegistry& registry);

}  // namespace vrex::host
