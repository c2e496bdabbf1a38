#pragma once

// A page of one message under a plain app bar: the error or "no longer exists" state of a detail
// page, the content in the middle of what the bar leaves.
#include <QString>

class QWidget;

namespace vrex {

QWidget* makeBarePage(QWidget* content, const QString& objectName);

}  // namespace vrex
