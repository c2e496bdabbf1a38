#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// Polls (polls/{pollId}) are published by the operators and counted by the backend: signed-in users
// read and list them, no client writes them. A vote (polls/{pollId}/votes/{uid}) is created once by
// its voter, under a poll that exists, in the app's shape, naming only answers the poll offers; it is read by its voter only and never
// changed or deleted by a client.
void addPollRules(RuleTable& table);

}  // namespace vrex::backend::rules
