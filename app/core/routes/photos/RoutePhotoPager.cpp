#include "core/routes/photos/RoutePhotoPager.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/painters/HoldFocus.h"
#include "core/localization/Localization.h"
#include "core/routes/PhotoHolds.h"
#include "core/routes/photos/RouteFullscreenPhotoViewer.h"
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/routes/photos/RoutePhotoGeometry.h"
#include "core/routes/photos/RoutePhotoLook.h"
#include "core/routes/photos/RoutePhotoWithOverlay.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/FocusHighlight.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/PagePeekHint.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/motion/Curves.h"
#include "platform/providers/WidgetRef.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vrex {

RoutePhotoFocusFrame::RoutePhotoFocusFrame(double radius, QWidget* parent) : QWidget(parent), radius_(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void RoutePhotoFocusFrame::paintEvent(QPaintEvent*)
{
    const double w = routePhotoPagerMetrics::focusRingWidth;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colorsOf(this).accent, w));
    painter.setBrush(Qt::NoBrush);
    const double inset = w / 2 + 1;
    const double radius = std::max(0.0, radius_ - inset);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}

RoutePhotoPager::RoutePhotoPager(RoutePhotoPagerOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), ratios_([this](const QString&) { rebuild(); })
{
    namespace m = routePhotoPagerMetrics;
    setObjectName(QStringLiteral("routePhotoPager"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int n = count();
    if (n == 0) {
        // Nothing to show: no space taken.
        setFixedHeight(0);
        return;
    }

    pages_ = new SwipePageView;
    std::vector<QWidget*> pages;
    for (int i = 0; i < n; ++i) {
        auto* photo = new RoutePhotoWithOverlay({.active = false});
        auto* detector = new HoldToPeekDetector(photo, {.onTap = TapGuard::wrap([this, i] { runUnawaited(openFullscreen(i)); }),
                                                        .onPeek = [this](bool on) { setPeeking(on); },
                                                        .enabled = true,
                                                        .opaque = true,
                                                        .keyboardActivation = true});
        photos_.push_back(photo);
        detectors_.push_back(detector);
        pages.push_back(detector);
    }
    pages_->setPages(std::move(pages));
    pages_->setSwipeEnabled(n > 1);
    pages_->setOnPageChanged([this](int page) { pageChanged(page); });
    hint_ = new PagePeekHint(pages_, n, this);

    viewChip_ = new RoutePhotoButton(Glyph::visibility, [this] { stepView(); }, routePhotoButtonStyles::stripChip, this);
    lookButton_ = new PhotoLookButton(m::lookButtonSize, true, true, this);
    counter_ = new RoutePhotoCounter(routePhotoCounterStyles::strip, this);
    focusFrame_ = new RoutePhotoFocusFrame(options_.cornerRadius, this);

    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, [this] { focusChanged(); });
    highlightListener_ = FocusHighlight::instance().addListener([this] { focusChanged(); });

    watchL10n(this, [this](const l10n::AppLocalizations& l) { viewChip_->setLabel(l.routeOverlayFade()); });
    watchTheme(this, [this](const AppTheme&) { rebuild(); });
    // Only the view and the focus switch: the other adjustments are PhotoEnhance's.
    providers::watch(this, photoLookProvider.select([](const PhotoLook& look) { return LookPart{look.view, look.focus}; }),
                     [this](const LookPart& look) {
                         if (look == look_) return;
                         look_ = look;
                         rebuild();
                     });
    rebuild();
}

RoutePhotoPager::~RoutePhotoPager()
{
    disconnect(focusConnection_);
}

int RoutePhotoPager::currentClamped() const { return std::clamp(current_, 0, std::max(0, count() - 1)); }

RoutePhotoWithOverlay* RoutePhotoPager::photo(int index) const
{
    return index >= 0 && index < static_cast<int>(photos_.size()) ? photos_[static_cast<std::size_t>(index)] : nullptr;
}

HoldToPeekDetector* RoutePhotoPager::peekDetector(int index) const
{
    return index >= 0 && index < static_cast<int>(detectors_.size()) ? detectors_[static_cast<std::size_t>(index)] : nullptr;
}

QSize RoutePhotoPager::sizeHint() const { return QSize(width(), static_cast<int>(std::lround(height_.shown()))); }

QSize RoutePhotoPager::minimumSizeHint() const { return QSize(0, static_cast<int>(std::lround(height_.shown()))); }

void RoutePhotoPager::rebuild()
{
    namespace m = routePhotoPagerMetrics;
    const int n = count();
    if (n == 0) return;
    const AppColors colors = colorsOf(this);
    const RoutePhotoOverlay overlay = routePhotoOverlayFor(look_.view, peeking_);
    for (int i = 0; i < n; ++i) {
        const QString& url = options_.urls.at(i);
        ratios_.ensure(url);
        RoutePhotoWithOverlayParams params;
        params.focus = look_.focus;
        params.url = url;
        params.points = holdsOnPhoto(options_.points, i);
        params.aspectRatio = ratios_.ratioFor(url);
        params.fit = RoutePhotoFit::cover;
        // The strip always frames the holds of a photo that has any.
        params.focusRect = holdFocusRect(options_.points, i);
        params.cornerRadius = 0;
        params.showMarkers = overlay.showMarkers;
        params.dim = overlay.dim;
        params.background = colors.surface;
        params.placeholder = withOpacity(routePhotoOverlayMetrics::photoBlue, m::placeholderOpacity);
        params.progress = routePhotoOverlayMetrics::photoBlue;
        params.errorIcon = routePhotoOverlayMetrics::photoBlue;
        // Photos are held at their own size (a frame on the holds shows a small part of them
        // large): only the shown page and its neighbours hold theirs.
        params.active = std::abs(i - currentClamped()) <= 1;
        photos_[static_cast<std::size_t>(i)]->setParams(std::move(params));
    }
    viewChip_->setGlyph(photoViewGlyph(look_.view));
    viewChip_->setVisible(!peeking_);
    lookButton_->setVisible(!peeking_);
    counter_->setCounter(currentClamped(), n);
    counter_->setVisible(!peeking_ && n >= 2);
    updateHeight();
    layOutControls();
}

void RoutePhotoPager::updateHeight()
{
    const int n = count();
    if (n == 0) return;
    const int shown = currentClamped();
    const QString& url = options_.urls.at(shown);
    const double target = routePhotoStripHeight(width(), ratios_.ratioFor(url), holdFocusRect(options_.points, shown),
                                                options_.minHeight, options_.maxHeight);
    height_.setTarget(target);
}

void RoutePhotoPager::layOutControls()
{
    namespace m = routePhotoPagerMetrics;
    if (!hint_) return;
    hint_->setGeometry(rect());
    focusFrame_->setGeometry(rect());
    viewChip_->move(m::edge, m::edge);
    lookButton_->move(m::edge + viewChip_->width() + m::gap, m::edge + (viewChip_->height() - lookButton_->height()) / 2);
    const QSize counter = counter_->sizeHint();
    counter_->resize(counter);
    counter_->move(width() - m::edge - counter.width(), height() - m::edge - counter.height());
    focusFrame_->raise();
    viewChip_->raise();
    lookButton_->raise();
    counter_->raise();
}

void RoutePhotoPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (count() == 0) return;
    if (event->oldSize().width() != width()) {
        // A new width takes its height at once; the strip grows or shrinks in time only when its
        // photo or holds ask for another shape.
        const int shown = currentClamped();
        const double target = routePhotoStripHeight(width(), ratios_.ratioFor(options_.urls.at(shown)),
                                                    holdFocusRect(options_.points, shown), options_.minHeight,
                                                    options_.maxHeight);
        height_.jumpTo(target);
    }
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), options_.cornerRadius, options_.cornerRadius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    layOutControls();
}

