#pragma once

// What the organiser screens read of a draft: the stored climber password and what the draft still
// lacks before it may be published. Both end when no view watches them.
#include "core/competitions/CompetitionEntity.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// The stored climber password of the competition; none when it is not stored. Organisers only.
extern const providers::StreamProviderFamily<std::optional<QString>, QString> compPlainPasswordProvider;

// What the competition lacks before it may be published (empty for one that is no draft); none
// while the competition, its boulders or, for a draft, its password are not known (or failed).
extern const providers::ProviderFamily<std::optional<std::vector<CompMissing>>, QString> compMissingProvider;

}  // namespace vrex
