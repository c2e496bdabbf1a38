/*
 * Runs the scanner page: camera frames and picked pictures both end in handleScannedTexts, which
 * shows a foreign text as a note or closes the page and pushes the linked location. The
 * constructor builds the camera, the queue and the widgets, but the first start waits for
 * showEvent, as the queue skips operations while the page is hidden. Starts and stops asked for by
 * the first show, the application's lifecycle and the router go through that one queue. `handled_`
 * latches when a link is accepted and silences further readings and the router listener, while
 * `decodeInFlight_` and `galleryBusy_` each admit one reading at a time.
 */
#include "core/qr/scanner/QrScannerScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/DeviceFolders.h"
#include "core/io/FileImage.h"
#include "core/io/picker/ImagePicker.h"
#include "core/qr/QrDecoder.h"
#include "core/qr/scanner/QrCameraQueue.h"
#include "core/qr/scanner/QrScanTarget.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/router/Router.h"
#include "platform/scopes/AppLifecycle.h"
#include "platform/scopes/PostFrame.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

namespace vrex {

namespace qrScannerMetrics {
constexpr int barHeight = 56;
constexpr int closeSize = 48;
constexpr int closeIconSize = 24;
constexpr int guideSide = 240;
constexpr double guideBorder = 2.5;
constexpr double guideRadius = 16;
constexpr int messageIconSize = 48;
constexpr int messageWidth = 360;
constexpr int messageGap = 16;
constexpr int messageMargin = 24;
constexpr double titleSize = 20;
constexpr int titleWeight = 600;
constexpr double messageSize = 15;
constexpr QColor guideColour = brand::blue;
constexpr QColor bodyColour = onPhoto::veil;
constexpr QColor messageColour = onPhoto::ink;
constexpr std::chrono::milliseconds foreignTextDuration{3000};
// A picked picture is kept large and sharp, so small codes in it stay readable.
constexpr int pickedSide = 2400;
constexpr int pickedQuality = 95;
}  // namespace qrScannerMetrics

namespace {

// The scanner's bar in the reverse of the theme: black with white in the light theme, white with
// black in the dark one, so the page reads as the camera's own.
class QrScannerBar final : public QWidget {
public:
    explicit QrScannerBar(QWidget* parent) : QWidget(parent)
    {
        namespace m = qrScannerMetrics;
        setFixedHeight(m::barHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 0, 16, 0);
        row->setSpacing(4);
        // The theme argument is ignored: foreground() looks the theme up at the bar itself, so
        // icon, title and fill follow the same answer.
        const auto reverse = [this](const AppTheme&) { return foreground(); };
        auto* close = new HitArea(new IconView(glyphIcon(Glyph::close), m::closeIconSize, reverse),
                                  [this] {
                                      if (router::Navigator* navigator = router::Navigator::maybeOf(this))
                                          navigator->maybePop();
                                  },
                                  catalogueOrFallback(parent)->commonClose(), m::closeSize);
        close->setObjectName(QStringLiteral("qrScannerClose"));
        close->setToolTip(catalogueOrFallback(parent)->commonClose());
        row->addWidget(close);
        TextStyle title;
        title.size = m::titleSize;
        title.weight = m::titleWeight;
        title_ = new StyledText(catalogueOrFallback(parent)->scanQrCode(),
                                [this, title](const AppTheme&) { return title.withColor(foreground()); });
        title_->setObjectName(QStringLiteral("qrScannerTitle"));
        row->addWidget(title_, 1, Qt::AlignVCenter);
        // The fill is painted by hand in paintEvent, so a theme change has to request the repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    QColor foreground() const { return isDarkAt(this) ? onPhoto::veil : onPhoto::ink; }
    QColor background() const { return isDarkAt(this) ? onPhoto::ink : onPhoto::veil; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), background());
    }

private:
    StyledText* title_ = nullptr;
};

// The square that shows where to hold the code; a drawing only (codes are read anywhere).
class QrScannerGuide final : public QWidget {
public:
    explicit QrScannerGuide(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFixedSize(qrScannerMetrics::guideSide, qrScannerMetrics::guideSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = qrScannerMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m::guideColour, m::guideBorder));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so half of it would fall outside the widget and be
        // clipped. With a border of 2.5 the path moves in by 1.25 on each side, and the 240 square
        // gets an outline 237.5 wide whose outer edge meets the widget's edge.
        const double inset = m::guideBorder / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m::guideRadius, m::guideRadius);
    }
};

