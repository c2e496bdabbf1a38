#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

// The in-competition guide as a bottom sheet (at most 85 % of the window, scrolling): how to
// record attempts, zone and top, the hold colours and the status colours. Completes when it closes.
QCoro::Task<> showCompHelp(QWidget* context);

// The sheet's content on its own (for tests and pictures): no state, texts of the place's catalogue.
QWidget* buildCompHelpContent(QWidget* parent = nullptr);

}  // namespace vrex
