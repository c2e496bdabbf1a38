/*
 * Pages through a route's photos and keeps the photos, the controls over them and the pager's
 * height in step. Almost every change (a swipe, a peek, a new look, a ratio learnt, new photos)
 * updates a member and then calls rebuild, which hands all of that state to the photo widgets,
 * sets the controls' visibility, retargets the height and lays the controls out. buildPages
 * creates one photo and one detector per address, so an index means the same photo in the
 * addresses, photos_, detectors_ and the page view. A pager built without photos and without an
 * empty height has no controls, and a null viewChip_ marks that state.
 */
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
#include "core/widgets/Icons.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/PagePeekHint.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/providers/WidgetRef.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The pager without photos: the brand blue's tint with the route icon in the middle.
class RoutePhotoPagerEmptyBox final : public QWidget {
public:
    RoutePhotoPagerEmptyBox(double radius, QWidget* parent) : QWidget(parent), radius_(radius)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = routePhotoPagerMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), radius_, radius_);
        painter.fillPath(box, withOpacity(brand::blue, m::placeholderOpacity));
        // Centres the icon: in a box 400 wide, the 40 wide icon starts at x = 180.
        const QRectF icon((width() - m::routeIconSize) / 2.0, (height() - m::routeIconSize) / 2.0, m::routeIconSize,
                          m::routeIconSize);
        paintGlyph(painter, icon, Glyph::route, colorsOf(this).accent);
    }

private:
    double radius_;
};

}  // namespace

RoutePhotoFocusFrame::RoutePhotoFocusFrame(double radius, QWidget* parent) : QWidget(parent), radius_(radius)
{
    // The frame covers the whole pager, so presses must pass through it to the photo. It stays
    // hidden until focusChanged shows it.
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
    // The pen straddles its line: with a width of 2 the inset is 2 and the ring covers 1 to 3
    // pixels from the edge. The radius shrinks by the same inset (16 becomes 14) to stay parallel
    // to the pager's corners.
    const double inset = w / 2 + 1;
    const double radius = std::max(0.0, radius_ - inset);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}

// The callback given to ratios_ runs whenever a photo's size becomes known, because both the
// photo's layout and the pager's height depend on it.
RoutePhotoPager::RoutePhotoPager(RoutePhotoPagerOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), ratios_([this](const QString&) { rebuild(); })
{
    setObjectName(QStringLiteral("routePhotoPager"));
    // The page shows round photos with their own corners.
    if (!options_.onSurface) setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (count() == 0 && !options_.emptyHeight) {
        // Nothing to show, ever: no space taken.
        setFixedHeight(0);
        return;
    }
    // The controls come first because rebuild does nothing while viewChip_ is null.
    buildControls();
    buildPages();
    rebuild();
}

RoutePhotoPager::~RoutePhotoPager()
{
    // The child widgets are destroyed by the QWidget destructor, after this class's members are
    // gone. A focus change set off by that would otherwise run focusChanged on a destroyed
    // detectors_.
    disconnect(focusConnection_);
}

void RoutePhotoPager::buildControls()
{
    namespace m = routePhotoPagerMetrics;
    if (options_.emptyHeight) {
        placeholder_ = new RoutePhotoPagerEmptyBox(options_.cornerRadius, this);
        placeholder_->setObjectName(QStringLiteral("routePhotoPagerEmpty"));
    }
    viewChip_ = new RoutePhotoButton(Glyph::visibility, [this] { stepView(); }, routePhotoButtonStyles::stripChip, this);
    lookButton_ = new PhotoLookButton(m::lookButtonSize, true, true, this);
    if (options_.counter) counter_ = new RoutePhotoCounter(routePhotoCounterStyles::strip, this);
    focusFrame_ = new RoutePhotoFocusFrame(options_.cornerRadius, this);

    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, [this] { focusChanged(); });
    // The ring depends on the highlight mode as well as on the focus, so a change of either one
    // checks it again.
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
}

// Holds can change while the addresses stay the same: buildPages then returns early and rebuild
// alone hands the new points to the existing photos.
void RoutePhotoPager::setPhotos(QStringList urls, QList<RoutePoint> points)
{
    if (!options_.emptyHeight) return;
    options_.urls = std::move(urls);
    options_.points = std::move(points);
    buildPages();
    rebuild();
}

