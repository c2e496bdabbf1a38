/*
 * Converts hold roles to stored names and back. The reverse lookup compares against holdTypeName,
 * so the spellings live in one switch, and changing one there makes holds already stored under the
 * old name unknown.
 */
#include "core/routes/HoldType.h"

namespace vrex {

QString holdTypeName(HoldType type)
{
    switch (type) {
    case HoldType::start: return QStringLiteral("start");
    case HoldType::movement: return QStringLiteral("movement");
    case HoldType::top: return QStringLiteral("top");
    case HoldType::feet: return QStringLiteral("feet");
    case HoldType::zone: return QStringLiteral("zone");
    case HoldType::forbidden: return QStringLiteral("forbidden");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QStringLiteral("movement");
}

std::optional<HoldType> holdTypeFromName(const QString& name)
{
    for (const HoldType type : kHoldTypes) {
        if (holdTypeName(type) == name) return type;
    }
    return std::nullopt;
}

HoldType holdTypeFromNameOr(const QString& name, HoldType fallback)
{
    return holdTypeFromName(name).value_or(fallback);
}

}  // namespace vrex
