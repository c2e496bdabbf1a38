#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// The route generator's wall templates (wallTemplates/{templateId}): read and listed by signed-in
// users; created only in the writer's name (`authorId`) with the server's times; changed and
// deleted by their author or an administrator. `authorId`, `wallId` and a stored `createdAt`
// never change, and `routeCount` is the backend's (no client sets or moves it).
void addTemplateRules(RuleTable& table);

}  // namespace vrex::backend::rules
