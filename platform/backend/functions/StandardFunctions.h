#pragma once

#include "platform/backend/functions/FunctionRegistry.h"
#include "platform/backend/functions/SecurityEventRecorder.h"

#include <memory>

namespace vrex::backend {

struct StandardFunctionServices {
    std::shared_ptr<SecurityEventRecorder> securityEvents;
};

// Registers the functions of the app's backend (the table in StandardFunctions.cpp).
void registerStandardFunctions(FunctionRegistry& registry, const StandardFunctionServices& services);

}  // namespace vrex::backend
