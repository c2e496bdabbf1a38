#pragma once

// Stand-ins for what the router needs of subsystems that are not built yet. Each carries the name
// and shape its subsystem will give it and answers that subsystem's stated empty value; the
// subsystem's own issue replaces the declaration here with the real one (and deletes it from this
// file). Until then: nobody co-authors a competition, and walls and routes are only known when a
// navigation hands them over as its extra. (The signed-in user and the role are core/account's.)
#include "platform/providers/Providers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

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
