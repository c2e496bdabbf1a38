#pragma once

#include <QString>

#include <array>

namespace vrex {

// What a report is about; stored by name in the report's targetType.
enum class ReportTarget { user, wall, route, comment, invite };

inline constexpr std::array kReportTargets{ReportTarget::user, ReportTarget::wall, ReportTarget::route,
                                           ReportTarget::comment, ReportTarget::invite};

// "user", "wall", … : the stored name.
QString reportTargetName(ReportTarget target);
// "ReportTarget.user", …
QString toString(ReportTarget target);

// How the report-or-block menu ended.
enum class ContentMenuResult { none, reported, blocked };

inline constexpr std::array kContentMenuResults{ContentMenuResult::none, ContentMenuResult::reported,
                                                ContentMenuResult::blocked};

// "none", "reported", "blocked".
QString contentMenuResultName(ContentMenuResult result);
// "ContentMenuResult.none", …
QString toString(ContentMenuResult result);

}  // namespace vrex
