#pragma once

// The numbers of the own profile's overview, worked out from the signed-in user's ascent records
// in the chosen climb scope, and the user its header shows. No widgets here.
#include "core/account/AppUser.h"
#include "core/ascents/RouteStat.h"
#include "core/profile/ProfileStats.h"
#include "core/walls/ClimbScope.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vrex {

struct OverviewInputs {
    // The sent records and all records as their lists last delivered them; nullptr while a list has
    // delivered nothing yet (loading, or failed before any value): it counts as empty.
    const std::vector<RouteStat>* sends = nullptr;
    const std::vector<RouteStat>* records = nullptr;
    ClimbScope scope = ClimbScope::all;
    // Route ids taken off the in-progress list on this device.
    QSet<QString> dismissed;
};

struct OverviewValues {
    // Sends, attempts, flashes, the rates and the levels of the records the scope allows.
    ProfileStats stats;
    // Both lists delivered and nothing in the scope.
    bool noActivity = false;
    // Unsent records with at least one attempt, not dismissed, most attempts first.
    std::vector<RouteStat> inProgress;
};

OverviewValues overviewValues(const OverviewInputs& inputs);

struct OverviewHeader {
    AppUser user;
    // None when neither record has an address.
    std::optional<QString> email;
};

// The fresh record when there is one, else the user the screen was given, else a stand-in with no
// uid named `climberName` (created `now`).
OverviewHeader overviewHeader(const std::optional<AppUser>& fresh, const std::optional<AppUser>& given,
                              const QString& climberName, const QDateTime& now);

// The training card shows for the fresh record's time or workouts only (missing counts as 0).
bool overviewShowsTraining(const std::optional<AppUser>& fresh);

}  // namespace vrex
