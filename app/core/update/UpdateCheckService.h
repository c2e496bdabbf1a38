#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// The minimum-version gate. The main shell runs it after its first frame and the menu binder every
// six hours; neither awaits it.
class UpdateCheckService {
public:
    // Reads the published minimum version once; when the running version is below it and the
    // context is still there, shows the update-required panel, which cannot be dismissed (a panel
    // already open stays the only one). Completes when the check is done and that panel (if any)
    // has closed. Never fails: a failed read counts as "not required".
    static QCoro::Task<> checkAndPrompt(QWidget* rootContext);
};

}  // namespace vrex
