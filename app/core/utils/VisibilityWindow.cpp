/*
 * Decides who sees a hidden item and whether its author may still delete or hide it, the latter
 * two by a window counted on the app's clock.
 */
#include "core/utils/VisibilityWindow.h"

#include "platform/clock/Clock.h"

namespace vrex {

namespace {
constexpr qint64 kWindowSeconds = 72 * 3600;

bool withinWindow(const QDateTime& start)
{
    if (!start.isValid()) return false;
    // Strict, so exactly 72 hours after the start is already too late.
    return clock::Clock::current().now() < start.addSecs(kWindowSeconds);
}
}  // namespace

bool isVisibleTo(const QString& ownerId, bool hidden, bool adminMode, const QString& viewerUid)
{
    if (!hidden || adminMode) return true;
    // An empty viewer uid never matches, even when the owner id is empty too.
    return !viewerUid.isEmpty() && viewerUid == ownerId;
}

bool canAuthorDeleteWall(const QDateTime& createdAt, bool hidden)
{
    return hidden || withinWindow(createdAt);
}

bool canHideAgain(const std::optional<QDateTime>& publishedAt)
{
    return publishedAt && withinWindow(*publishedAt);
}

}  // namespace vrex
