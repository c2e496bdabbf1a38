#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The rows of what climbers add to outdoor areas and ask of the backend: community photos, sector
// deletion requests and removal records, and the logbook import requests.
void addOutdoorRules(RuleTable& table);

}  // namespace vrex::backend::rules
