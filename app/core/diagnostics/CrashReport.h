#pragma once

#include "core/diagnostics/TextMap.h"
#include "platform/firestore/Value.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// One report as the reporter builds it; texts are clipped before they are set (see the limits).
struct CrashReport {
    QString kind;
    bool fatal = false;
    QString message;
    QString exceptionType;
    QString stack;
    std::optional<QString> library;
    std::optional<QString> context;
    QStringList breadcrumbs;
    QString appVersion;
    int build = 0;
    QString platform;
    QString mode;
    TextMap device;
    TextMap screen;
    QString locale;
    QString timezone;
    QString route;
    QString sessionId;
    QString installId;
    qint64 uptimeSec = 0;
    QString lifecycle;
    TextMap memory;
    QString runtime;
    QString fingerprint;
    QString clientTime;
    // Who was signed in when it happened (or, signed out, who was last): the report is sent only
    // under that user's id. Kept with the queued report, never uploaded as such.
    std::optional<QString> ownerUid;

    // The stored form (one element of "cr_queue").
    QJsonObject toJson() const;
};

namespace crash_limits {
inline constexpr int kMessage = 2000;
inline constexpr int kExceptionType = 200;
inline constexpr int kStack = 14000;
inline constexpr int kLibrary = 200;
inline constexpr int kContext = 2000;
inline constexpr int kBreadcrumb = 200;
inline constexpr int kRoute = 300;
inline constexpr int kRuntime = 120;
}  // namespace crash_limits

// The fields of a report in the order a report lists them.
const QStringList& crashReportKeys();

// The owner of a stored report; none when it has none.
std::optional<QString> storedReportOwner(const QJsonObject& stored);

// The document uploaded for a stored report: its report fields in report order (nothing else it
// holds, the owner included), then "uid" (the signed-in uid) and "createdAt" (the server's time).
firestore::ValueMap crashReportDocument(const QJsonObject& stored, const QString& uid);

}  // namespace vrex
