/*
 * Watches the input events of the whole application through one event filter and tells listeners
 * when the kind of input changes.
 */
#include "core/widgets/FocusHighlight.h"

#include <QCoreApplication>
#include <QEvent>

namespace vrex {

FocusHighlight& FocusHighlight::instance()
{
    static FocusHighlight* tracker = new FocusHighlight;  // lives as long as the application
    return *tracker;
}

FocusHighlight::FocusHighlight() : QObject(QCoreApplication::instance())
{
    // The application object must exist before the first use of the tracker.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FocusHighlight::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        setMode(Mode::traditional);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        setMode(Mode::touch);
        break;
    default:
        break;
    }
    // The filter only observes: the base returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void FocusHighlight::setMode(Mode mode)
{
    if (mode == mode_) return;
    mode_ = mode;
    // The mode is already stored, so a listener that asks for it gets the new one.
    changes_.notifyListeners();
}

}  // namespace vrex
