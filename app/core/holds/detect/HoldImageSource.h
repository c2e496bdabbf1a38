#pragma once

#include <QImage>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

// Where detection takes one photo from: the whole decoded image of an uploaded photo's url or of a
// local file, delivered once. A failure to load is thrown from the task.
using HoldImageLoader = std::function<QCoro::Task<QImage>()>;

}  // namespace vrex
