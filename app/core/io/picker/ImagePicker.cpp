/*
 * Lets the user choose image files in the desktop's file dialog and answers with paths, either of
 * the chosen files or of prepared JPEG copies. pickImage is a pickImages call limited to one.
 * instance() decides which picker serves a call: the installed one if there is one, otherwise a
 * static file dialog picker.
 */
#include "core/io/picker/ImagePicker.h"

#include "core/io/picker/PreparedImage.h"
#include "core/io/picker/RefusedPhotosNote.h"

#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

#include <mutex>

namespace vrex {

namespace {

// The file dialog of the desktop: one image, or several when the limit allows.
class FileDialogImagePicker final : public ImagePicker {
public:
    QCoro::Task<QStringList> pickImages(QWidget* parent, ImagePickOptions options) override
    {
        // The dialog does not cap the selection, so the surplus is cut here: with a limit of 3 and
        // five files chosen, the first three stay.
        const QStringList chosen = limitedImageChoice(chooseFiles(parent, options.limit > 1), options.limit);
        if (chosen.isEmpty()) co_return QStringList();
        if (options.untouched) co_return untouchedImageFiles(chosen);
        // The parent widget may be destroyed while the worker runs; the QPointer then becomes null
        // where a raw pointer would dangle.
        const QPointer<QWidget> context(parent);
        PreparedImageFiles prepared = co_await prepareImageFiles(chosen, options.maxSize, options.jpegQuality);
        showRefusedPhotosNote(context.data(), prepared.refused);
        co_return QStringList(prepared.files);
    }

private:
    static QString imagesFilter()
    {
        QStringList patterns;
        // The patterns follow the formats this Qt installation can read, giving for example
        // "Images (*.jpg *.png)".
        for (const QByteArray& format : QImageReader::supportedImageFormats()) {
            patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
        }
        return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
    }

    static QStringList chooseFiles(QWidget* parent, bool several)
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (several) return QFileDialog::getOpenFileNames(parent, QString(), folder, imagesFilter());
        const QString one = QFileDialog::getOpenFileName(parent, QString(), folder, imagesFilter());
        // A cancelled dialog answers an empty string, which must not become a list holding one
        // empty path.
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
};

std::mutex& imagePickerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ImagePicker>& installedImagePicker()
{
    static std::shared_ptr<ImagePicker> picker;
    return picker;
}

}  // namespace

QCoro::Task<std::optional<QString>> ImagePicker::pickImage(QWidget* parent, ImagePickOptions options)
{
    options.limit = 1;
    const QStringList files = co_await pickImages(parent, options);
    if (files.isEmpty()) co_return std::nullopt;
    co_return std::optional<QString>(files.first());
}

ImagePicker& ImagePicker::instance()
{
    static FileDialogImagePicker fileDialog;
    const std::lock_guard lock(imagePickerMutex());
    // The caller gets a reference without a share in the ownership, so an installed picker must
    // not be replaced during a call on it unless someone else still holds it.
    if (ImagePicker* installed = installedImagePicker().get()) return *installed;
    return fileDialog;
}

void ImagePicker::install(std::shared_ptr<ImagePicker> picker)
{
    const std::lock_guard lock(imagePickerMutex());
    installedImagePicker() = std::move(picker);
}

}  // namespace vrex
