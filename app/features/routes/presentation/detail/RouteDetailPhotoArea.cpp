#include "features/routes/presentation/detail/RouteDetailPhotoArea.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/painters/HoldFocus.h"
#include "core/localization/Localization.h"
#include "core/routes/PhotoHolds.h"
#include "core/routes/photos/RouteFullscreenPhotoViewer.h"
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/routes/photos/RoutePhotoLook.h"
#include "core/routes/photos/RoutePhotoPager.h"
#include "core/routes/photos/RoutePhotoWithOverlay.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/outdoor_photos/AddOutdoorPhotoButton.h"
#include "core/widgets/FocusHighlight.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/PagePeekHint.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "features/routes/domain/detail/RouteDetailLayout.h"
#include "features/routes/presentation/detail/RouteFavoriteHeart.h"
#include "platform/climbing/OutdoorId.h"
#include "platform/motion/Curves.h"
#include "platform/providers/WidgetRef.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The area without photos: the brand blue's tint with the route icon in the middle.
class RouteDetailPhotoPlaceholder final : public QWidget {
public:
    explicit RouteDetailPhotoPlaceholder(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("routeDetailNoPhoto"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = routeDetailPhotoMetrics;
        const double radius = routeDetailLayout::photoCornerRadius;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(box, withOpacity(brand::blue, m::placeholderOpacity));
        const QRectF icon((width() - m::routeIconSize) / 2.0, (height() - m::routeIconSize) / 2.0, m::routeIconSize,
                          m::routeIconSize);
        paintGlyph(painter, icon, Glyph::route, colorsOf(this).accent);
    }
};

}  // namespace

