#include "core/widgets/images/ImageSource.h"

namespace vrex {

ImageSource::ImageSource(QString identity, std::function<QImage()> fromMemory, Loader loader)
    : identity_(std::move(identity)), fromMemory_(std::move(fromMemory)), loader_(std::move(loader))
{
}

ImageSource::~ImageSource()
{
    *alive_ = false;
}

void ImageSource::resolve()
{
    if (status_ != Status::idle) return;
    if (fromMemory_) {
        QImage image = fromMemory_();
        if (!image.isNull()) {
            settle(std::move(image), nullptr);
            return;
        }
    }
    status_ = Status::loading;
    runLoad(this, alive_, loader_);
}

QCoro::Task<> ImageSource::runLoad(ImageSource* self, std::weak_ptr<bool> alive, Loader loader)
{
    QImage image;
    std::exception_ptr error;
    try {
        image = co_await loader();
        if (image.isNull()) throw std::runtime_error("no picture");
    } catch (...) {
        error = std::current_exception();
    }
    // The source may have gone while the picture loaded; then nobody is waiting for it.
    const std::shared_ptr<bool> living = alive.lock();
    if (!living || !*living) co_return;
    self->settle(std::move(image), error);
}

void ImageSource::settle(QImage image, std::exception_ptr error)
{
    if (error) {
        status_ = Status::failed;
        error_ = error;
    } else {
        status_ = Status::ready;
        image_ = std::move(image);
    }
    notifyListeners();
}

QPixmap ImageSource::pixmap() const
{
    if (pixmap_.isNull() && !image_.isNull()) pixmap_ = QPixmap::fromImage(image_);
    return pixmap_;
}

ListenerHandle ImageSource::listen(std::function<void(const QImage&)> onImage, ImageErrorListener onError)
{
    auto deliver = [this, onImage = std::move(onImage), onError = std::move(onError)] {
        if (status_ == Status::ready) {
            if (onImage) onImage(image_);
        } else if (status_ == Status::failed) {
            if (onError) onError(error_);
        }
    };
    // Settled earlier: nobody will notify again, so this listener hears of it now. (A load that
    // settles inside resolve() notifies it as one of the listeners.)
    const bool settled = status_ == Status::ready || status_ == Status::failed;
    ListenerHandle handle = addListener(deliver);
    resolve();
    if (settled) deliver();
    return handle;
}

}  // namespace vrex
