#pragma once

// An in-memory route repository for tests of what reads routes: the test sets each wall's routes
// and sends and the made routes, every open stream gets the new value at once, and the reads are
// counted. Writes are
// not part of what these tests read, and fail loudly.
#include "core/routes/RouteRepository.h"
#include "platform/async/Stream.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vrex::testing {

class FakeRouteRepository : public RouteRepository {
public:
    // --- what the test sets ---
    void setWallRoutes(const QString& wallId, std::vector<ClimbingRoute> routes)
    {
        routes_[wallId] = std::move(routes);
        wall(wallId).add(routes_[wallId]);
    }
    // Every open and later stream of the wall's routes fails with the error.
    void failWall(const QString& wallId, std::exception_ptr error)
    {
        wallErrors_[wallId] = error;
        wall(wallId).addError(error);
    }
    void setClimbed(const QString& wallId, const QString& routeId, bool climbed)
    {
        climbed_[{wallId, routeId}] = climbed;
        sends({wallId, routeId}).add(climbed);
    }
    // The documents of every open and later stream of made routes.
    void setMadeRoutes(RouteDocuments routes)
    {
        madeRoutes_ = std::move(routes);
        madeStream_.add(madeRoutes_);
    }
    // Open streams of made routes fail with the error.
    void failMadeRoutes(std::exception_ptr error) { madeStream_.addError(error); }
    void setCanCreate(bool allowed) { canCreate_ = allowed; }
    void failGetById(std::exception_ptr error) { getError_ = error; }

    // --- what the test reads ---
    int getByIdCalls = 0;
    int watchByWallCalls = 0;
    int canCreateCalls = 0;
    QString lastCanCreateUid;
    struct MadeCall {
        QString uid;
        int limit = 0;
        bool outdoor = false;
        bool operator==(const MadeCall&) const = default;
    };
    std::vector<MadeCall> madeCalls;

    // --- reads ---
    QCoro::Task<std::optional<ClimbingRoute>> getById(QString wallId, QString routeId) override
    {
        ++getByIdCalls;
        if (getError_) std::rethrow_exception(getError_);
        for (const ClimbingRoute& route : routes_.value(wallId)) {
            if (route.id == routeId) co_return std::optional<ClimbingRoute>(route);
        }
        co_return std::optional<ClimbingRoute>();
    }
    Stream<std::vector<ClimbingRoute>> watchByWall(QString wallId) override
    {
        ++watchByWallCalls;
        if (const std::exception_ptr error = wallErrors_.value(wallId)) return Stream<std::vector<ClimbingRoute>>::error(error);
        return wall(wallId).stream().startWith(routes_.value(wallId));
    }
    QCoro::Task<bool> canCreateRoute(QString uid) override
    {
        ++canCreateCalls;
        lastCanCreateUid = uid;
        co_return canCreate_;
    }
    Stream<bool> watchClimbed(QString wallId, QString routeId) override
    {
        return sends({wallId, routeId}).stream().startWith(climbed_.value({wallId, routeId}, false));
    }
    // Every call is recorded; the stream gives the documents set now and later, cut to the limit.
    Stream<RouteDocuments> watchMadeRoutes(QString uid, int limit, bool outdoor) override
    {
        madeCalls.push_back(MadeCall{uid, limit, outdoor});
        const auto cut = [limit](RouteDocuments routes) {
            if (limit >= 0 && static_cast<int>(routes.size()) > limit) routes.resize(static_cast<std::size_t>(limit));
            return routes;
        };
        return madeStream_.stream().startWith(madeRoutes_).map(cut);
    }

    // --- writes (not read here) ---
    QCoro::Task<QString> create(ClimbingRoute, Progress, std::optional<QString>, QStringList, QStringList) override
    {
        throw std::logic_error("create is not part of these tests");
    }
    QCoro::Task<void> update(ClimbingRoute, ClimbingRoute, std::optional<QString>, std::vector<PhotoBackupDraft>,
                             QStringList, Progress, std::optional<std::int64_t>) override
    {
        throw std::logic_error("update is not part of these tests");
    }
    QCoro::Task<void> setHidden(QString, QString, bool) override { throw std::logic_error("not part of these tests"); }
    QCoro::Task<void> publishIfHidden(QString, QString) override { throw std::logic_error("not part of these tests"); }
    QCoro::Task<void> setGrade(QString, QString, QString, bool) override { throw std::logic_error("not part of these tests"); }
    QCoro::Task<void> deleteRoute(QString, QString) override { throw std::logic_error("not part of these tests"); }
    QCoro::Task<void> leaveCoAuthorship(QString, QString, bool, QString) override
    {
        throw std::logic_error("not part of these tests");
    }
    QCoro::Task<bool> refusesCoAuthorship(QString, QString) override { throw std::logic_error("not part of these tests"); }

private:
    using RouteKey = QPair<QString, QString>;
    StreamController<std::vector<ClimbingRoute>>& wall(const QString& wallId)
    {
        auto& controller = wallStreams_[wallId];
        if (!controller) controller = std::make_shared<StreamController<std::vector<ClimbingRoute>>>();
        return *controller;
    }
    StreamController<bool>& sends(const RouteKey& key)
    {
        auto& controller = sendStreams_[key];
        if (!controller) controller = std::make_shared<StreamController<bool>>();
        return *controller;
    }

    QHash<QString, std::vector<ClimbingRoute>> routes_;
    QHash<QString, std::exception_ptr> wallErrors_;
    QHash<RouteKey, bool> climbed_;
    QHash<QString, std::shared_ptr<StreamController<std::vector<ClimbingRoute>>>> wallStreams_;
    QHash<RouteKey, std::shared_ptr<StreamController<bool>>> sendStreams_;
    RouteDocuments madeRoutes_;
    StreamController<RouteDocuments> madeStream_;
    bool canCreate_ = true;
    std::exception_ptr getError_;
};

}  // namespace vrex::testing
