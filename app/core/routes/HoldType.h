#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace vrex {

// The role of one marked hold of a route. Every hold has one; it is stored by its name, exactly as
// written here (case-sensitive), and the order is the index the labels and hold colours use.
enum class HoldType { start, movement, top, feet, zone, forbidden };

// Every role, in order.
inline constexpr std::array<HoldType, 6> kHoldTypes{HoldType::start, HoldType::movement, HoldType::top,
                                                    HoldType::feet,  HoldType::zone,     HoldType::forbidden};

// The marker colour of each role, as one ARGB number (0xAARRGGBB).
namespace holdTypeColours {
inline constexpr quint32 start = 0xFF00C853;
inline constexpr quint32 movement = 0xFF1A73E8;
inline constexpr quint32 top = 0xFFFFB300;
inline constexpr quint32 feet = 0xFF546E7A;
inline constexpr quint32 zone = 0xFF9C27B0;
inline constexpr quint32 forbidden = 0xFFE53935;
}  // namespace holdTypeColours

constexpr quint32 holdTypeArgb(HoldType type)
{
    switch (type) {
    case HoldType::start: return holdTypeColours::start;
    case HoldType::movement: return holdTypeColours::movement;
    case HoldType::top: return holdTypeColours::top;
    case HoldType::feet: return holdTypeColours::feet;
    case HoldType::zone: return holdTypeColours::zone;
    case HoldType::forbidden: return holdTypeColours::forbidden;
    }
    return holdTypeColours::movement;
}

// The position of the role in kHoldTypes.
constexpr int holdTypeIndex(HoldType type) { return static_cast<int>(type); }

// The stored name of the role ("start", "movement", ...).
QString holdTypeName(HoldType type);

// The role stored under exactly this name; none for any other text (names are case-sensitive).
std::optional<HoldType> holdTypeFromName(const QString& name);

// As holdTypeFromName, with a fallback for an unknown name (a stored hold reads as a movement hold).
HoldType holdTypeFromNameOr(const QString& name, HoldType fallback = HoldType::movement);

}  // namespace vrex
