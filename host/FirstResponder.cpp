#include "host/FirstResponder.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace vrex::host {

bool FirstResponder::send(const char* command)
{
    // Walk up from the focus widget: a view may hold the editor that owns the command.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const QMetaObject* meta = widget->metaObject();
        const QByteArray signature = QByteArray(command) + "()";
        if (meta->indexOfMethod(signature.constData()) >= 0) {
            return QMetaObject::invokeMethod(widget, command);
        }
    }
    return false;
}

}  // namespace vrex::host
