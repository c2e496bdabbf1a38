#pragma once

#include "platform/backend/functions/FunctionRegistry.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vrex::backend {

// The function recordSecurityEvent: keeps each reported event ({"type", "details"}, with the
// time, the caller's uid when its ID token was valid, and the client header) as one JSON line in
// a file of its own. The file is started afresh (the old one kept as ".1") past 1 MiB, so it
// cannot fill the disk.
class SecurityEventRecorder {
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxTypeLength = 64;
    static constexpr int kMaxDetailsLength = 1000;

    explicit SecurityEventRecorder(QString file);

    QCoro::Task<FunctionReply> record(FunctionCall call);
    // The events kept in the current file, oldest first.
    QList<QJsonObject> events() const;

private:
    QString file_;
};

}  // namespace vrex::backend
