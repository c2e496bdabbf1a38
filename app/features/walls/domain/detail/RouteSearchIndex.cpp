/*
 * Builds the texts a route is searched by and scores them against a query. The constructor numbers
 * each distinct token, and each route's entry keeps the numbers of its own tokens. A search scores
 * a query token against a numbered token when a route first needs it, and reuses that score for
 * later routes. Both filter overloads go through matches(), which returns positions, so one
 * scoring path serves routes and pointers to routes.
 */
#include "features/walls/domain/detail/RouteSearchIndex.h"

#include "core/grade/GradeFormat.h"

#include <algorithm>

namespace vrex {

QStringList searchFieldsOf(const ClimbingRoute& route, const RouteTagStrings& tagStrings)
{
    QStringList fields;
    // Room for name, grade, creator and description, plus two texts per tag: a route with 2
    // co-authors and 3 tags reserves 4 + 2 + 6 = 12.
    fields.reserve(4 + route.coAuthorNames.size() + 2 * route.tags.size());
    fields << route.name << GradeFormat::searchText(route.grade) << route.creatorName;
    fields << route.coAuthorNames;
    if (route.description && !route.description->isEmpty()) fields << *route.description;
    for (const QString& tag : route.tags) fields << tag << RouteTagUtils::localizedLabel(tagStrings, tag);
    return fields;
}

std::vector<ClimbingRoute> applySearch(const std::vector<ClimbingRoute>& routes, const QString& query,
                                       const RouteTagStrings& tagStrings)
{
    return fuzzyFilter(routes, query, [&](const ClimbingRoute& route) { return searchFieldsOf(route, tagStrings); });
}

class RouteSearchIndex::Scores {
public:
    // One row per query token and one column per indexed token. The −1 means not scored yet, so a
    // score of 0 is remembered too. The query is held by reference and must outlive this table.
    Scores(const FuzzyQuery& query, std::size_t tokenCount)
        : query_(query), scores_(static_cast<std::size_t>(query.tokens().size()), std::vector<double>(tokenCount, -1))
    {
    }
    double of(qsizetype queryToken, int token, const std::vector<QString>& tokens)
    {
        double& cached = scores_[static_cast<std::size_t>(queryToken)][static_cast<std::size_t>(token)];
        if (cached < 0) cached = FuzzyQuery::tokenScore(query_.tokens()[queryToken], tokens[static_cast<std::size_t>(token)]);
        return cached;
    }

private:
    const FuzzyQuery& query_;
    std::vector<std::vector<double>> scores_;
};

RouteSearchIndex::RouteSearchIndex(const std::vector<ClimbingRoute>& routes, const RouteTagStrings& tagStrings)
{
    QHash<QString, int> tokenIds;
    entries_.reserve(routes.size());
    entryOf_.reserve(static_cast<qsizetype>(routes.size()));
    for (const ClimbingRoute& route : routes) {
        const FuzzyFields fields(searchFieldsOf(route, tagStrings));
        Entry entry;
        entry.tokens.reserve(static_cast<std::size_t>(fields.tokens().size()));
        for (const QString& token : fields.tokens()) {
            const auto found = tokenIds.constFind(token);
            int id = found == tokenIds.constEnd() ? -1 : *found;
            if (id < 0) {
                id = static_cast<int>(tokens_.size());
                tokenIds.insert(token, id);
                tokens_.push_back(token);
            }
            entry.tokens.push_back(id);
        }
        entry.compacts = fields.compacts();
        // Should a route id repeat, the later entry replaces the earlier one in the lookup, while
        // size() still counts both.
        entryOf_.insert(route.id, static_cast<int>(entries_.size()));
        entries_.push_back(std::move(entry));
    }
}

double RouteSearchIndex::scoreOf(const Entry& entry, const FuzzyQuery& query, Scores& scores) const
{
    // The callback gives query token i its best score over the route's tokens; combine() turns
    // these and the compacts into the route's score.
    return query.combine(entry.compacts, !entry.tokens.empty(), [&](qsizetype i) {
        double best = 0;
        for (const int token : entry.tokens) {
            best = std::max(best, scores.of(i, token, tokens_));
            // A score of 1.0 ends the scan, which saves scoring the route's remaining tokens.
            if (best >= 1.0) break;
        }
        return best;
    });
}

double RouteSearchIndex::score(const QString& routeId, const FuzzyQuery& query) const
{
    const auto found = entryOf_.constFind(routeId);
    if (found == entryOf_.constEnd()) return 0;
    Scores scores(query, tokens_.size());
    return scoreOf(entries_[static_cast<std::size_t>(*found)], query, scores);
}

// Scores the routes the caller names through idOf, not the whole index, so a list already narrowed
// by filters stays narrowed.
template <typename IdOf>
std::optional<std::vector<std::size_t>> RouteSearchIndex::matches(std::size_t count, IdOf idOf, const QString& query) const
{
    const FuzzyQuery prepared(query);
    if (prepared.isEmpty()) return std::nullopt;
    Scores scores(prepared, tokens_.size());
    std::vector<std::pair<double, std::size_t>> scored;
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = entryOf_.constFind(idOf(i));
        if (found == entryOf_.constEnd()) continue;
        const double s = scoreOf(entries_[static_cast<std::size_t>(*found)], prepared, scores);
        if (s > 0) scored.emplace_back(s, i);
    }
    // The sort must be stable: routes with equal scores keep the caller's order.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::size_t> positions;
    positions.reserve(scored.size());
    for (const auto& [s, i] : scored) positions.push_back(i);
    return positions;
}

std::vector<ClimbingRoute> RouteSearchIndex::filter(const std::vector<ClimbingRoute>& routes, const QString& query) const
{
    const auto found = matches(routes.size(), [&](std::size_t i) -> const QString& { return routes[i].id; }, query);
    // No value means the query had no tokens, so the list comes back unchanged; an empty vector
    // means nothing matched and gives an empty list.
    if (!found) return routes;
    std::vector<ClimbingRoute> result;
    result.reserve(found->size());
    for (const std::size_t i : *found) result.push_back(routes[i]);
    return result;
}

std::vector<const ClimbingRoute*> RouteSearchIndex::filter(const std::vector<const ClimbingRoute*>& routes,
                                                           const QString& query) const
{
    const auto found = matches(routes.size(), [&](std::size_t i) -> const QString& { return routes[i]->id; }, query);
    if (!found) return routes;
    std::vector<const ClimbingRoute*> result;
    result.reserve(found->size());
    for (const std::size_t i : *found) result.push_back(routes[i]);
    return result;
}

}  // namespace vrex
