/*
 * Filters route documents by the typed text, then sorts those that match. shownCreatedRoutes()
 * takes the time and grade out of each kept document once and stores them beside its snapshot, so
 * the sort's comparisons need not read the documents again. A name, grade or time of the wrong
 * type is treated as missing, so an odd document is still listed.
 */
#include "core/profile/CreatedRouteFilter.h"

#include "core/constants/GradeScales.h"
#include "core/grade/GradeFormat.h"

#include <algorithm>

namespace vrex::profile {

namespace {

const firestore::Value& createdRouteField(const firestore::ValueMap& route, const char* name)
{
    return route.value(QString::fromLatin1(name));
}

std::optional<QString> createdRouteGrade(const firestore::ValueMap& route)
{
    const firestore::Value& grade = createdRouteField(route, "grade");
    if (const QString* text = grade.getIf<QString>()) return *text;
    return std::nullopt;
}

}  // namespace

QString createdRouteSearchText(const firestore::ValueMap& route)
{
    const firestore::Value& name = createdRouteField(route, "name");
    const QString* text = name.getIf<QString>();
    const std::optional<QString> grade = createdRouteGrade(route);
    // A blank grade is left out before GradeFormat sees it, so the route can be found by its name
    // alone.
    const QString gradePart = grade && !grade->trimmed().isEmpty() ? GradeFormat::searchText(grade) : QString();
    // Name and grade form one text, so a query may span both: "slab 6a" finds a route named "Slab"
    // whose grade part begins with "6A". Lower-casing has to match what is done to the query.
    return ((text ? *text : QString()) + QLatin1Char(' ') + gradePart).toLower();
}

firestore::Timestamp createdRouteTime(const firestore::ValueMap& route)
{
    if (const auto* time = createdRouteField(route, "createdAt").getIf<firestore::Timestamp>()) return *time;
    // With the epoch as its time, an undated route comes after those dated later than 1970 under
    // newest and before them under oldest.
    return firestore::Timestamp{};
}

std::vector<firestore::DocumentSnapshot> shownCreatedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                            const QString& query, RouteListSort sort)
{
    // A query of spaces only becomes empty here, which skips the text match below and keeps every
    // route.
    const QString q = query.trimmed().toLower();
    struct Entry {
        firestore::DocumentSnapshot route;
        firestore::Timestamp createdAt;
        std::optional<QString> grade;
    };
    std::vector<Entry> kept;
    kept.reserve(routes.size());
    for (const firestore::DocumentSnapshot& route : routes) {
        const firestore::ValueMap data = route.data();
        if (!q.isEmpty() && !createdRouteSearchText(data).contains(q)) continue;
        kept.push_back(Entry{route, createdRouteTime(data), createdRouteGrade(data)});
    }
    // Stable, so equal keys keep the delivered order (newest first) rather than shuffling per build.
    switch (sort) {
    case RouteListSort::oldest:
        std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.createdAt < b.createdAt; });
        break;
    case RouteListSort::hardest:
    case RouteListSort::easiest: {
        // The direction goes to the comparison instead of swapping a and b, because a swap would
        // also move ungraded routes from the end to the front.
        const bool descending = sort == RouteListSort::hardest;
        std::stable_sort(kept.begin(), kept.end(), [descending](const Entry& a, const Entry& b) {
            return GradeScales::compareForSort(a.grade, b.grade, descending) < 0;
        });
        break;
    }
    case RouteListSort::newest:
    case RouteListSort::mostAttempts:
        // Descending order comes from swapping the operands, so equal times still compare as equal
        // and keep their order; sorting upwards and reversing would turn them round.
        std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return b.createdAt < a.createdAt; });
        break;
    }
    std::vector<firestore::DocumentSnapshot> shown;
    shown.reserve(kept.size());
    // The entries are not used again, so their snapshots can be moved out.
    for (Entry& entry : kept) shown.push_back(std::move(entry.route));
    return shown;
}

}  // namespace vrex::profile
