#pragma once

// Two stored choices that split indoor from outdoor climbing: the side the walls list shows
// ("walls_side_v1") and the scope of a person's statistics and lists ("climb_scope_v1").
#include "platform/async/Stream.h"
#include "platform/firestore/Value.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <vector>

namespace vrex {

enum class WallsSide { indoor, outdoor };
enum class ClimbScope { all, indoor, outdoor };

QString wallsSideName(WallsSide side);
QString climbScopeName(ClimbScope scope);

class WallsSideNotifier : public providers::StateNotifier<WallsSide> {
public:
    WallsSide build();
    // A new side is stored (not awaited; a failed write leaves it in force for the session).
    void set(WallsSide side);
};

class ClimbScopeNotifier : public providers::StateNotifier<ClimbScope> {
public:
    ClimbScope build();
    void set(ClimbScope scope);
};

extern const providers::NotifierProvider<WallsSideNotifier> wallsSideProvider;
extern const providers::NotifierProvider<ClimbScopeNotifier> climbScopeProvider;
// The chosen scope while outdoor content is allowed, else all.
extern const providers::Provider<ClimbScope> effectiveClimbScopeProvider;

// Whether a wall id (of a route or an ascent record) belongs to the scope.
bool climbScopeAllows(ClimbScope scope, const QString& wallId);

// A person's ascent documents as maps, live: userRouteStats (none for the outdoor scope), followed by
// outdoorStats when outdoor content is allowed and the scope is not indoor.
Stream<std::vector<firestore::ValueMap>> personStatMaps(const QString& uid, bool outdoorAllowed, ClimbScope scope,
                                                        bool sentOnly);

}  // namespace vrex
