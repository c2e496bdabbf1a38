#pragma once

// The route list's text search. A route is found by its name, its grade in both scales, its creator
// and co-authors, its description and its tags with their labels in the user's language, through
// fuzzyFilter's scoring. The index normalises those fields once per list of routes, so that a
// keystroke only scores; it gives the same results as fuzzyFilter over searchFieldsOf.
#include "core/routes/ClimbingRoute.h"
#include "core/utils/FuzzySearch.h"
#include "core/utils/RouteTagUtils.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrex {

// The texts a route is searched by, in order: name, grade search text, creator, each co-author, the
// description when not empty, then each tag and its label.
QStringList searchFieldsOf(const ClimbingRoute& route, const RouteTagStrings& tagStrings);

// fuzzyFilter over searchFieldsOf: the matching routes by relevance, ties in their order.
std::vector<ClimbingRoute> applySearch(const std::vector<ClimbingRoute>& routes, const QString& query,
                                       const RouteTagStrings& tagStrings);

class RouteSearchIndex {
public:
    RouteSearchIndex() = default;
    RouteSearchIndex(const std::vector<ClimbingRoute>& routes, const RouteTagStrings& tagStrings);

    // The routes (by id, among those the index was built over; others never match) that match the
    // query, best first, ties in their order; all of them for a query without tokens.
    std::vector<ClimbingRoute> filter(const std::vector<ClimbingRoute>& routes, const QString& query) const;
    std::vector<const ClimbingRoute*> filter(const std::vector<const ClimbingRoute*>& routes, const QString& query) const;

    // The score fuzzyFilter would give the indexed route; 0 for a route not in the index.
    double score(const QString& routeId, const FuzzyQuery& query) const;

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::vector<int> tokens;  // into tokens_, in the fields' order
        QStringList compacts;
    };
    // Token scores of one query, worked out once per distinct token.
    class Scores;
    double scoreOf(const Entry& entry, const FuzzyQuery& query, Scores& scores) const;
    // The positions (0 to count − 1, idOf giving each one's route id) of the routes that match, best
    // first, ties in their order; none for a query without tokens.
    template <typename IdOf>
    std::optional<std::vector<std::size_t>> matches(std::size_t count, IdOf idOf, const QString& query) const;

    std::vector<QString> tokens_;  // every distinct normalised token of the indexed fields
    std::vector<Entry> entries_;
    QHash<QString, int> entryOf_;  // route id → entry
};

}  // namespace vrex
