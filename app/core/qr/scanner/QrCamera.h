#pragma once

// The camera behind the QR scanner page: its start and stop, whether it could be set up, the error
// it reported, the view of its picture and the frames it delivers. The page makes one through the
// installed factory (the computer's camera unless a test installed a fake one) and deletes it when
// it closes, which releases the camera.
#include <QImage>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace vrex {

namespace scopes {
class AppLifecycle;
}

enum class QrCameraError {
    none,
    permissionDenied,  // the system refused the camera
    unavailable,       // the computer has no camera
    failed,            // the camera reported an error
};

class QrCamera : public QObject {
    Q_OBJECT
public:
    using FrameSink = std::function<void(const QImage&)>;

    explicit QrCamera(QObject* parent = nullptr) : QObject(parent) {}
    ~QrCamera() override = default;

    // True once the camera has been set up (it may still be stopped).
    virtual bool isInitialised() const = 0;
    virtual QrCameraError error() const = 0;

    // Complete when the camera runs or has stopped; they may fail. Never called while the other
    // is under way (the scanner queues them).
    virtual QCoro::Task<> start() = 0;
    virtual QCoro::Task<> stop() = 0;

    // The view of the camera's picture, filling its place (scaled to cover); made once, owned by
    // the parent. nullptr for a camera without a picture.
    virtual QWidget* createPreview(QWidget* parent) = 0;

    // Where frames go. `wanted` is asked first, so a frame nobody takes is never converted.
    void setFrameSink(std::function<bool()> wanted, FrameSink sink)
    {
        wanted_ = std::move(wanted);
        sink_ = std::move(sink);
    }

Q_SIGNALS:
    // isInitialised or error changed.
    void changed();

protected:
    bool frameWanted() const { return sink_ && (!wanted_ || wanted_()); }
    void deliverFrame(const QImage& frame)
    {
        if (sink_) sink_(frame);
    }

private:
    std::function<bool()> wanted_;
    FrameSink sink_;
};

// What the scanner page is made with: the camera factory and the application lifecycle it follows.
struct QrScannerEnvironment {
    std::function<std::unique_ptr<QrCamera>()> makeCamera;
    scopes::AppLifecycle* lifecycle = nullptr;

    // The installed environment, else the computer's first camera and the running application.
    static QrScannerEnvironment current();
    // For the whole process (nullptr: back to the real one); the caller keeps it alive.
    static void install(const QrScannerEnvironment* environment);
};

// The computer's default camera through Qt Multimedia; `unavailable` when there is none.
std::unique_ptr<QrCamera> makeSystemQrCamera();

}  // namespace vrex