void RoutePhotoPager::buildPages()
{
    // Nothing to do when the addresses are the ones built and their pages exist, or when there are
    // no addresses and so no pages to make.
    if (options_.urls == builtUrls_ && (pages_ || options_.urls.isEmpty())) return;
    const bool sameCount = pages_ && builtUrls_.size() == options_.urls.size();
    builtUrls_ = options_.urls;
    const int n = count();
    // A photo that went takes the shown one to the last one left.
    current_ = currentClamped();
    if (sameCount) return;  // the same pages show the new addresses
    // Forgotten before they go: a photo that had the focus tells of its loss on its way out.
    PagePeekHint* old = hint_;
    hint_ = nullptr;
    pages_ = nullptr;
    detectors_.clear();
    photos_.clear();
    delete old;
    if (n == 0) return;
    pages_ = new SwipePageView;
    std::vector<QWidget*> pages;
    for (int i = 0; i < n; ++i) {
        // Each photo starts inactive; the next rebuild gives it its address and activates it if it
        // is near the shown page.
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
    // The page is put back before the callback is set, so this jump is not taken for a swipe.
    pages_->jumpTo(current_);
    pages_->setOnPageChanged([this](int page) { pageChanged(page); });
    hint_ = new PagePeekHint(pages_, n, this);
    hint_->show();
}

// Gives 0 when there are no photos, so a caller must check count() before using the result as an
// index.
int RoutePhotoPager::currentClamped() const { return std::clamp(current_, 0, std::max(0, count() - 1)); }

RoutePhotoWithOverlay* RoutePhotoPager::photo(int index) const
{
    return index >= 0 && index < static_cast<int>(photos_.size()) ? photos_[static_cast<std::size_t>(index)] : nullptr;
}

HoldToPeekDetector* RoutePhotoPager::peekDetector(int index) const
{
    return index >= 0 && index < static_cast<int>(detectors_.size()) ? detectors_[static_cast<std::size_t>(index)] : nullptr;
}

// The hints follow the height shown at this moment of the easing, not the target, so a layout that
// asks again during the animation gets the height in between.
QSize RoutePhotoPager::sizeHint() const { return QSize(width(), static_cast<int>(std::lround(height_.shown()))); }

QSize RoutePhotoPager::minimumSizeHint() const { return QSize(0, static_cast<int>(std::lround(height_.shown()))); }

double RoutePhotoPager::shownAspect() const
{
    if (count() == 0) return routePhotoGeometry::fallbackRatio;
    const int shown = currentClamped();
    const double ratio = ratios_.ratioFor(options_.urls.at(shown));
    const std::optional<QRectF> focus = holdFocusRect(options_.points, shown);
    return focus ? focusBoxAspect(*focus, ratio) : ratio;
}

void RoutePhotoPager::setCornerControl(Qt::Corner corner, QWidget* control)
{
    // Any corner other than the bottom right means the top right. The QPointer becomes null by
    // itself if the owner deletes the control.
    QPointer<QWidget>& place = corner == Qt::BottomRightCorner ? bottomRight_ : topRight_;
    place = control;
    if (control) {
        control->setParent(this);
        control->setVisible(!peeking_);
    }
    layOutControls();
}

// Brings every widget in line with the current members. It can be called at any time and
// repeatedly, since it derives everything afresh and creates no widgets.
void RoutePhotoPager::rebuild()
{
    namespace m = routePhotoPagerMetrics;
    if (!viewChip_) return;
    const int n = count();
    const int shown = currentClamped();
    const AppColors colors = colorsOf(this);
    const RoutePhotoOverlay overlay = routePhotoOverlayFor(look_.view, peeking_);
    // The second bound covers a call that arrives before buildPages has created the photos.
    for (int i = 0; i < n && i < static_cast<int>(photos_.size()); ++i) {
        const QString& url = options_.urls.at(i);
        // An image already in memory is settled inside ensure, which calls rebuild again from
        // within this loop. That ends because an address with a known ratio is not probed again,
        // and the outer pass then reads the ratio just learnt, which is why ensure comes before
        // ratioFor.
        ratios_.ensure(url);
        RoutePhotoWithOverlayParams params;
        params.focus = look_.focus;
        params.url = url;
        params.points = holdsOnPhoto(options_.points, i);
        params.aspectRatio = ratios_.ratioFor(url);
        params.fit = RoutePhotoFit::cover;
        // The pager always frames the holds of a photo that has any, whatever the focus setting.
        params.focusRect = holdFocusRect(options_.points, i);
        params.cornerRadius = options_.photoCornerRadius;
        params.showMarkers = overlay.showMarkers;
        params.dim = overlay.dim;
        params.background = options_.onSurface ? colors.surface : QColor(Qt::transparent);
        params.placeholder = withOpacity(routePhotoOverlayMetrics::photoBlue, m::placeholderOpacity);
        params.progress = routePhotoOverlayMetrics::photoBlue;
        params.errorIcon = routePhotoOverlayMetrics::photoBlue;
        // Photos are held at their own size (a frame on the holds shows a small part of them
        // large): only the shown page and its neighbours hold theirs.
        params.active = std::abs(i - shown) <= 1;
        photos_[static_cast<std::size_t>(i)]->setParams(std::move(params));
    }
    if (placeholder_) placeholder_->setVisible(n == 0);
    viewChip_->setGlyph(photoViewGlyph(look_.view));
    viewChip_->setVisible(n > 0 && !peeking_);
    lookButton_->setVisible(n > 0 && !peeking_);
    if (counter_) {
        counter_->setCounter(shown, n);
        counter_->setVisible(!peeking_ && n >= 2);
    }
    for (QWidget* control : {topRight_.data(), bottomRight_.data()}) {
        if (control) control->setVisible(!peeking_);
    }
    // The height is retargeted with easing here, because a rebuild may follow a change of photo or
    // of its known shape.
    refreshHeight(true);
    layOutControls();
    const double aspect = shownAspect();
    // The new aspect is stored before the callback runs, so a rebuild started by the callback does
    // not report it again. The constructor's own rebuild comes before an owner can set the
    // callback, so the first aspect has to be read from shownAspect.
    if (aspect != lastAspect_) {
        lastAspect_ = aspect;
        if (onShapeChanged_) onShapeChanged_();
    }
}

// Without photos the empty height applies, and an owner's rule comes next. Otherwise the pager's
// width decides: 400 wide at 4:3 gives 300, while 1000 wide gives 750, which the default maximum
// cuts to 520.
double RoutePhotoPager::heightFor() const
{
    if (count() == 0) return options_.emptyHeight.value_or(0);
    // The rule gets the width set through setMeasuredWidth, which is 0 until the owner sets one.
    if (options_.height) return options_.height(measuredWidth_, shownAspect());
    const int shown = currentClamped();
    return routePhotoStripHeight(width(), ratios_.ratioFor(options_.urls.at(shown)), holdFocusRect(options_.points, shown),
                                 options_.minHeight, options_.maxHeight);
}

void RoutePhotoPager::setMeasuredWidth(double width)
{
    if (width == measuredWidth_) return;
    measuredWidth_ = width;
    refreshHeight(false);
}

void RoutePhotoPager::refreshHeight(bool animate)
{
    if (!viewChip_) return;
    height_.setTarget(heightFor(), animate);
}

// Places the overlays for the pager's present size, then restacks them. buildPages may have added
// a new hint_ above the older children, so the frame and controls have to be raised each time.
void RoutePhotoPager::layOutControls()
{
    namespace m = routePhotoPagerMetrics;
    if (!viewChip_) return;
    const int edge = options_.edge;
    if (placeholder_) placeholder_->setGeometry(rect());
    if (hint_) hint_->setGeometry(rect());
    focusFrame_->setGeometry(rect());
    viewChip_->move(edge, edge);
    // Follows the chip's width and centres the button on the chip's height, so the two line up
    // although their heights may differ.
    lookButton_->move(edge + viewChip_->width() + m::gap, edge + (viewChip_->height() - lookButton_->height()) / 2);
    if (counter_) {
        const QSize size = counter_->sizeHint();
        counter_->resize(size);
        counter_->move(width() - edge - size.width(), height() - edge - size.height());
    }
    if (topRight_) topRight_->move(width() - edge - topRight_->width(), edge);
    if (bottomRight_) {
        const QSize size = bottomRight_->sizeHint();
        bottomRight_->resize(size);
        bottomRight_->move(width() - edge - size.width(), height() - edge - size.height());
    }
    // Later calls end up on top: the ring lies below the controls, and an owner's bottom right
    // control lies above the counter, which uses the same corner.
    focusFrame_->raise();
    viewChip_->raise();
    lookButton_->raise();
    if (counter_) counter_->raise();
    if (topRight_) topRight_->raise();
    if (bottomRight_) bottomRight_->raise();
}

void RoutePhotoPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!viewChip_) return;
    // Only a new width jumps. The easing changes the height too, and jumping on those resizes
    // would cut the animation short. With an owner's height rule the pager's own width plays no
    // part.
    if (!options_.height && count() > 0 && event->oldSize().width() != width()) {
        // A new width takes its height at once; the pager grows or shrinks in time only when its
        // photo or holds ask for another shape.
        height_.jumpTo(heightFor());
    }
    // The photos reach past the pager where they frame their holds: its corners round them.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), options_.cornerRadius, options_.cornerRadius);
    // A widget's mask clips its children as well, which painting rounded corners here would not
    // do. It is tied to one size, so each resize makes a new one.
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    layOutControls();
}

