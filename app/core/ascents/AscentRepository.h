#pragma once

#include "core/ascents/RouteStat.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Snapshots.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace vrex {

// Climbers' ascent records, one document per climber and route (RouteStat). The single-record
// operations and a wall's sends pick their collection from the route or wall id (outdoor ids go to
// outdoorStats, others to userRouteStats), so one instance serves both spaces; the user-wide list
// reads the collection the instance was made for. uid is the signed-in user's id as the caller
// passes it. Lists come in the database's order, every change re-emitting the whole list; local
// writes show at once. Stream errors (a refused read) reach the listener; nothing is retried.
class AscentRepository {
public:
    virtual ~AscentRepository() = default;

    // The climber's record of the route, none while it does not exist.
    virtual Stream<std::optional<RouteStat>> watchStat(const QString& uid, const QString& routeId) = 0;
    // Every climber's sent records of the wall.
    virtual Stream<std::vector<RouteStat>> watchWallSends(const QString& wallId) = 0;
    // Every climber's sent records of one route of the wall (the route id picks the collection).
    virtual Stream<std::vector<RouteStat>> watchRouteSends(const QString& wallId, const QString& routeId) = 0;
    // The same sends as stored, not read into records, for readers that take a few fields of
    // thousands of them (a route's statistics).
    virtual Stream<std::vector<firestore::DocumentSnapshot>> watchRouteSendDocuments(const QString& wallId,
                                                                                     const QString& routeId) = 0;
    // Every record of the climber (sent or not) in the instance's collection.
    virtual Stream<std::vector<RouteStat>> watchUserStats(const QString& uid) = 0;
    // The climber's sent records in the instance's collection, newest send first
    // (sortSendsNewestFirst).
    virtual Stream<std::vector<RouteStat>> watchUserSends(const QString& uid) = 0;
    // The server's count of the climber's sent records in the instance's collection (0 when it gives
    // none). Fails when the count cannot be asked, as offline.
    virtual QCoro::Task<int> countUserSends(QString uid) = 0;

    // Records a send: sent, the attempts known so far (kept within 0..9999), the opinion and the
    // copied names (none written as null), the send time; other fields of the record stay. Then
    // records "route_send" ("flash" with 0 attempts, else "normal"). Fails with the write's error;
    // offline it completes after a short wait and the write goes on.
    virtual QCoro::Task<void> confirmSend(QString uid, QString routeId, QString wallId,
                                          std::optional<QString> difficultyOpinion, std::optional<QString> originalGrade,
                                          std::optional<QString> routeName, std::optional<QString> userName,
                                          std::optional<QString> userPhotoUrl) = 0;
    // Takes a send back: a record without attempts goes; one with attempts (or whose attempts could
    // not be read) stays, unsent, without its send time, grade and opinion.
    virtual QCoro::Task<void> cancelSend(QString uid, QString routeId) = 0;
    // Adds a signed number of attempts (never below 0 through this call; a record is made when
    // missing). Adding brings the route back to the project list and records "route_try".
    virtual QCoro::Task<void> updateAttempts(QString uid, QString routeId, QString wallId, int delta) = 0;
    // Marks the route as removed from (or brought back to) the climber's project list. The record
    // must exist: updating a missing one fails.
    virtual QCoro::Task<void> setProjectHidden(QString uid, QString routeId, bool hidden) = 0;
};

}  // namespace vrex
