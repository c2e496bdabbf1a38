#pragma once

// Turning a picked image file into the JPEG the app keeps: upright by its EXIF orientation, fitted
// inside a box (never enlarged), re-encoded at a quality, written as a new file in the app's
// temporary folder.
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

// Prepares one file on the calling thread; none when it cannot be read as an image or the JPEG
// cannot be written.
std::optional<QString> prepareImageFileNow(const QString& sourcePath, QSize maxSize, int jpegQuality);

// Prepares the files on a worker, in order, leaving out the unreadable ones.
QCoro::Task<QStringList> prepareImageFiles(QStringList sourcePaths, QSize maxSize, int jpegQuality);

}  // namespace vrex
