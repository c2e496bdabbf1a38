/*
 * Implements the scanner's camera on Qt Multimedia and supplies the environment from which the
 * page takes its camera and lifecycle. The capture session joins the default video input to a
 * preview widget, whose sink also feeds frames for decoding. start() and stop() share switchTo,
 * which turns Qt's signals into a task that ends when the camera has really switched, reports an
 * error or runs out of time. A caller should await one switch before asking for the next.
 */
#include "core/qr/scanner/QrCamera.h"

#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "platform/scopes/AppLifecycle.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <atomic>
#include <chrono>

namespace vrex {

namespace {

// How long a start or stop may take before the next queued operation goes ahead.
constexpr std::chrono::milliseconds systemCameraSwitchLimit{8000};

class SystemQrCamera final : public QrCamera {
public:
    SystemQrCamera()
    {
        // Without an input camera_ stays null: createPreview then returns null, and start and stop
        // finish at once.
        if (QMediaDevices::videoInputs().isEmpty()) {
            error_ = QrCameraError::unavailable;
            return;
        }
        camera_ = new QCamera(QMediaDevices::defaultVideoInput(), this);
        session_.setCamera(camera_);
        connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
            if (error == QCamera::NoError) return;
            error_ = QrCameraError::failed;
            Q_EMIT changed();
        });
        connect(camera_, &QCamera::activeChanged, this, [this](bool active) {
            // Latched at the first activation and kept through later stops, so it means "has
            // worked once", not "is running".
            if (active && !initialised_) {
                initialised_ = true;
                Q_EMIT changed();
            }
        });
    }

    ~SystemQrCamera() override
    {
        if (camera_) camera_->stop();
    }

    bool isInitialised() const override { return initialised_; }
    QrCameraError error() const override { return error_; }

    QCoro::Task<> start() override { return switchTo(true); }
    QCoro::Task<> stop() override { return switchTo(false); }

    QWidget* createPreview(QWidget* parent) override
    {
        if (!camera_) return nullptr;
        auto* video = new QVideoWidget(parent);
        video->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
        session_.setVideoOutput(video);
        connect(video->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // Converting a frame costs; only one that a decode will take is converted.
            if (!frame.isValid() || !frameWanted()) return;
            const QImage image = frame.toImage();
            if (!image.isNull()) deliverFrame(image);
        });
        return video;
    }

private:
    QCoro::Task<> switchTo(bool active)
    {
        // No activeChanged signal would follow a switch to the current state, and the wait would
        // run into its limit.
        if (!camera_ || camera_->isActive() == active) co_return;
        const Completer<void> settled;
        // Connected before the switch below, since the signal may be emitted from within start()
        // or stop(). The captured copies of `settled` complete the same future.
        const QMetaObject::Connection onActive =
            connect(camera_, &QCamera::activeChanged, this, [settled, active](bool now) {
                if (now == active && !settled.isCompleted()) settled.complete();
            });
        const QMetaObject::Connection onError =
            connect(camera_, &QCamera::errorOccurred, this, [settled](QCamera::Error error, const QString& text) {
                // Whichever signal comes first settles the wait; a later one finds it completed
                // and is ignored.
                if (error == QCamera::NoError || settled.isCompleted()) return;
                settled.completeError(std::make_exception_ptr(std::runtime_error(text.toStdString())));
            });
        if (active) camera_->start(); else camera_->stop();
        try {
            QCoro::Task<> waiting = settled.future();
            co_await withTimeout(std::move(waiting), systemCameraSwitchLimit);
        } catch (...) {
            // Both handlers belong to this one switch and are removed on either way out, so they
            // do not pile up on the camera. The exception goes on to the caller.
            disconnect(onActive);
            disconnect(onError);
            throw;
        }
        disconnect(onActive);
        disconnect(onError);
    }

    QPointer<QCamera> camera_;
    QMediaCaptureSession session_;
    bool initialised_ = false;
    QrCameraError error_ = QrCameraError::none;
};

// Returns a reference to the static pointer, so install() can assign through it. The environment
// is not owned and must stay alive while it is installed.
const QrScannerEnvironment*& installedQrScannerEnvironment()
{
    static const QrScannerEnvironment* installed = nullptr;
    return installed;
}

}  // namespace

std::unique_ptr<QrCamera> makeSystemQrCamera()
{
    return std::make_unique<SystemQrCamera>();
}

QrScannerEnvironment QrScannerEnvironment::current()
{
    QrScannerEnvironment environment;
    // Works on a copy and fills each gap separately: an environment that sets only makeCamera
    // still gets the application's lifecycle.
    if (const QrScannerEnvironment* installed = installedQrScannerEnvironment()) environment = *installed;
    if (!environment.makeCamera) environment.makeCamera = makeSystemQrCamera;
    if (!environment.lifecycle) environment.lifecycle = &scopes::AppLifecycle::instance();
    return environment;
}

void QrScannerEnvironment::install(const QrScannerEnvironment* environment)
{
    installedQrScannerEnvironment() = environment;
}

}  // namespace vrex
