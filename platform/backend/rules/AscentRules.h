#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The rows of climbers' ascent records (userRouteStats/{statId}, outdoorStats/{statId}, the id
// "<uid>_<routeId>"): any signed-in user reads one record, lists one person's or one wall's
// (optionally one route's, sent or not); only the climber writes and deletes theirs, in the shape
// the app writes; the import's marks (`triesUnknown`, `source`) are the backend's alone.
void addAscentRules(RuleTable& table);

}  // namespace vrex::backend::rules
