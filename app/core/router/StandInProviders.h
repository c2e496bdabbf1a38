#pragma once

// Stand-ins for what the router and the pages built so far need of subsystems that are not built
// yet. Each carries the name and shape its subsystem will give it and answers that subsystem's
// stated empty value, or reads the real documents where that is cheap; the subsystem's own issue
// replaces the declaration here with the real one (and deletes it from this file). Until then:
// nobody co-authors a competition. (The signed-in user and the role are core/account's; walls, the outdoor gate and the
// climb scope are core/walls'.)
#include "core/data/WallSpace.h"
#include "core/utils/FsParse.h"
#include "core/utils/MergeStreams.h"
#include "core/walls/ClimbScope.h"
#include "core/walls/OutdoorAccess.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vrex {

// Competitions: the competitions the signed-in user co-authors (stand-in: their ids, none).
inline const auto coAuthoredCompetitionsProvider = providers::StreamProvider<QStringList>(
    "coAuthoredCompetitionsProvider", [](providers::Ref&) { return Stream<QStringList>::value(QStringList()); });

// Profile and ascents: the `source` that marks an ascent imported from ZaruvEv.
inline const QString routeStatImportSource = QStringLiteral("zaruvev");

// Profile and ascents: one user's ascent record of one route, as far as the pages built so far read
// it.
struct RouteStat {
    QString uid;
    QString routeId;
    QString wallId;
    std::int64_t attempts = 0;
    bool sent = false;
    std::optional<QString> userGrade;
    std::optional<QString> routeName;
    std::optional<QString> originalGrade;
    std::optional<QString> userName;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> lastTryAt;
    bool projectHidden = false;
    // The attempt count is not a real count (left out of attempt totals).
    bool triesUnknown = false;

    // Never fails: wrong types and missing fields take their defaults. Without a `triesUnknown`
    // field, an imported record with attempts counts as unknown.
    static RouteStat fromMap(const firestore::ValueMap& map)
    {
        RouteStat stat;
        stat.uid = FsParse::string(map.value(QStringLiteral("uid")));
        stat.routeId = FsParse::string(map.value(QStringLiteral("routeId")));
        stat.wallId = FsParse::string(map.value(QStringLiteral("wallId")));
        stat.attempts = FsParse::integer(map.value(QStringLiteral("attempts")));
        stat.sent = FsParse::boolean(map.value(QStringLiteral("sent")));
        stat.userGrade = FsParse::stringOrNull(map.value(QStringLiteral("userGrade")));
        stat.routeName = FsParse::stringOrNull(map.value(QStringLiteral("routeName")));
        stat.originalGrade = FsParse::stringOrNull(map.value(QStringLiteral("originalGrade")));
        stat.userName = FsParse::personNameOrNull(map.value(QStringLiteral("userName")));
        stat.sentAt = FsParse::dateOrNull(map.value(QStringLiteral("sentAt")));
        stat.lastTryAt = FsParse::dateOrNull(map.value(QStringLiteral("lastTryAt")));
        stat.projectHidden = FsParse::boolean(map.value(QStringLiteral("projectHidden")));
        stat.triesUnknown = map.contains(QStringLiteral("triesUnknown"))
                                ? FsParse::boolean(map.value(QStringLiteral("triesUnknown")))
                                : FsParse::string(map.value(QStringLiteral("source"))) == routeStatImportSource &&
                                      stat.attempts > 0;
        return stat;
    }

    bool operator==(const RouteStat&) const = default;
};

// Profile and ascents: records with a send time first, newest first; the others after them by route
// name.
inline std::vector<RouteStat> sortSendsNewestFirst(std::vector<RouteStat> records)
{
    std::stable_sort(records.begin(), records.end(), [](const RouteStat& a, const RouteStat& b) {
        if (a.sentAt || b.sentAt) {
            if (!a.sentAt) return false;
            if (!b.sentAt) return true;
            return *a.sentAt > *b.sentAt;
        }
        return a.routeName.value_or(QString()) < b.routeName.value_or(QString());
    });
    return records;
}

// Profile and ascents: how many indoor sends a user has (the server's count of userRouteStats with
// `uid` equal to the uid and `sent` true; 0 when none).
inline const auto userSendCountProvider = providers::FutureProviderFamily<int, QString>(
    "userSendCountProvider", providers::AutoDispose, [](providers::Ref&, const QString& uid) -> QCoro::Task<int> {
        const firestore::AggregateQuery count = firestore::Firestore::instance()
                                                    .collection(QStringLiteral("userRouteStats"))
                                                    .where(QStringLiteral("uid"), firestore::FilterOperator::Equal, uid)
                                                    .where(QStringLiteral("sent"), firestore::FilterOperator::Equal, true)
                                                    .count();
        const firestore::AggregateQuerySnapshot snapshot = co_await count.get();
        co_return static_cast<int>(snapshot.count());
    });

}  // namespace vrex
