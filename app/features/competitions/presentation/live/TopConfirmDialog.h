#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

// The question before a top is recorded: the title, the text, a Cancel text button (false) and a
// filled green button labelled with the title (true). Escape or a click outside answer false.
QCoro::Task<bool> showTopConfirmDialog(QWidget* context, QString title, QString text, QString confirmLabel);

// The dialog's content alone (for pictures).
QWidget* buildTopConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel);

}  // namespace vrex
