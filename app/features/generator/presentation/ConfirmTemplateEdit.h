#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Asked before a template opens for editing, from the library and from the generator: "Edit the
// template?" with what an edit changes, a plain "Cancel" and a filled "Edit". True only for
// "Edit"; the cross, Escape, a click outside or the context's page closing answer false.
QCoro::Task<bool> confirmTemplateEdit(QWidget* context);

}  // namespace vrex
