#pragma once

// The filter the organiser chose on a competition's ranking; forgotten once nothing watches it.
#include "features/competitions/presentation/ranking/RankingLists.h"
#include "platform/providers/Providers.h"

#include <QString>

namespace vrex {

// Keyed by competition id; starts at `all`.
extern const providers::StateProviderFamily<CompRankFilter, QString> rankingCategoryFilterProvider;

}  // namespace vrex
