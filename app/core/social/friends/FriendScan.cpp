/*
 * Converts a scan status to its fixed text and the backend's answer word to a status.
 */
#include "core/social/friends/FriendScan.h"

namespace vrex {

QString friendScanStatusText(FriendScanStatus status)
{
    switch (status) {
    case FriendScanStatus::ok:
        return QStringLiteral("FriendScanStatus.ok");
    case FriendScanStatus::invalid:
        return QStringLiteral("FriendScanStatus.invalid");
    case FriendScanStatus::self:
        return QStringLiteral("FriendScanStatus.self");
    case FriendScanStatus::banned:
        return QStringLiteral("FriendScanStatus.banned");
    case FriendScanStatus::failed:
        // Leaves the switch for the return below, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("FriendScanStatus.failed");
}

FriendScanStatus friendScanStatusFromWord(const QString& word)
{
    // The comparison is case-sensitive, so "OK" ends up as failed, as does any word not listed
    // here.
    if (word == QLatin1String("ok")) return FriendScanStatus::ok;
    if (word == QLatin1String("invalid")) return FriendScanStatus::invalid;
    if (word == QLatin1String("self")) return FriendScanStatus::self;
    if (word == QLatin1String("banned")) return FriendScanStatus::banned;
    return FriendScanStatus::failed;
}

}  // namespace vrex