RouteDetailPhotoArea::RouteDetailPhotoArea(QString wallId, ClimbingRoute route, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), route_(std::move(route)), ratios_([this](const QString&) { rebuild(); })
{
    namespace m = routeDetailPhotoMetrics;
    setObjectName(QStringLiteral("routeDetailPhotoArea"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    placeholder_ = new RouteDetailPhotoPlaceholder(this);
    viewButton_ = new RoutePhotoButton(Glyph::visibility, [this] { stepView(); }, routePhotoButtonStyles::stripChip, this);
    viewButton_->setObjectName(QStringLiteral("routeDetailViewButton"));
    lookButton_ = new PhotoLookButton(m::lookButtonSize, true, true, this);
    heart_ = new RouteFavoriteHeart(route_.id, route_.name, wallId_, this);
    focusFrame_ = new RoutePhotoFocusFrame(routeDetailLayout::photoCornerRadius, this);

    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, [this] { focusChanged(); });
    highlightListener_ = FocusHighlight::instance().addListener([this] { focusChanged(); });

    watchL10n(this, [this](const l10n::AppLocalizations& l) { viewButton_->setLabel(l.routeOverlayFade()); });
    watchTheme(this, [this](const AppTheme&) { rebuild(); });
    // Only the view and the focus switch: the other adjustments are PhotoEnhance's.
    providers::watch(this, photoLookProvider.select([](const PhotoLook& look) { return LookPart{look.view, look.focus}; }),
                     [this](const LookPart& look) {
                         if (look == look_) return;
                         look_ = look;
                         rebuild();
                     });
    buildPages();
    placeAddPhoto();
    rebuild();
}

RouteDetailPhotoArea::~RouteDetailPhotoArea()
{
    disconnect(focusConnection_);
}

void RouteDetailPhotoArea::setRoute(const ClimbingRoute& route)
{
    const bool placeChanged = route.sectorId != route_.sectorId || route.id != route_.id;
    route_ = route;
    heart_->setRouteName(route_.name);
    buildPages();
    if (placeChanged) placeAddPhoto();
    rebuild();
}

void RouteDetailPhotoArea::setWindowWidth(double width)
{
    if (width == windowWidth_) return;
    windowWidth_ = width;
    // A new width takes its height at once; only a new shape grows or shrinks in time.
    updateHeight(false);
}

int RouteDetailPhotoArea::shownPhoto() const { return routeDetailShownPhoto(photoIndex_, count()); }

RoutePhotoWithOverlay* RouteDetailPhotoArea::photo(int index) const
{
    return index >= 0 && index < static_cast<int>(photos_.size()) ? photos_[static_cast<std::size_t>(index)] : nullptr;
}

HoldToPeekDetector* RouteDetailPhotoArea::peekDetector(int index) const
{
    return index >= 0 && index < static_cast<int>(detectors_.size()) ? detectors_[static_cast<std::size_t>(index)] : nullptr;
}

QSize RouteDetailPhotoArea::sizeHint() const { return QSize(width(), static_cast<int>(std::lround(height_.shown()))); }

QSize RouteDetailPhotoArea::minimumSizeHint() const { return QSize(0, static_cast<int>(std::lround(height_.shown()))); }

double RouteDetailPhotoArea::areaAspect() const
{
    const int n = count();
    if (n == 0) return routeDetailLayout::defaultPhotoAspect;
    const int shown = shownPhoto();
    const QString& url = route_.imageUrls.at(shown);
    const std::optional<double> measured = ratios_.knows(url) ? std::optional<double>(ratios_.ratioFor(url)) : std::nullopt;
    return routeDetailAreaAspect(n, shown, measured, route_.points);
}

void RouteDetailPhotoArea::buildPages()
{
    if (route_.imageUrls == builtUrls_ && (pages_ || route_.imageUrls.isEmpty())) return;
    const bool sameCount = pages_ && builtUrls_.size() == route_.imageUrls.size();
    builtUrls_ = route_.imageUrls;
    const int n = count();
    // A photo that went takes the chosen one to the last one left.
    photoIndex_ = routeDetailShownPhoto(photoIndex_, n);
    if (sameCount) return;  // the same pages show the new addresses
    delete hint_;
    hint_ = nullptr;
    pages_ = nullptr;
    detectors_.clear();
    photos_.clear();
    if (n == 0) return;
    pages_ = new SwipePageView;
    pages_->setObjectName(QStringLiteral("routeDetailPhotoPages"));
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
    pages_->jumpTo(photoIndex_);
    pages_->setOnPageChanged([this](int page) { pageChanged(page); });
    hint_ = new PagePeekHint(pages_, n, this);
    hint_->show();
}

void RouteDetailPhotoArea::placeAddPhoto()
{
    delete addPhoto_;
    addPhoto_ = nullptr;
    if (!climbing::isOutdoorId(wallId_)) return;
    addPhoto_ = new AddOutdoorPhotoButton(OutdoorPhotoPlace{wallId_, route_.sectorId, route_.id},
                                          routeDetailPhotoMetrics::addPhotoHeight, this);
    addPhoto_->setObjectName(QStringLiteral("routeDetailAddPhoto"));
    addPhoto_->show();
}

void RouteDetailPhotoArea::rebuild()
{
    namespace m = routeDetailPhotoMetrics;
    const int n = count();
    const int shown = shownPhoto();
    const RoutePhotoOverlay overlay = routePhotoOverlayFor(look_.view, peeking_);
    for (int i = 0; i < n && i < static_cast<int>(photos_.size()); ++i) {
        const QString& url = route_.imageUrls.at(i);
        ratios_.ensure(url);
        RoutePhotoWithOverlayParams params;
        params.focus = look_.focus;
        params.url = url;
        params.points = holdsOnPhoto(route_.points, i);
        params.aspectRatio = ratios_.ratioFor(url);
        params.fit = RoutePhotoFit::cover;
        // The area frames the holds of a photo that has any, whatever the focus setting.
        params.focusRect = holdFocusRect(route_.points, i);
        params.cornerRadius = routeDetailLayout::photoCornerRadius;
        params.showMarkers = overlay.showMarkers;
        params.dim = overlay.dim;
        // The page shows round the rounded photo.
        params.background = Qt::transparent;
        params.placeholder = withOpacity(routePhotoOverlayMetrics::photoBlue, m::placeholderOpacity);
        params.progress = routePhotoOverlayMetrics::photoBlue;
        params.errorIcon = routePhotoOverlayMetrics::photoBlue;
        // Photos are held at their own size (a frame on the holds shows a small part of them
        // large): only the shown one and its neighbours hold theirs.
        params.active = std::abs(i - shown) <= 1;
        photos_[static_cast<std::size_t>(i)]->setParams(std::move(params));
    }
    placeholder_->setVisible(n == 0);
    viewButton_->setGlyph(photoViewGlyph(look_.view));
    viewButton_->setVisible(n > 0 && !peeking_);
    lookButton_->setVisible(n > 0 && !peeking_);
    heart_->setVisible(!peeking_);
    if (addPhoto_) addPhoto_->setVisible(!peeking_);
    updateHeight(true);
    layOutControls();
    const double aspect = areaAspect();
    if (aspect != lastAspect_) {
        lastAspect_ = aspect;
        if (onShapeChanged_) onShapeChanged_();
    }
}

void RouteDetailPhotoArea::updateHeight(bool animate)
{
    const double target = count() == 0 ? routeDetailLayout::noPhotoHeight
                                       : routeDetailMainPhotoHeight(windowWidth_, areaAspect());
    height_.setTarget(target, animate);
}

void RouteDetailPhotoArea::layOutControls()
{
    namespace m = routeDetailPhotoMetrics;
    placeholder_->setGeometry(rect());
    if (hint_) hint_->setGeometry(rect());
    focusFrame_->setGeometry(rect());
    viewButton_->move(m::edge, m::edge);
    lookButton_->move(m::edge + viewButton_->width() + m::gap, m::edge + (viewButton_->height() - lookButton_->height()) / 2);
    heart_->move(width() - m::edge - heart_->width(), m::edge);
    if (addPhoto_) {
        const QSize size = addPhoto_->sizeHint();
        addPhoto_->resize(size);
        addPhoto_->move(width() - m::edge - size.width(), height() - m::edge - size.height());
    }
    focusFrame_->raise();
    viewButton_->raise();
    lookButton_->raise();
    heart_->raise();
    if (addPhoto_) addPhoto_->raise();
}

void RouteDetailPhotoArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The photos reach past the area where they frame their holds: the area's corners round them.
    const double radius = routeDetailLayout::photoCornerRadius;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    layOutControls();
}

