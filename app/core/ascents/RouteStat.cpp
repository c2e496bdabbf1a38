#include "core/ascents/RouteStat.h"

#include "core/utils/FsParse.h"
#include "platform/zaruvev/ZaruvEvSite.h"

namespace vrex {

RouteStat RouteStat::fromMap(const firestore::ValueMap& map)
{
    const auto field = [&map](const char* key) -> const firestore::Value& { return map.value(QString::fromLatin1(key)); };
    RouteStat stat;
    stat.uid = FsParse::string(field("uid"));
    stat.routeId = FsParse::string(field("routeId"));
    stat.wallId = FsParse::string(field("wallId"));
    stat.attempts = FsParse::integer(field("attempts"));
    stat.sent = FsParse::boolean(field("sent"));
    stat.userGrade = FsParse::stringOrNull(field("userGrade"));
    stat.difficultyOpinion = FsParse::stringOrNull(field("difficultyOpinion"));
    stat.routeName = FsParse::stringOrNull(field("routeName"));
    stat.originalGrade = FsParse::stringOrNull(field("originalGrade"));
    stat.userName = FsParse::personNameOrNull(field("userName"));
    stat.userPhotoUrl = FsParse::stringOrNull(field("userPhotoUrl"));
    stat.sentAt = FsParse::dateOrNull(field("sentAt"));
    stat.lastTryAt = FsParse::dateOrNull(field("lastTryAt"));
    stat.projectHidden = FsParse::boolean(field("projectHidden"));
    if (map.contains(QStringLiteral("triesUnknown"))) {
        stat.triesUnknown = FsParse::boolean(field("triesUnknown"));
    } else {
        // Imports that predate the flag: the logbook's counts were not real counts.
        stat.triesUnknown = FsParse::string(field("source")) == zaruvev::importTag() && stat.attempts > 0;
    }
    return stat;
}

QString RouteStat::docId(const QString& uid, const QString& routeId)
{
    return uid + QLatin1Char('_') + routeId;
}

}  // namespace vrex
