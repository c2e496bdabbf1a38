#pragma once

#include "features/generator/domain/RouteShape.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vrex {

// Whether a generated route names its feet.
enum class FeetRule : std::uint8_t {
    allFeet,   // the route names no feet: any hold may be stood on
    tracking,  // the generator chooses the feet
};

// "allFeet", "tracking"; the rule of that exact name, or none.
QString feetRuleName(FeetRule rule);
std::optional<FeetRule> feetRuleFromName(QStringView name);
// "FeetRule.allFeet", "FeetRule.tracking".
QString feetRuleText(FeetRule rule);

// What one generated route should be like. A plain value; a default-made one holds the recommended
// settings (grade 6A: level 3, fine level 3).
struct GeneratorOptions {
    double density = 0.5;      // 0 sparse .. 1 dense (clamped where used)
    double feetAngle = 40;     // full opening of the foot cone in degrees (clamped to 10..170 where used)
    bool dyno = false;         // the route holds one dyno
    bool campus = false;       // no feet, no dyno, no hard holds, shorter moves
    double corridor = 0.22;    // base width term of the corridor around the guide path
    double bulge = 0;          // extra corridor width in the middle of the route
    QList<QPointF> customPath; // drawn path in (across m, along-surface m); used by RouteShape::custom with >= 2 points
    int level = 3;             // difficulty 0..15
    std::optional<double> fineLevel = 3.0;  // finer level on the same scale; replaces level when set
    FeetRule feet = FeetRule::tracking;
    int startHands = 2;        // 2: two start hands, else one
    int startFeet = 1;         // 2: two start feet, else one
    RouteShape shape = RouteShape::direct;
    int tops = 1;              // 2: two top holds, else one
    bool zone = false;         // one move is marked as the zone hold

    // The fields a copy replaces; unset ones keep their value. clearFineLevel wins over fineLevel.
    struct Changes {
        std::optional<double> density;
        std::optional<double> feetAngle;
        std::optional<bool> dyno;
        std::optional<bool> campus;
        std::optional<double> corridor;
        std::optional<double> bulge;
        std::optional<QList<QPointF>> customPath;
        std::optional<int> level;
        std::optional<double> fineLevel;
        std::optional<FeetRule> feet;
        std::optional<int> startHands;
        std::optional<int> startFeet;
        std::optional<RouteShape> shape;
        std::optional<int> tops;
        std::optional<bool> zone;
        bool clearFineLevel = false;
    };
    GeneratorOptions copyWith(const Changes& changes) const;

    // fineLevel when set, else level.
    double effectiveLevel() const { return fineLevel ? *fineLevel : static_cast<double>(level); }
    // The difficulty 0..1: effectiveLevel / 15, clamped.
    double t() const;
    // Tracking feet on a route that is not campus.
    bool usesFeet() const { return feet == FeetRule::tracking && !campus; }

    // Reals compare numerically (so a NaN field makes options unequal to themselves); the custom
    // paths point by point, exactly.
    bool operator==(const GeneratorOptions& other) const;
    // The same on every run and machine (a fixed combiner over the values' bits); equal options hash
    // alike.
    std::uint64_t hash() const;
};

inline std::size_t qHash(const GeneratorOptions& options, std::size_t seed = 0)
{
    return static_cast<std::size_t>(options.hash()) ^ seed;
}

}  // namespace vrex
