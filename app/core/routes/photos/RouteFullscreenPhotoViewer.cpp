/*
 * Shows one route photo over the window and derives all that is visible from a small state: the
 * photo index, the peek flag and the watched part of the photo look. A change of that state, of
 * the theme or of a loaded ratio ends in rebuild(), which sets the photo and the controls anew and
 * then places them. The zoom view wraps the peek detector, which wraps the photo. A tap changes
 * the shared look rather than this widget, and the provider watch brings the new view back.
 */
#include "core/routes/photos/RouteFullscreenPhotoViewer.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/PhotoHolds.h"
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/routes/photos/RoutePhotoLook.h"
#include "core/routes/photos/RoutePhotoWithOverlay.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace vrex {

// The start index is clamped against the member urls_, which is initialised first, not the
// parameter it was moved from. With 3 photos an index of 7 becomes 2; without photos the inner max
// keeps the upper bound at 0, because std::clamp needs its bounds in order.
RouteFullscreenPhotoViewer::RouteFullscreenPhotoViewer(QStringList urls, QList<RoutePoint> points, int initialIndex,
                                                       QWidget* parent)
    : QWidget(parent),
      urls_(std::move(urls)),
      points_(std::move(points)),
      photoIndex_(std::clamp(initialIndex, 0, std::max(0, static_cast<int>(urls_.size()) - 1))),
      ratios_([this](const QString&) { rebuild(); })
{
    namespace m = routeFullscreenMetrics;
    setObjectName(QStringLiteral("routeFullscreenPhotoViewer"));
    setFocusPolicy(Qt::StrongFocus);

    photo_ = new RoutePhotoWithOverlay({.active = false});
    peek_ = new HoldToPeekDetector(photo_, {.onTap = [this] { toggleOverlay(); },
                                            .onPeek = [this](bool on) { setPeek(on); },
                                            .enabled = true,
                                            .opaque = true,
                                            .keyboardActivation = false});
    zoom_ = new ZoomPanView(peek_, {.minScale = m::minScale, .maxScale = m::maxScale, .boundaryMargin = m::boundaryMargin},
                            this);
    // Focus given to the page lands on the zoom view, and Qt hands keys ignored there up to
    // keyPressEvent() here.
    setFocusProxy(zoom_);

    back_ = new RoutePhotoButton(Glyph::arrowBack, [this] { closeWithIndex(); }, routePhotoButtonStyles::fullscreen, this);
    overlay_ = new RoutePhotoButton(Glyph::visibility, [this] { toggleOverlay(); }, routePhotoButtonStyles::fullscreen, this);
    lookButton_ = new PhotoLookButton(m::lookButtonSize, true, true, this);
    // Both step buttons start without an action; rebuild() gives them one that fits the index.
    previous_ = new RoutePhotoButton(Glyph::chevronLeft, {}, routePhotoButtonStyles::fullscreen, this);
    next_ = new RoutePhotoButton(Glyph::chevronRight, {}, routePhotoButtonStyles::fullscreen, this);
    counter_ = new RoutePhotoCounter(routePhotoCounterStyles::fullscreen, this);

    // The watches are set up after the children, because their callbacks use those pointers.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        back_->setLabel(l.commonBack());
        overlay_->setLabel(l.routeOverlayFade());
        previous_->setLabel(l.routePhotoPrevious());
        next_->setLabel(l.routePhotoNext());
    });
    watchTheme(this, [this](const AppTheme&) { rebuild(); });
    // Only the view and the focus switch: the other adjustments are PhotoEnhance's.
    providers::watch(this, photoLookProvider.select([](const PhotoLook& look) { return LookPart{look.view, look.focus}; }),
                     [this](const LookPart& look) {
                         look_ = look;
                         rebuild();
                     });
    connect(zoom_, &ZoomPanView::transformChanged, this, [this] { update(); });
    if (!urls_.isEmpty()) ratios_.ensure(urls_.at(photoIndex_));
    rebuild();
}

RouteFullscreenPhotoViewer::~RouteFullscreenPhotoViewer() = default;

Glyph RouteFullscreenPhotoViewer::overlayGlyph() const { return photoViewGlyph(look_.view); }

QList<RoutePoint> RouteFullscreenPhotoViewer::pointsOf(int index) const { return holdsOnPhoto(points_, index); }

void RouteFullscreenPhotoViewer::setPhoto(int index)
{
    if (index < 0 || index >= count() || index == photoIndex_) return;
    // Cleared directly instead of through setPeek(), so the change costs one rebuild(). When the
    // held press is let go later, setPeek(false) finds nothing to do.
    peeking_ = false;
    photoIndex_ = index;
    zoom_->resetTransform();
    ratios_.ensure(urls_.at(index));
    rebuild();
}

void RouteFullscreenPhotoViewer::setPeek(bool peeking)
{
    if (peeking == peeking_) return;
    peeking_ = peeking;
    rebuild();
}

void RouteFullscreenPhotoViewer::toggleOverlay()
{
    // Without a provider container there is no look to step, and the tap does nothing. Otherwise
    // look_ is left alone here: the watch in the constructor updates it.
    if (!providers::findContainer(this)) return;
    providers::read(this, photoLookProvider.notifier())->next();
}

// The result must hold an int, the type openRouteFullscreenViewer() awaits.
void RouteFullscreenPhotoViewer::closeWithIndex() { popOwnRoute(this, std::any(photoIndex_)); }