// True only for a file directly in the temporary folder, not in a folder below it. Canonical paths
// are compared so that a symbolic link in either path makes no difference. An empty setting is
// refused first, because QDir reads an empty path as the current directory, and a missing folder
// has an empty canonical path, which must not match another missing one.
bool isPickerCopy(const QString& file)
{
    const QString temporary = DeviceFolders::current().temporary;
    if (temporary.isEmpty()) return false;
    const QString folder = QFileInfo(file).absoluteDir().canonicalPath();
    return !folder.isEmpty() && folder == QDir(temporary).canonicalPath();
}

class QrScannerBody final : public QWidget {
public:
    explicit QrScannerBody(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), qrScannerMetrics::bodyColour);
    }
};

// What the gallery gave: whether a picture was picked, and the codes read from it.
struct QrPickedPictureReading {
    // Separates a pick that gave no file, which the page passes over in silence, from a picture
    // without codes, which gets a note.
    bool picked = false;
    QStringList texts;
};

// Picks one picture and reads its codes; a step that fails reads as no codes.
QCoro::Task<QrPickedPictureReading> readQrCodesOfPickedPicture(QWidget* context)
{
    namespace m = qrScannerMetrics;
    ImagePickOptions options;
    options.maxSize = QSize(m::pickedSide, m::pickedSide);
    options.jpegQuality = m::pickedQuality;
    options.limit = 1;
    QrPickedPictureReading reading;
    try {
        auto picking = ImagePicker::instance().pickImages(context, options);
        const QStringList files = co_await picking;
        if (!files.isEmpty()) {
            reading.picked = true;
            const QString file = files.first();
            const QImage image = co_await fileImage(file);
            // The picker's prepared copy is only needed for this reading; a file elsewhere is the
            // user's own and stays.
            if (isPickerCopy(file)) QFile::remove(file);
            if (!image.isNull()) reading.texts = co_await decodeQrCodesOnWorker(image);
        }
    } catch (...) {
        // `picked` keeps its value here: a failure in the picker itself ends silently like a
        // cancelled pick, while one after the pick ends in the nothing-found note.
        reading.texts.clear();
    }
    co_return reading;
}

}  // namespace

