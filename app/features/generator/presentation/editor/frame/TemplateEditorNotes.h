#pragma once

// The editor's plain notes at the bottom of the window: a note showing is hidden first, so the
// newest message is the one seen.
#include <QString>

class QWidget;

namespace vrex {

void showTemplateEditorNote(const QWidget* context, const QString& text);

}  // namespace vrex
