#pragma once

// Turning a picked image file into the JPEG the app keeps: upright by its EXIF orientation, fitted
// inside a box (never enlarged) within the decoding budget, re-encoded at a quality, written as a new
// file in the app's temporary folder.
#include "core/io/PhotoDecoding.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

// The size an image of `size` takes inside `box`, keeping its proportions; never larger than it
// was. An empty box leaves the size unchanged.
QSize fittedImageSize(QSize size, QSize box);

// The files the picker goes on with: the first `limit` of those chosen (at least one).
QStringList limitedImageChoice(QStringList chosen, int limit);

// The chosen files a picker answers untouched: those an image reader recognises by their
// contents, as they are, in order (nothing is decoded or copied).
QStringList untouchedImageFiles(const QStringList& chosen);

// Prepares one file on the calling thread; none when it cannot be read as an image or the JPEG
// cannot be written. Throws PhotoRefusedError for a photo too large to decode or cut short.
std::optional<QString> prepareImageFileNow(const QString& sourcePath, QSize maxSize, int jpegQuality);

// What came of the chosen files: the prepared copies in order, and why each refused photo was.
struct PreparedImageFiles {
    QStringList files;
    QList<PhotoRefusal> refused;
};

// Prepares the files on a worker, in order, leaving out the unreadable and the refused ones.
QCoro::Task<PreparedImageFiles> prepareImageFiles(QStringList sourcePaths, QSize maxSize, int jpegQuality);

}  // namespace vrex
