#pragma once

#include "core/update/AppUpdateInfo.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// The release notes of the announced version in an alert: titled "What's new · <version>", one
// bulleted line per note (or the catalogue's "no notes yet"), closed with Close, Escape or a click
// outside. Completes when it closes.
QCoro::Task<> showWhatsNew(QWidget* context, AppUpdateInfo info);

// The notices' "Update" button: the update flow's check, as the menu's "Check for Updates…" runs it.
QCoro::Task<> startUpdate(QWidget* context);

}  // namespace vrex