QrScannerScreen::QrScannerScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QrScannerScreen"));
    const QrScannerEnvironment environment = QrScannerEnvironment::current();
    camera_ = environment.makeCamera();
    // Asked before each operation, so a start or stop that reaches the front while the page is
    // hidden is skipped. The QPointer makes the answer false once the page is gone, as the drain
    // can outlive it.
    queue_ = std::make_unique<QrCameraQueue>([self = QPointer<QrScannerScreen>(this)] { return self && self->isVisible(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new QrScannerBar(this));
    body_ = new QrScannerBody(this);
    column->addWidget(body_, 1);
    // Needs camera_ and body_ set: the preview is made by the camera as a child of the body.
    buildCameraView();

    // The first function tells the camera whether a frame is wanted, which spares it the
    // conversion of frames that takeFrame would drop. Both capture the bare page pointer, which
    // holds because the destructor destroys the camera.
    camera_->setFrameSink([this] { return !decodeInFlight_ && !handled_ && isVisible(); },
                          [this](const QImage& frame) { takeFrame(frame); });
    connect(camera_.get(), &QrCamera::changed, this, [this] { updateCameraView(); });

    if (environment.lifecycle) {
        lifecycleListener_ = environment.lifecycle->changes().listen([this](const scopes::AppLifecycleState& state) {
            // Until the camera has been active once, the start belongs to showEvent alone, and
            // after a denied permission the lifecycle does not ask again.
            if (!camera_->isInitialised() || camera_->error() == QrCameraError::permissionDenied) return;
            // Each state other than resumed queues a stop, so several can follow one another; the
            // system camera returns at once from a switch to the state it is already in.
            if (state == scopes::AppLifecycleState::resumed) queueStart(); else queueStop();
        });
    }
}

QrScannerScreen::~QrScannerScreen()
{
    // The order matters: the listeners go first because their callbacks use queue_ and camera_,
    // then the queue drops its waiting operations, which hold the bare camera pointer, and only
    // then is the camera destroyed.
    lifecycleListener_.cancel();
    routerListener_ = ListenerHandle();
    queue_.reset();
    // The frame sink refers to this page; the camera goes first.
    camera_.reset();
}

void QrScannerScreen::buildCameraView()
{
    namespace m = qrScannerMetrics;
    // Null when there is no camera to show; the later uses of preview_ check for it.
    preview_ = camera_->createPreview(body_);
    guide_ = new QrScannerGuide(body_);

    unavailable_ = new QWidget(body_);
    unavailable_->setObjectName(QStringLiteral("qrScannerUnavailable"));
    auto* column = new QVBoxLayout(unavailable_);
    column->setSpacing(m::messageGap);
    column->setContentsMargins(m::messageMargin, 0, m::messageMargin, 0);
    column->addStretch(1);
    auto* icon = new IconView(glyphIcon(Glyph::qrCode), m::messageIconSize, [](const AppTheme&) { return m::messageColour; },
                              unavailable_);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    TextStyle text;
    text.size = m::messageSize;
    text.color = m::messageColour;
    message_ = new StyledText(QString(), text, unavailable_);
    message_->setObjectName(QStringLiteral("qrScannerMessage"));
    message_->setAlignment(Qt::AlignHCenter);
    message_->setMaxTextWidth(m::messageWidth);
    column->addWidget(message_);
    auto* gallery = new ActionButton(
        catalogueOrFallback(this)->chooseFromGallery(), [this] { chooseFromGallery(); },
        [](const AppTheme& t) { return t.filledButton; }, unavailable_);
    gallery->setObjectName(QStringLiteral("chooseFromGallery"));
    gallery->setIcon(glyphIcon(Glyph::landscape), 18);
    column->addWidget(gallery, 0, Qt::AlignHCenter);
    column->addStretch(1);
    updateCameraView();
}

QString QrScannerScreen::cameraMessage() const
{
    const auto strings = catalogueOrFallback(this);
    switch (camera_->error()) {
    // A camera that reports no error but gave no preview counts as missing, so the message and the
    // gallery button appear instead of an empty body.
    case QrCameraError::none: return preview_ ? QString() : strings->qrScannerNoCamera();
    case QrCameraError::unavailable: return strings->qrScannerNoCamera();
    case QrCameraError::permissionDenied:
    case QrCameraError::failed: return strings->qrScannerCameraFailed();
    }
    return QString();
}

void QrScannerScreen::updateCameraView()
{
    const QString message = cameraMessage();
    // The message doubles as the switch: an empty one shows preview and guide, any other shows the
    // panel with the text and the gallery button, so the two views are not visible together.
    const bool working = message.isEmpty();
    message_->setText(message);
    unavailable_->setVisible(!working);
    guide_->setVisible(working);
    if (preview_) preview_->setVisible(working);
    layoutBody();
}

// Places the body's children by hand because they overlap: preview and message panel fill the
// body, the guide sits in its middle. In a body of 400 by 800 the 240 square lands at x 80, y 280.
// raise() keeps it above the preview.
void QrScannerScreen::layoutBody()
{
    const QRect area = body_->rect();
    if (preview_) preview_->setGeometry(area);
    unavailable_->setGeometry(area);
    QRect square(QPoint(0, 0), guide_->size());
    square.moveCenter(area.center());
    guide_->setGeometry(square);
    guide_->raise();
}

void QrScannerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBody();
}

void QrScannerScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutBody();
    // The page may have had no router within reach while it was being built, so the lookup is
    // repeated on each show and on each change of parent.
    followRouter();
    // Only the first show starts the camera; later starts come from the lifecycle listener.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (preview_ && camera_->error() == QrCameraError::none) queueStart();
    }
}

bool QrScannerScreen::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    // openQrScanner builds the page without a parent, so a router can come within reach only once
    // the page is placed in a widget tree.
    if (event->type() == QEvent::ParentChange) followRouter();
    return result;
}

void QrScannerScreen::followRouter()
{
    router::Router* router = router::Router::maybeOf(this);
    if (!router) {
        if (router::Navigator* navigator = router::Navigator::maybeOf(this)) router = navigator->router();
    }
    // Finding the same router again changes nothing, so repeated calls do not add a second
    // listener.
    if (!router || router == router_) return;
    router_ = router;
    routerListener_ = router->addListener([this] { onLocationChanged(); });
}

void QrScannerScreen::onLocationChanged()
{
    // Once a link is accepted, closeAndOpen pops and pushes by itself; without the `handled_`
    // check the location change it causes could close a second page here.
    if (!router_ || !isVisible() || handled_) return;
    if (isInWallsBranch(router_->location())) return;
    // Queued now rather than after the pop, because the queue would skip the stop once the page is
    // hidden.
    queueStop();
    // The pop waits for the next frame, so the navigator is not changed from inside the router's
    // own notification.
    scopes::afterNextFrame(this, [this] {
        if (router::Navigator* navigator = router::Navigator::maybeOf(this)) navigator->maybePop();
    });
}

void QrScannerScreen::queueStart()
{
    // Captures the camera and not the page, so the operation depends only on the camera, which
    // outlives every waiting operation.
    queue_->enqueue([camera = camera_.get()] { return camera->start(); });
}

void QrScannerScreen::queueStop()
{
    queue_->enqueue([camera = camera_.get()] { return camera->stop(); });
}

