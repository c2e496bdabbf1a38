#pragma once

// Stand-ins for what the router needs of subsystems that are not built yet. Each carries the name
// and shape its subsystem will give it and answers that subsystem's stated empty value; the
// subsystem's own issue replaces the declaration here with the real one (and deletes it from this
// file). Until then: nobody is an organiser, nobody co-authors a competition, and walls and routes
// are only known when a navigation hands them over as its extra.
#include "platform/auth/Auth.h"
#include "platform/providers/Providers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// Accounts: the signed-in user or none, straight from the sign-in service; repeated equal values
// are not passed on. (The accounts subsystem turns it into its AppUser stream.)
inline const auto authStateProvider = providers::StreamProvider<std::optional<auth::User>>(
    "authStateProvider", [](providers::Ref&) { return auth::Auth::instance().authStateChanges().distinct(); });

// Accounts: a user's role.
enum class UserRole { climber, organizer, admin };

// Accounts: the signed-in user's role; climber while no role document is read (stand-in: always).
inline const auto currentRoleProvider = providers::StreamProvider<UserRole>(
    "currentRoleProvider", [](providers::Ref&) { return Stream<UserRole>::value(UserRole::climber); });

// Accounts: whether the role is organiser or administrator; false while it is unknown.
inline const auto isOrganizerProvider = providers::Provider<bool>("isOrganizerProvider", [](providers::Ref& ref) {
    const auto role = ref.watch(currentRoleProvider);
    const UserRole* value = role.valueOrNull();
    return value && (*value == UserRole::organizer || *value == UserRole::admin);
});

// Competitions: the competitions the signed-in user co-authors (stand-in: their ids, none).
inline const auto coAuthoredCompetitionsProvider = providers::StreamProvider<QStringList>(
    "coAuthoredCompetitionsProvider", [](providers::Ref&) { return Stream<QStringList>::value(QStringList()); });

// Walls: a wall or outdoor area, as far as the router looks at it.
struct WallEntity {
    QString id;
    QString name;
    bool operator==(const WallEntity&) const = default;
};

// Route model: a route, as far as the router looks at it.
struct ClimbingRoute {
    QString id;
    QString wallId;
    QString name;
    bool operator==(const ClimbingRoute&) const = default;
};

// Walls: the wall read by id; none when it does not exist (stand-in: never found).
inline const auto wallByIdProvider = providers::FutureProviderFamily<std::optional<WallEntity>, QString>(
    "wallByIdProvider", [](providers::Ref&, const QString&) -> QCoro::Task<std::optional<WallEntity>> {
        co_return std::optional<WallEntity>();
    });

// Route model: the route read by (wall id, route id); none when it does not exist (stand-in: never found).
inline const auto routeByIdProvider = providers::FutureProviderFamily<std::optional<ClimbingRoute>, QString, QString>(
    "routeByIdProvider", providers::AutoDispose,
    [](providers::Ref&, const QString&, const QString&) -> QCoro::Task<std::optional<ClimbingRoute>> {
        co_return std::optional<ClimbingRoute>();
    });

}  // namespace vrex
