#pragma once

#include "platform/backend/rules/IndexDefinition.h"

namespace vrex::backend::rules {

// The composite indexes of the app's queries, beside the rules that allow them: the database
// creates them when it opens, and in strict mode (the tests) refuses a query over a collection
// group or a top-level collection that none of them serves. A feature that adds such a query adds
// its index here.
IndexList appIndexes();

}  // namespace vrex::backend::rules