void QrScannerScreen::takeFrame(const QImage& frame)
{
    if (decodeInFlight_ || handled_) return;
    // Set before the coroutine starts and cleared when its decode ends: frames that arrive in
    // between are dropped, not collected, so decoding cannot fall behind the camera.
    decodeInFlight_ = true;
    runUnawaited(decodeFrame(frame));
}

// The frame is taken by value, so the coroutine has its own QImage and does not depend on the
// caller's reference after it suspends.
QCoro::Task<> QrScannerScreen::decodeFrame(QImage frame)
{
    // A frame that cannot be read is one frame less; the next one follows.
    const std::optional<QStringList> texts = co_await whileAlive(this, orNothing(decodeQrCodesOnWorker(std::move(frame))));
    // Released before the texts are handled. A failed decode arrives as an empty optional, becomes
    // an empty list and is ignored, which leaves the page ready for the next frame.
    decodeInFlight_ = false;
    handleScannedTexts(texts.value_or(QStringList()));
}

void QrScannerScreen::handleScannedTexts(const QStringList& texts)
{
    // A frame decode and a gallery reading can be under way together; the first to bring a link
    // wins and the other's result is dropped here.
    if (handled_ || texts.isEmpty()) return;
    const QrScanAction action = qrScanActionFor(texts.first());
    switch (action.kind) {
    case QrScanAction::Kind::ignore: return;
    case QrScanAction::Kind::showText: {
        router::Note note;
        note.message = action.text;
        note.duration = qrScannerMetrics::foreignTextDuration;
        // The note's task is a parameter of the lambda, not a capture, so the coroutine frame owns
        // it after this temporary lambda is gone. The same pattern serves the other unawaited
        // calls below.
        runUnawaited([](QCoro::Task<router::NoteClosedReason> shown) -> QCoro::Task<> { co_await shown; }(
            router::showNote(std::move(note))));
        return;
    }
    case QrScanAction::Kind::openPage:
        // Latched before closing, because the pop and the push can notify the router listener.
        handled_ = true;
        closeAndOpen(action.text);
        return;
    }
}

void QrScannerScreen::closeAndOpen(const QString& target)
{
    if (!isVisible()) return;
    router::Navigator* navigator = router::Navigator::maybeOf(this);
    // Navigator and router are both looked up before the pop, while the page still has its place
    // in the tree. `target` refers to a local of handleScannedTexts, so it stays valid even if the
    // page is destroyed.
    router::Router* router = router_ ? router_ : router::Router::maybeOf(this);
    if (!router && navigator) router = navigator->router();
    // The page may be gone once popped: nothing of it is used after this.
    if (navigator) navigator->pop();
    if (router) {
        runUnawaited([](QCoro::Task<std::any> pushed) -> QCoro::Task<> { co_await pushed; }(router->push(target)));
    }
}

void QrScannerScreen::chooseFromGallery()
{
    if (galleryBusy_ || handled_) return;
    // Keeps a second press of the button from opening another picker while one reading is under
    // way.
    galleryBusy_ = true;
    runUnawaited(readPickedPicture());
}

QCoro::Task<> QrScannerScreen::readPickedPicture()
{
    const QrPickedPictureReading reading = co_await whileAlive(this, readQrCodesOfPickedPicture(this));
    // Cleared whatever the outcome, so another picture can be chosen after a cancelled pick or one
    // without codes.
    galleryBusy_ = false;
    if (!reading.picked) co_return;
    if (reading.texts.isEmpty()) {
        router::Note note = vrexNote(catalogueOrFallback(this)->qrScannerNothingFound(), {.error = true});
        runUnawaited([](QCoro::Task<router::NoteClosedReason> shown) -> QCoro::Task<> { co_await shown; }(
            router::showNote(std::move(note))));
        co_return;
    }
    handleScannedTexts(reading.texts);
}

void openQrScanner(QWidget* context)
{
    router::Navigator* root = router::rootNavigator();
    // With no navigator on the process-wide key, the router above `context` supplies its root;
    // without either, nothing opens.
    if (!root && context) {
        if (router::Router* router = router::Router::maybeOf(context)) root = &router->rootNavigator();
    }
    if (!root) return;
    router::ModalRoute page;
    page.kind = router::ModalKind::Dialog;
    page.dialog.fullScreen = true;
    page.dialog.barrierDismissible = false;
    page.builder = []() -> QWidget* { return new QrScannerScreen; };
    runUnawaited([](QCoro::Task<std::any> closed) -> QCoro::Task<> { co_await closed; }(root->pushModal(std::move(page))));
}

}  // namespace vrex