void RoutePhotoPager::setPeeking(bool peeking)
{
    if (peeking == peeking_) return;
    peeking_ = peeking;
    rebuild();
}

void RoutePhotoPager::setCurrentPage(int index)
{
    const int n = count();
    if (n == 0) return;
    const int target = std::clamp(index, 0, n - 1);
    if (target == current_) return;
    // Set before the page view moves, so when the view reports this page, pageChanged finds it
    // current and returns. The owner is then told once, below.
    current_ = target;
    peeking_ = false;
    if (pages_) pages_->animateTo(target);
    rebuild();
    if (onPageChanged_) onPageChanged_(current_);
}

void RoutePhotoPager::pageChanged(int page)
{
    if (page == current_) return;
    current_ = page;
    // A new page ends the peek, so its markers and the controls come back.
    peeking_ = false;
    rebuild();
    focusChanged();
    if (onPageChanged_) onPageChanged_(current_);
}

void RoutePhotoPager::stepView()
{
    if (!providers::findContainer(this)) return;
    // The chip is not redrawn here: the changed look comes back through the watch set up in
    // buildControls, which calls rebuild.
    providers::read(this, photoLookProvider.notifier())->next();
}

void RoutePhotoPager::focusChanged()
{
    if (!focusFrame_) return;
    bool focused = false;
    for (HoldToPeekDetector* detector : detectors_) focused = focused || detector->hasFocus();
    // The ring needs both a focused photo and the traditional highlight mode, so focus alone does
    // not show it.
    const bool shown = focused && FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional;
    focusFrame_->setVisible(shown);
    if (shown) focusFrame_->raise();
}

QCoro::Task<> RoutePhotoPager::openFullscreen(int index)
{
    // opening_ stays true while the viewer is open, so a second tap or key press cannot open
    // another one.
    if (opening_ || count() == 0) co_return;
    opening_ = true;
    QCoro::Task<std::optional<int>> viewing = openRouteFullscreenViewer(this, options_.urls, options_.points, index);
    // The lines after this wait use members, so the wait is tied to the pager's lifetime.
    const std::optional<int> shown = co_await whileAlive(this, std::move(viewing));
    opening_ = false;
    if (!shown || count() == 0) co_return;
    // The photos may have been replaced while the viewer was open, so its index is fitted to the
    // present count.
    const int page = std::clamp(*shown, 0, count() - 1);
    if (options_.slideBack) {
        setCurrentPage(page);
        co_return;
    }
    // Compared before current_ is overwritten, as the callback below depends on it. current_ is
    // again set before the jump, so pageChanged ignores the view's report.
    const bool changed = page != current_;
    current_ = page;
    peeking_ = false;
    pages_->jumpTo(page);
    rebuild();
    if (changed && onPageChanged_) onPageChanged_(current_);
}

}  // namespace vrex
