/*
 * Turns a follow-list mode into its text and reads a mode out of a location's last segment.
 */
#include "core/social/follows/FollowListMode.h"

namespace vrex {

QString followListModeText(FollowListMode mode)
{
    return mode == FollowListMode::following ? QStringLiteral("FollowListMode.following")
                                             : QStringLiteral("FollowListMode.followers");
}

FollowListMode followListModeOfPath(const QString& path)
{
    // Trailing slashes go first, so "/u/7/following//" still ends in "/following".
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    return trimmed.endsWith(QLatin1String("/following")) ? FollowListMode::following : FollowListMode::followers;
}

}  // namespace vrex
