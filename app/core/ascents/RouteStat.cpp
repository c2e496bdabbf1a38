/*
 * Turns a stored ascent document into a RouteStat and provides the document id and the send order
 * that the repository relies on. fromMap reads the fields through FsParse and works out
 * triesUnknown last, because that depends on the attempts already parsed.
 */
#include "core/ascents/RouteStat.h"

#include "core/utils/FsParse.h"
#include "platform/zaruvev/ZaruvEvSite.h"

#include <algorithm>

namespace vrex {

RouteStat RouteStat::fromMap(const firestore::ValueMap& map)
{
    RouteStat stat;
    stat.uid = FsParse::string(map.value(QStringLiteral("uid")));
    stat.routeId = FsParse::string(map.value(QStringLiteral("routeId")));
    stat.wallId = FsParse::string(map.value(QStringLiteral("wallId")));
    stat.attempts = FsParse::integer(map.value(QStringLiteral("attempts")));
    stat.sent = FsParse::boolean(map.value(QStringLiteral("sent")));
    stat.userGrade = FsParse::stringOrNull(map.value(QStringLiteral("userGrade")));
    stat.difficultyOpinion = FsParse::stringOrNull(map.value(QStringLiteral("difficultyOpinion")));
    stat.routeName = FsParse::stringOrNull(map.value(QStringLiteral("routeName")));
    stat.originalGrade = FsParse::stringOrNull(map.value(QStringLiteral("originalGrade")));
    stat.userName = FsParse::personNameOrNull(map.value(QStringLiteral("userName")));
    stat.userPhotoUrl = FsParse::stringOrNull(map.value(QStringLiteral("userPhotoUrl")));
    stat.sentAt = FsParse::dateOrNull(map.value(QStringLiteral("sentAt")));
    stat.lastTryAt = FsParse::dateOrNull(map.value(QStringLiteral("lastTryAt")));
    stat.projectHidden = FsParse::boolean(map.value(QStringLiteral("projectHidden")));
    stat.triesUnknown = triesUnknownOf(map, stat.attempts);
    return stat;
}

bool RouteStat::triesUnknownOf(const firestore::ValueMap& map, std::int64_t attempts)
{
    // A stored flag decides alone, even when it is false; the import rule below applies only when
    // the key is absent.
    if (map.contains(QStringLiteral("triesUnknown"))) return FsParse::boolean(map.value(QStringLiteral("triesUnknown")));
    // Imports that predate the flag: the logbook's counts were not real counts.
    const QString source = FsParse::string(map.value(QStringLiteral("source")));
    // With the import tag as source, 5 attempts give true and 0 give false. The emptiness test
    // keeps an empty source from counting as an import, whatever the tag is.
    return attempts > 0 && !source.isEmpty() && source == zaruvev::importTag();
}

QString RouteStat::docId(const QString& uid, const QString& routeId)
{
    // The order and the separator are part of every stored id; changing either would leave
    // existing records unreachable by path.
    return uid + QLatin1Char('_') + routeId;
}

std::vector<RouteStat> sortSendsNewestFirst(std::vector<RouteStat> records)
{
    std::sort(records.begin(), records.end(), [](const RouteStat& a, const RouteStat& b) {
        // Dated sends come before undated ones, and undated ones go by route name: times 3 and 7
        // with undated "B" and "A" give 7, 3, "A", "B". Equal records must compare false both
        // ways, as std::sort requires, and their relative order is not fixed.
        if (a.sentAt || b.sentAt) {
            if (!a.sentAt) return false;
            if (!b.sentAt) return true;
            return *a.sentAt > *b.sentAt;
        }
        return a.routeName.value_or(QString()) < b.routeName.value_or(QString());
    });
    return records;
}

}  // namespace vrex
