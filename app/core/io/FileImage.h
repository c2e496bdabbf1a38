#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

// A picked, not yet uploaded photo for showing: decoded on a worker and turned upright by its EXIF
// orientation; a null image when the file cannot be read as one.
QCoro::Task<QImage> fileImage(QString localPath);

}  // namespace vrex
