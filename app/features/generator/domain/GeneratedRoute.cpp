/*
 * Gives the generator's roles, notes and failures their text form, counts a route's hand moves and
 * makes the result of a failed generation.
 */
#include "features/generator/domain/GeneratedRoute.h"

#include <array>

namespace vrex {

namespace {

// These arrays are indexed by the enum's numeric value, so each must keep its enum's order and
// length: GenRole::zone is 2 and reads "zone".
constexpr std::array<const char*, 6> genRoleNames{"start", "move", "zone", "top", "foot", "dynoFoot"};
constexpr std::array<const char*, 5> genNoteNames{
    "zoneTooShort", "mediumGripUsed", "noFeetHolds", "secondFootMissing", "dynoMissing",
};
constexpr std::array<const char*, 3> genFailureNames{"fewHolds", "cannotBuild", "unexpected"};

}  // namespace

QString genRoleText(GenRole role)
{
    return QStringLiteral("GenRole.") + QLatin1String(genRoleNames[static_cast<std::size_t>(role)]);
}

QString genNoteText(GenNote note)
{
    return QStringLiteral("GenNote.") + QLatin1String(genNoteNames[static_cast<std::size_t>(note)]);
}

QString genFailureText(GenFailure failure)
{
    return QStringLiteral("GenFailure.") + QLatin1String(genFailureNames[static_cast<std::size_t>(failure)]);
}

int GeneratedRoute::handMoves() const
{
    int n = 0;
    for (const GenPoint& p : points) {
        if (p.role == GenRole::move || p.role == GenRole::zone) ++n;
    }
    return n;
}

// Everything not set here keeps its default, so the score stays minus infinity and ranks below any
// finite one.
GeneratedRoute GeneratedRoute::failed(GenFailure failure, std::int64_t seed, const GeneratorOptions& options)
{
    GeneratedRoute route;
    route.seed = seed;
    route.options = options;
    route.failure = failure;
    return route;
}

}  // namespace vrex
