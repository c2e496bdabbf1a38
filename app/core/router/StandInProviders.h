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

}  // namespace vrex
