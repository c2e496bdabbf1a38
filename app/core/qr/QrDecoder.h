#pragma once

#include <QImage>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vrex {

// The texts of the QR codes found anywhere in the picture (any format, any size, turned any way),
// in the order the reader finds them, each once; empty when there is none. A code drawn light on
// dark (a dark theme's) is read as well: when the picture as it is holds no code, its inverse is
// tried, and then both again with the grey levels spread over the full range (a faint
// or faded code). Pure and thread-safe; it takes tens of milliseconds on a camera frame, so callers on the
// UI thread use decodeQrCodesOnWorker.
QStringList decodeQrCodes(const QImage& image);

// decodeQrCodes on a worker thread, for the UI thread.
QCoro::Task<QStringList> decodeQrCodesOnWorker(QImage image);

}  // namespace vrex
