#include "platform/firestore/embedded/QueryWindow.h"

#include <algorithm>

namespace vrex::firestore::embedded {

namespace {

QueryCandidate candidateOf(const DocumentSnapshot& document)
{
    return {document.reference().path(), document.rawData().get()};
}

}  // namespace

std::optional<UpdatedWindow> updateWindow(const QueryDefinition& query, const QueryMatcher& matcher,
                                                          const std::vector<DocumentSnapshot>& current,
                                                          const std::vector<WindowChange>& changes)
{
    const auto before = [&matcher](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        return matcher.compare(candidateOf(a), candidateOf(b)) < 0;
    };
    const bool limited = query.limit.has_value();
    const auto limit = static_cast<std::size_t>(limited ? std::max<std::int64_t>(*query.limit, 0) : 0);
    // A full window hides what lies beyond its edge: the last document (the first with limitToLast).
    const bool full = limited && current.size() >= limit && !current.empty();
    std::optional<DocumentSnapshot> edge;
    if (full) edge = query.limitToLast ? current.front() : current.back();

    QSet<QString> changed;
    for (const WindowChange& change : changes) changed.insert(change.path);
    std::vector<DocumentSnapshot> result;
    result.reserve(current.size() + changes.size());
    for (const DocumentSnapshot& document : current) {
        if (!changed.contains(document.reference().path())) result.push_back(document);
    }
    QSet<QString> placed;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        // The last state of a path that changed twice is its state now.
        if (placed.contains(change->path)) continue;
        placed.insert(change->path);
        if (!change->now || !change->now->exists() || !matcher.matches(candidateOf(*change->now))) continue;
        result.insert(std::upper_bound(result.begin(), result.end(), *change->now, before), *change->now);
    }
    if (!limited) return UpdatedWindow{std::move(result), {}};

    if (edge) {
        // Documents outside the old window all lie beyond its edge; the window is known only while
        // at least `limit` documents lie on its side of the edge.
        const auto inside = query.limitToLast
                                ? std::count_if(result.begin(), result.end(),
                                                [&](const DocumentSnapshot& d) { return !before(d, *edge); })
                                : std::count_if(result.begin(), result.end(),
                                                [&](const DocumentSnapshot& d) { return !before(*edge, d); });
        if (static_cast<std::size_t>(inside) < limit) return std::nullopt;
    }
    UpdatedWindow window;
    if (result.size() > limit) {
        const auto excess = static_cast<std::ptrdiff_t>(result.size() - limit);
        const auto first = query.limitToLast ? result.begin() : result.end() - excess;
        for (auto it = first; it != first + excess; ++it) {
            if (!changed.contains(it->reference().path())) window.pushedOut.insert(it->reference().path());
        }
        result.erase(first, first + excess);
    }
    window.documents = std::move(result);
    return window;
}

}  // namespace vrex::firestore::embedded