void RouteDetailPhotoArea::setPeeking(bool peeking)
{
    if (peeking == peeking_) return;
    peeking_ = peeking;
    rebuild();
}

void RouteDetailPhotoArea::setPhotoIndex(int index)
{
    const int n = count();
    if (n == 0) return;
    const int target = std::clamp(index, 0, n - 1);
    if (target == photoIndex_) return;
    photoIndex_ = target;
    peeking_ = false;
    if (pages_) pages_->animateTo(target);
    rebuild();
    if (onPhotoIndexChanged_) onPhotoIndexChanged_(photoIndex_);
}

void RouteDetailPhotoArea::pageChanged(int page)
{
    if (page == photoIndex_) return;
    photoIndex_ = page;
    peeking_ = false;
    rebuild();
    focusChanged();
    if (onPhotoIndexChanged_) onPhotoIndexChanged_(photoIndex_);
}

void RouteDetailPhotoArea::stepView()
{
    if (!providers::findContainer(this)) return;
    providers::read(this, photoLookProvider.notifier())->next();
}

void RouteDetailPhotoArea::focusChanged()
{
    bool focused = false;
    for (HoldToPeekDetector* detector : detectors_) focused = focused || detector->hasFocus();
    const bool shown = focused && FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional;
    focusFrame_->setVisible(shown);
    if (shown) focusFrame_->raise();
}

QCoro::Task<> RouteDetailPhotoArea::openFullscreen(int index)
{
    if (opening_ || count() == 0) co_return;
    opening_ = true;
    QCoro::Task<std::optional<int>> viewing = openRouteFullscreenViewer(this, route_.imageUrls, route_.points, index);
    const std::optional<int> shown = co_await whileAlive(this, std::move(viewing));
    opening_ = false;
    if (!shown || count() == 0) co_return;
    setPhotoIndex(std::clamp(*shown, 0, count() - 1));
}

}  // namespace vrex
