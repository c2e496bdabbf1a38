/*
 * Holds one filter value per competition id; the initial value ignores the id it is given.
 */
#include "features/competitions/presentation/ranking/RankingProviders.h"

namespace vrex {

const providers::StateProviderFamily<CompRankFilter, QString> rankingCategoryFilterProvider(
    "rankingCategoryFilterProvider", providers::AutoDispose,
    [](providers::Ref&, const QString&) { return CompRankFilter::all; });

}  // namespace vrex