void RoutePhotoPager::setPeeking(bool peeking)
{
    if (peeking == peeking_) return;
    peeking_ = peeking;
    rebuild();
}

void RoutePhotoPager::pageChanged(int page)
{
    if (page == current_) return;
    current_ = page;
    peeking_ = false;
    rebuild();
    focusChanged();
}

void RoutePhotoPager::stepView()
{
    if (!providers::findContainer(this)) return;
    providers::read(this, photoLookProvider.notifier())->next();
}

void RoutePhotoPager::focusChanged()
{
    if (!focusFrame_) return;
    bool focused = false;
    for (HoldToPeekDetector* detector : detectors_) focused = focused || detector->hasFocus();
    const bool shown = focused && FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional;
    focusFrame_->setVisible(shown);
    if (shown) focusFrame_->raise();
}

QCoro::Task<> RoutePhotoPager::openFullscreen(int index)
{
    if (opening_ || count() == 0) co_return;
    opening_ = true;
    QCoro::Task<std::optional<int>> viewing = openRouteFullscreenViewer(this, options_.urls, options_.points, index);
    const std::optional<int> shown = co_await whileAlive(this, std::move(viewing));
    opening_ = false;
    if (!shown || count() == 0) co_return;
    const int page = std::clamp(*shown, 0, count() - 1);
    current_ = page;
    peeking_ = false;
    pages_->jumpTo(page);
    rebuild();
}

}  // namespace vrex
