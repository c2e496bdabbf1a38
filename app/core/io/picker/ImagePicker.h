#pragma once

// Picking images from the computer: the desktop's file dialog for one image or several (up to a
// limit), each scaled to fit a box and re-encoded as JPEG at a quality on a worker; the results are
// local files in the app's temporary folder. With `untouched` the chosen files themselves are
// answered, byte for byte (their EXIF block included). Tests install a fake that answers chosen
// files.
#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace vrex {

struct ImagePickOptions {
    QSize maxSize{1800, 1800};  // fitted inside, never enlarged
    int jpegQuality = 78;
    int limit = 1;              // at most this many images (1: a single pick)
    // The chosen files as they are: no fitting, no re-encoding, their metadata kept (a caller that
    // reads the camera data prepares the picture itself). maxSize and jpegQuality do not apply.
    bool untouched = false;
};

class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // The chosen images as prepared local JPEG files (untouched: the chosen paths), in the order
    // chosen; empty when cancelled. A file that cannot be read as an image is left out.
    virtual QCoro::Task<QStringList> pickImages(QWidget* parent, ImagePickOptions options) = 0;
    QCoro::Task<std::optional<QString>> pickImage(QWidget* parent, ImagePickOptions options = {});

    // The process's picker: the file dialog unless a test installed another.
    static ImagePicker& instance();
    static void install(std::shared_ptr<ImagePicker> picker);  // nullptr: back to the file dialog
};

}  // namespace vrex
