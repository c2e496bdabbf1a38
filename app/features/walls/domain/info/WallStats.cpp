/*
 * Turns route and ascent documents into the counts and average grade of a statistics card.
 * wallStatsFigures walks the ascents once for the sums and hands the routes to averageGradeIndex,
 * which averages their sort keys. The result is an index rather than text, so averageGradeLabel
 * can render it later in whichever scale is wanted.
 */
#include "features/walls/domain/info/WallStats.h"

#include "core/constants/GradeScales.h"
#include "core/grade/GradeFormat.h"
#include "core/utils/FsParse.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The keys from 100 on are the grades from "4+" up; lower ones are older grades below the list.
constexpr std::int64_t kWallStatsLowestKey = 100;
constexpr double kWallStatsKeyStep = 10;

firestore::Value wallStatsField(const firestore::ValueMap& data, const char* name)
{
    return data.value(QString::fromLatin1(name));
}

}  // namespace

// Keys 100 and 110 have the mean 105, which gives 0.5 and rounds up to index 1.
std::optional<int> averageGradeIndex(const std::vector<firestore::ValueMap>& routes)
{
    std::int64_t count = 0;
    double sum = 0;
    for (const firestore::ValueMap& route : routes) {
        const QString grade = FsParse::string(wallStatsField(route, "grade"));
        const std::optional<std::int64_t> key = GradeScales::sortKey(grade);
        if (!key || *key < kWallStatsLowestKey) continue;
        ++count;
        sum += static_cast<double>(*key);
    }
    // Without a counted route the mean would divide by zero.
    if (count == 0) return std::nullopt;
    const double mean = sum / static_cast<double>(count);
    // std::round takes halves away from zero.
    const double index = std::round((mean - static_cast<double>(kWallStatsLowestKey)) / kWallStatsKeyStep);
    const int last = static_cast<int>(GradeScales::fontGrades().size()) - 1;
    // No key below 100 was counted, so only the upper bound can take effect here.
    return std::clamp(static_cast<int>(index), 0, last);
}

WallStatsFigures wallStatsFigures(const std::vector<firestore::ValueMap>& routes,
                                  const std::vector<firestore::ValueMap>& ascents)
{
    WallStatsFigures figures;
    figures.routes = static_cast<std::int64_t>(routes.size());
    for (const firestore::ValueMap& record : ascents) {
        const firestore::Value sentValue = wallStatsField(record, "sent");
        // The pointer is null unless a boolean is stored, so a record with another type there
        // counts as not sent.
        const bool* sent = sentValue.getIf<bool>();
        const std::int64_t attempts = FsParse::integer(wallStatsField(record, "attempts"));
        // Added before the sent check, so tries on unsent routes count too.
        figures.attempts += attempts;
        if (!sent || !*sent) continue;
        ++figures.climbs;
        if (attempts == 0) ++figures.flashes;
    }
    figures.averageGradeIndex = averageGradeIndex(routes);
    return figures;
}

QString averageGradeLabel(const std::optional<int>& index, GradeScale scale)
{
    const QStringList& grades = GradeScales::fontGrades();
    if (!index || *index < 0 || *index >= grades.size()) return QStringLiteral("-");
    return GradeFormat::label(grades.at(*index), scale);
}

}  // namespace vrex
