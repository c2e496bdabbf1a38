/*
 * Moves a route query between loading, answered and failed; an answer outranks a later error, so
 * kind() stays at routes once received() has run.
 */
#include "features/walls/domain/detail/RouteListLoad.h"

namespace vrex {

RouteListLoad::Kind RouteListLoad::kind() const
{
    if (answered_) return Kind::routes;
    return error_ ? Kind::failed : Kind::loading;
}

void RouteListLoad::received(std::vector<ClimbingRoute> routes)
{
    routes_ = std::move(routes);
    answered_ = true;
    ++revision_;
    error_ = nullptr;
}

void RouteListLoad::failed(std::exception_ptr error) { error_ = std::move(error); }

}  // namespace vrex
