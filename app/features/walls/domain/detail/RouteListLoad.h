#pragma once

// What the route list can show of its query: placeholders until the first answer; the routes of the
// last answer, with a note while the query is failing; or, when it failed before any answer, an
// error page with a retry. A failure never takes away routes already shown.
#include "core/routes/ClimbingRoute.h"

#include <exception>
#include <optional>
#include <vector>

namespace vrex {

class RouteListLoad {
public:
    enum class Kind {
        loading,  // no answer yet: placeholder cards
        routes,   // the last answer's routes; error() set when the query failed since
        failed,   // failed before any answer: an error page with a retry
    };

    Kind kind() const;
    // The routes of the last answer (empty before any), in the query's order.
    const std::vector<ClimbingRoute>& routes() const { return routes_; }
    // The documents of the last answer: every document becomes a route.
    int documentCount() const { return static_cast<int>(routes_.size()); }
    bool hasAnswer() const { return answered_; }
    // Counts the answers: what was worked out of one answer (a search index) is kept until the next.
    int revision() const { return revision_; }
    // The failure since the last answer, if any.
    std::exception_ptr error() const { return error_; }

    // A new answer of the query: replaces the routes and clears any failure.
    void received(std::vector<ClimbingRoute> routes);
    void failed(std::exception_ptr error);
    // A retry starts: the failure is cleared; the routes shown stay until the next answer.
    void retrying() { error_ = nullptr; }

    bool operator==(const RouteListLoad&) const = default;

private:
    std::vector<ClimbingRoute> routes_;
    bool answered_ = false;
    int revision_ = 0;
    std::exception_ptr error_;
};

}  // namespace vrex
