#pragma once

#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

// Meetups and what hangs off them. invites/{ownerId}_{slot}: read when public, one's own, or when
// its audience holds the reader; listed only by the app's queries (public ones, those whose
// audience holds the reader, one's own; any by administrators); written only by its owner into one
// of their five slots, in the app's shape, never while inviteBans/{owner} exists; deleted by its
// owner or an administrator. inviteBans and adminAudit are written by administrators only (a ban is
// read by its user too); contactClicks and feedback are created only in their writer's name.
void addInviteRules(RuleTable& table);

}  // namespace vrex::backend::rules
