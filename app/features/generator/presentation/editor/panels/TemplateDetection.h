#pragma once

#include "core/holds/controller/HoldDetectServices.h"
#include "core/holds/detect/HoldImageSource.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

class TemplateEditorState;

// Hold detection on the template photo, started by the holds panel's button. The first press on a
// photo runs the installed model over it (through the host's detection channel) and merges the
// holds found into the template; later presses on the same photo go back to that result, asking
// first when the holds were edited since. Without an installed model the hold-module page opens.
// The state's lifetime bounds every step: a page closed meanwhile ends the run quietly.
class TemplateDetection {
public:
    // `context` places the question and the hold-module page and finds the session's providers.
    static QCoro::Task<> detectAll(TemplateEditorState& state, QWidget* context,
                                   HoldDetectServices services = HoldDetectServices::standard());

    // The photo detection analyses: the bytes this editor uploaded for it, else the cached network
    // image of the URL.
    static HoldImageLoader photoLoader(const QString& photoUrl, const QByteArray& uploadedBytes);
};

}  // namespace vrex
