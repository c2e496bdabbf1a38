#pragma once

// Made walls and random sources for the route generator's tests. Walls are built hold by hold in
// metres (a vertical wall: height equals the along-surface metres), so a test knows every distance
// and progress; sources answer a constant (every noisy choice becomes the arg-max) or a plan, and
// count what was drawn.
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RandomSource.h"

#include <QList>
#include <QPointF>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

namespace vrex::enginetest {

// Where a made hold sits in the wall's lists.
enum class Kind { start, hand, foot, top, startFoot };

// A wall put together hold by hold; holds keep the order they were added in (their index).
class MadeWall {
public:
    explicit MadeWall(double reach = 1.5) { m_wall.reach = reach; }

    MadeWall& add(Kind kind, double xm, double sm, HoldGrip grip = HoldGrip::medium, double extra = 0)
    {
        PreparedHold hold;
        hold.index = static_cast<int>(m_wall.holds.size());
        hold.xm = xm;
        hold.sm = sm;
        // Photo points that tell the holds apart (the route's points carry them).
        hold.x = 0.5 + xm / 10;
        hold.y = 0.95 - sm / 10;
        hold.height = sm;
        hold.grip = grip;
        hold.extra = extra;
        hold.isFoot = kind == Kind::foot || kind == Kind::startFoot;
        hold.isTop = kind == Kind::top;
        hold.isStart = kind == Kind::start || kind == Kind::startFoot;
        m_wall.holds.append(hold);
        if (hold.isStart)
            m_wall.starts.append(hold);
        if (hold.isFoot)
            m_wall.feet.append(hold);
        else if (hold.isTop)
            m_wall.tops.append(hold);
        else
            m_wall.hands.append(hold);
        return *this;
    }

    PreparedWall wall() const
    {
        PreparedWall wall = m_wall;
        QList<double> xs;
        for (const PreparedHold& hand : wall.hands)
            xs.append(hand.xm);
        std::sort(xs.begin(), xs.end());
        if (!xs.isEmpty()) {
            wall.handXLow = xs[qRound((xs.size() - 1) * 0.08)];
            wall.handXHigh = xs[qRound((xs.size() - 1) * 0.92)];
        }
        for (const PreparedHold& hold : wall.holds)
            wall.maxS = std::max(wall.maxS, hold.sm);
        double topSum = 0;
        for (const PreparedHold& top : wall.tops)
            topSum += top.sm;
        wall.topS = wall.tops.isEmpty() ? wall.maxS : topSum / static_cast<double>(wall.tops.size());
        return wall;
    }

private:
    PreparedWall m_wall;
};

// A straight line of hands up the middle of the wall: a start at 0.5 m, `rungs` hands `spacing`
// apart above it and a top one spacing above the last.
inline MadeWall ladder(int rungs, double spacing = 0.5, double reach = 1.5, HoldGrip grip = HoldGrip::medium)
{
    MadeWall wall(reach);
    wall.add(Kind::start, 0, 0.5, grip);
    for (int i = 1; i <= rungs; ++i)
        wall.add(Kind::hand, 0, 0.5 + spacing * i, grip);
    wall.add(Kind::top, 0, 0.5 + spacing * (rungs + 1), grip);
    return wall;
}

// A source whose every real is `value` (or the plan's value at that position), whose whole numbers
// are 0 and booleans false; it counts each kind of draw.
class PlannedRandom final : public RandomSource {
public:
    PlannedRandom() = default;
    explicit PlannedRandom(double value, std::map<int, double> plan = {})
        : m_value(value)
        , m_plan(std::move(plan))
    {
    }

    double nextDouble() override
    {
        const auto found = m_plan.find(draws);
        ++draws;
        return found == m_plan.end() ? m_value : found->second;
    }
    int nextInt(int bound) override
    {
        if (bound < 1)
            throw std::invalid_argument("bound below 1");
        ++wholes;
        bounds.append(bound);
        return 0;
    }
    bool nextBool() override
    {
        ++booleans;
        return false;
    }

    int draws = 0;
    int wholes = 0;
    int booleans = 0;
    QList<int> bounds;

private:
    double m_value = 0.5;
    std::map<int, double> m_plan;
};

// The wall's hold a route's point stands on (points carry the hold's exact photo centre).
inline const PreparedHold* holdAt(const PreparedWall& wall, const GenPoint& point)
{
    for (const PreparedHold& hold : wall.holds) {
        if (hold.x == point.x && hold.y == point.y)
            return &hold;
    }
    for (const PreparedHold& hold : wall.feet) {
        if (hold.x == point.x && hold.y == point.y)
            return &hold;
    }
    return nullptr;
}

// The route's holds as indexes, and of one role.
inline QList<int> holdIds(const PreparedWall& wall, const GeneratedRoute& route, std::function<bool(GenRole)> roles = {})
{
    QList<int> ids;
    for (const GenPoint& point : route.points) {
        if (roles && !roles(point.role))
            continue;
        const PreparedHold* hold = holdAt(wall, point);
        ids.append(hold ? hold->index : -1);
    }
    return ids;
}

inline QList<GenRole> rolesOf(const GeneratedRoute& route)
{
    QList<GenRole> roles;
    for (const GenPoint& point : route.points)
        roles.append(point.role);
    return roles;
}

// A straight guide path from (0, from) to (0, to): a hold on it at along-surface s has distance 0
// and progress (s - from) / (to - from); laying it draws nothing.
inline QList<QPointF> verticalPath(double from, double to)
{
    return {QPointF(0, from), QPointF(0, to)};
}

}  // namespace vrex::enginetest
