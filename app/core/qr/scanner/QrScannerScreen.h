#pragma once

// The page that reads QR codes with the camera: a link to one of the app's own hosts closes the
// page and opens the linked page through the router; any other text shows for 3 seconds while
// scanning goes on. Without a camera, or when it fails, a message and a button that reads the code
// from a picture take the place of the picture. The camera follows the application (stopped while
// it is in the background), and the page closes itself when the router leaves the walls branch.
#include "core/qr/scanner/QrCamera.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/async/Stream.h"

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vrex {

class QrCameraQueue;
class StyledText;

namespace router {
class Router;
}

class QrScannerScreen : public QWidget {
    Q_OBJECT
public:
    explicit QrScannerScreen(QWidget* parent = nullptr);
    ~QrScannerScreen() override;

    // One capture's codes, as the camera and the picture path deliver them; the first one counts.
    void handleScannedTexts(const QStringList& texts);
    bool handled() const { return handled_; }
    QrCamera& camera() const { return *camera_; }
    // The message shown in place of the picture, empty while the camera works.
    QString cameraMessage() const;
    // Reads the code of a picture chosen with the image picker.
    void chooseFromGallery();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildCameraView();
    void updateCameraView();
    void followRouter();
    void onLocationChanged();
    void queueStart();
    void queueStop();
    void takeFrame(const QImage& frame);
    void closeAndOpen(const QString& target);
    void layoutBody();
    QCoro::Task<> decodeFrame(QImage frame);
    QCoro::Task<> readPickedPicture();

    std::unique_ptr<QrCamera> camera_;
    std::unique_ptr<QrCameraQueue> queue_;
    bool handled_ = false;
    bool decodeInFlight_ = false;
    bool galleryBusy_ = false;
    bool shownOnce_ = false;
    router::Router* router_ = nullptr;
    ListenerHandle routerListener_;
    StreamSubscription lifecycleListener_;
    QWidget* body_ = nullptr;
    QWidget* preview_ = nullptr;
    QWidget* guide_ = nullptr;
    QWidget* unavailable_ = nullptr;
    StyledText* message_ = nullptr;
};

// Opens the scanner as a plain page on the root navigator, above everything.
void openQrScanner(QWidget* context);

}  // namespace vrex
