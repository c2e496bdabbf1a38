#pragma once

// Stand-ins for what the router and the pages built so far need of subsystems that are not built
// yet. Each carries the name and shape its subsystem will give it and answers that subsystem's
// stated empty value, or reads the real documents where that is cheap; the subsystem's own issue
// replaces the declaration here with the real one (and deletes it from this file). Until then:
// nobody co-authors a competition. (The signed-in user and the role are core/account's; walls, the outdoor gate and the
// climb scope are core/walls'; the ascent record is core/ascents'.)
#include "core/ascents/RouteStat.h"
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
