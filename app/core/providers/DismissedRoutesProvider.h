#pragma once

#include "platform/providers/Providers.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vrex {

// The route ids the user removed from the list of routes in progress, on this device only, in the
// order they were dismissed (no repeats). Kept as a string list under "vrex_dismissed_in_progress".
class DismissedInProgressNotifier : public providers::StateNotifier<QStringList> {
public:
    static inline const QString kKey = QStringLiteral("vrex_dismissed_in_progress");

    // The stored ids, read from the session's preferences store (missing: none).
    QStringList build();

    // The id joins the set at once (listeners see it), then the whole set is written; a failed write
    // reaches the caller. There is no way to take an id back.
    QCoro::Task<> dismiss(QString routeId);
};

extern const providers::NotifierProvider<DismissedInProgressNotifier> dismissedInProgressProvider;

}  // namespace vrex
