#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The access rules of the app's collections: the one place that says who may read and write
// what. Each feature adds the rows of its own collections here.
RuleTable appRules();

}  // namespace vrex::backend::rules
