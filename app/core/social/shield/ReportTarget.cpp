/*
 * Turns the report targets and menu results into fixed text. The bare names serve as stored
 * values, so changing one breaks the match with existing reports; the toString() forms put the
 * enum's name in front of them.
 */
#include "core/social/shield/ReportTarget.h"

namespace vrex {

QString reportTargetName(ReportTarget target)
{
    switch (target) {
    case ReportTarget::user: return QStringLiteral("user");
    case ReportTarget::wall: return QStringLiteral("wall");
    case ReportTarget::route: return QStringLiteral("route");
    case ReportTarget::comment: return QStringLiteral("comment");
    case ReportTarget::invite: return QStringLiteral("invite");
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn about a
    // missing enumerator.
    return {};
}

QString toString(ReportTarget target)
{
    return QStringLiteral("ReportTarget.") + reportTargetName(target);
}

QString contentMenuResultName(ContentMenuResult result)
{
    switch (result) {
    case ContentMenuResult::none: return QStringLiteral("none");
    case ContentMenuResult::reported: return QStringLiteral("reported");
    case ContentMenuResult::blocked: return QStringLiteral("blocked");
    }
    return {};
}

QString toString(ContentMenuResult result)
{
    return QStringLiteral("ContentMenuResult.") + contentMenuResultName(result);
}

}  // namespace vrex