void RouteFullscreenPhotoViewer::rebuild()
{
    namespace m = routeFullscreenMetrics;
    const AppColors colors = colorsOf(this);
    // value() gives an empty url when there are no photos, where at(0) would be out of range.
    const QString url = urls_.value(photoIndex_);
    if (!url.isEmpty()) ratios_.ensure(url);
    const QList<RoutePoint> points = pointsOf(photoIndex_);
    // Peeking is passed beside the view and leaves look_ untouched, so letting go brings back the
    // same view.
    const RoutePhotoOverlay overlay = routePhotoOverlayFor(look_.view, peeking_);

    RoutePhotoWithOverlayParams params;
    params.focus = look_.focus;
    params.url = url;
    params.points = points;
    params.aspectRatio = ratios_.ratioFor(url);
    params.fit = RoutePhotoFit::contain;
    params.cornerRadius = m::cornerRadius;
    params.showMarkers = overlay.showMarkers;
    params.dim = overlay.dim;
    params.background = colors.background;
    params.placeholder = colors.background;
    params.progress = routePhotoOverlayMetrics::photoBlue;
    params.errorIcon = colors.textSecondary;
    photo_->setParams(std::move(params));

    const bool controls = !peeking_;
    const bool several = count() >= 2;
    back_->setVisible(controls);
    overlay_->setGlyph(overlayGlyph());
    overlay_->setVisible(controls && !points.isEmpty());
    lookButton_->setVisible(controls);
    previous_->setVisible(controls && several);
    next_->setVisible(controls && several);
    counter_->setVisible(controls && several);
    // The action reads photoIndex_ when it runs, not when it is set. Of 3 photos, the first has no
    // previous action, the last no next, and the middle one has both.
    previous_->setAction(photoIndex_ > 0 ? std::function<void()>([this] { setPhoto(photoIndex_ - 1); }) : nullptr);
    next_->setAction(photoIndex_ < count() - 1 ? std::function<void()>([this] { setPhoto(photoIndex_ + 1); }) : nullptr);
    counter_->setCounter(photoIndex_, count());
    // Placed after setCounter(), since a longer text such as 10/12 after 9/12 widens the centred
    // row.
    layOut();
    update();
}

void RouteFullscreenPhotoViewer::layOut()
{
    namespace m = routeFullscreenMetrics;
    zoom_->setGeometry(rect());
    back_->move(m::edge, m::edge);
    // The right edge still free, moving left with each button. In a page 1000 wide with buttons of
    // 36, the look button starts at 952, the edge moves to 944 and the view button starts at 908.
    int right = width() - m::edge;
    lookButton_->move(right - lookButton_->width(), m::edge);
    right -= lookButton_->width() + m::gap;
    overlay_->move(right - overlay_->width(), m::edge);

    const QSize counter = counter_->sizeHint();
    counter_->resize(counter);
    // The row is centred as a whole: with buttons of 36 and a counter of 60 it is 156 wide, so in
    // a page of 1000 it starts at 422 and the next button at 542. Lower parts are centred within
    // the row's height.
    const int rowWidth = previous_->width() + m::counterGap + counter.width() + m::counterGap + next_->width();
    const int rowHeight = std::max(previous_->height(), counter.height());
    const int left = (width() - rowWidth) / 2;
    const int top = height() - m::bottomEdge - rowHeight;
    previous_->move(left, top + (rowHeight - previous_->height()) / 2);
    counter_->move(left + previous_->width() + m::counterGap, top + (rowHeight - counter.height()) / 2);
    next_->move(left + rowWidth - next_->width(), top + (rowHeight - next_->height()) / 2);
    for (QWidget* control : {static_cast<QWidget*>(back_), static_cast<QWidget*>(overlay_),
                             static_cast<QWidget*>(lookButton_), static_cast<QWidget*>(previous_),
                             static_cast<QWidget*>(next_), static_cast<QWidget*>(counter_)}) {
        // The zoom view fills the page, so the controls must be stacked above it to be seen and
        // clicked.
        control->raise();
    }
}

void RouteFullscreenPhotoViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

void RouteFullscreenPhotoViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void RouteFullscreenPhotoViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keys reach the photo first: + and − zoom, the arrows move a zoomed photo or step photos.
    zoom_->setFocus(Qt::OtherFocusReason);
}

// The keypad modifier is let through because arrow keys can carry it; with Ctrl, Shift or Alt the
// key is not a photo step. The bounds are tested before accepting, so at the first or last photo
// the key goes on to QWidget.
void RouteFullscreenPhotoViewer::keyPressEvent(QKeyEvent* event)
{
    // What the zoomed photo did not take.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Left && photoIndex_ > 0) {
            setPhoto(photoIndex_ - 1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Right && photoIndex_ < count() - 1) {
            setPhoto(photoIndex_ + 1);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<std::optional<int>> openRouteFullscreenViewer(QWidget* from, QStringList urls, QList<RoutePoint> points,
                                                          int index)
{
    if (urls.isEmpty()) co_return std::nullopt;
    // The builder owns both lists, so it does not depend on the caller's data, and it copies them
    // into the viewer it makes.
    router::ModalBuilder page = [urls = std::move(urls), points = std::move(points), index]() -> QWidget* {
        return new RouteFullscreenPhotoViewer(urls, points, index);
    };
    co_return co_await router::openFullWindowPage<int>(from, std::move(page));
}

}  // namespace vrex
