#pragma once

#include <QString>
#include <QStringList>

namespace vrex {

// A newer release the notices announce: its version and its release notes in the reader's
// language, one note per entry, in the published order.
struct AppUpdateInfo {
    QString version;
    QStringList notes;

    friend bool operator==(const AppUpdateInfo&, const AppUpdateInfo&) = default;
};

}  // namespace vrex
