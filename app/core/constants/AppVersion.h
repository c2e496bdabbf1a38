#pragma once

#include <QString>

#include <cstdint>

namespace vrex {

// The version written into documents and reports and compared by the update checks.
inline constexpr const char* kAppVersion = "1.12.33";
inline constexpr int kAppBuildNumber = 131;
// The platform the build runs on, as documents and reports name it.
inline constexpr const char* kAppPlatform = "macos";

// "1.12.33+131": what the crash reporter records as the running build.
QString appVersionFull();

// The comparison number of a version text: first × 10000 + second × 100 + third, where a piece that
// is not an integer counts 0 and pieces after the third are ignored ("1.12.33" gives 11233).
std::int64_t parseVersion(const QString& text);

}  // namespace vrex
