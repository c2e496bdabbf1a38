#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace vrex {

// What a failed image load reports to error listeners.
using ImageErrorListener = std::function<void(std::exception_ptr)>;

// An image that loads on demand and tells its listeners when it has arrived or failed: the form
// for places that take an image rather than a widget (an avatar drawn in a circle, a decoration,
// AdaptiveAspectRatioImage). Loads once; every listener shares the outcome. UI thread only.
//
//     source_ = avatarImageProvider(url);
//     listening_ = source_->listen([this](const QImage&) { update(); }, ignoreImageError);
//     ... in paintEvent: if (source_->isReady()) painter.drawPixmap(r, source_->pixmap());
class ImageSource : public ChangeNotifier {
public:
    enum class Status { idle, loading, ready, failed };

    ~ImageSource() override;

    // What identifies the image: two sources with the same identity give the same picture.
    const QString& identity() const { return identity_; }
    bool sameImageAs(const ImageSource& other) const { return identity_ == other.identity_; }

    // Starts the load once; later calls do nothing. An image already decoded in memory is ready at
    // once, without a turn of the event loop.
    void resolve();

    Status status() const { return status_; }
    bool isReady() const { return status_ == Status::ready; }
    bool hasFailed() const { return status_ == Status::failed; }
    // Null until ready.
    const QImage& image() const { return image_; }
    // The image as a pixmap, made on first use and kept (null until ready).
    QPixmap pixmap() const;
    // Set when failed.
    std::exception_ptr error() const { return error_; }

    // Resolves, then calls onImage when the image is ready or onError when the load failed, for as
    // long as the handle lives. When the outcome is already known, the call happens inside listen().
    ListenerHandle listen(std::function<void(const QImage&)> onImage, ImageErrorListener onError = {});

    // How the image is produced. The job must own copies of what it needs: it may outlive the source.
    using Loader = std::function<QCoro::Task<QImage>()>;

protected:
    // `fromMemory` answers at once (a null image when it has nothing); `loader` does the rest.
    ImageSource(QString identity, std::function<QImage()> fromMemory, Loader loader);

private:
    void settle(QImage image, std::exception_ptr error);
    static QCoro::Task<> runLoad(ImageSource* self, std::weak_ptr<bool> alive, Loader loader);

    QString identity_;
    std::function<QImage()> fromMemory_;
    Loader loader_;
    Status status_ = Status::idle;
    QImage image_;
    mutable QPixmap pixmap_;
    std::exception_ptr error_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vrex
