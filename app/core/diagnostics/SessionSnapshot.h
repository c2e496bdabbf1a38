#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vrex {

// What the reporter keeps of the running session under "cr_session", so the next run can tell how
// this one ended.
struct SessionSnapshot {
    QString id;       // the crash session id
    QString version;  // "1.12.33+131"
    QDateTime startedAt;
    QDateTime savedAt;
    QString route;
    bool clean = false;  // true while the application is not in the foreground
    QStringList crumbs;

    // {"id", "version", "startedAt", "savedAt", "route", "clean", "crumbs"}, times in ISO-8601 UTC.
    QString toJsonText() const;
};

}  // namespace vrex
