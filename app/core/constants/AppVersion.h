#pragma once

#include <QString>

#include <array>
#include <compare>
#include <cstdint>

namespace vrex {

// The version written into documents and reports and compared by the update checks.
inline constexpr const char* kAppVersion = "1.12.33";
inline constexpr int kAppBuildNumber = 131;
// The platform the build runs on, as documents and reports name it.
inline constexpr const char* kAppPlatform = "macos";

// "1.12.33+131": what the crash reporter records as the running build.
QString appVersionFull();

// The comparison value of a version text: its first three pieces, compared piece by piece, so
// 1.100.0 comes after 1.99.0 (a weighted sum would let a piece of 100 or more spill into the one
// before it). Nothing stores it; it only orders versions.
struct VersionNumber {
    std::array<std::int64_t, 3> pieces{};

    // Every piece 0: no usable version (blank, or nothing numeric).
    bool isZero() const { return pieces == std::array<std::int64_t, 3>{}; }

    friend auto operator<=>(const VersionNumber&, const VersionNumber&) = default;
};

// Trims the text and splits it at "."; each of the first three pieces is its integer value, and a
// piece that is not an integer (or does not fit) counts 0, as does a missing one; pieces after the
// third are ignored ("1.12.33+131" is 1.12.0).
VersionNumber parseVersion(const QString& text);

}  // namespace vrex
