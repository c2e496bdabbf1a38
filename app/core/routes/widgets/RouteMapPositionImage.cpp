/*
 * Shows a plan image with a dot on it and turns presses and keys into positions. The plan and the
 * dot are separate widgets: the dot layer lies over the plan, ignores the mouse and paints only
 * once the plan's aspect ratio is known. Input takes the same condition, then goes through pick()
 * to the owner's onPick. The dot itself moves only through setPosition, so an owner that wants it
 * to follow a pick has to call that.
 */
#include "core/routes/widgets/RouteMapPositionImage.h"

#include "core/routes/widgets/RouteMapDotPainter.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageStates.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

QColor routeMapTint() { return withOpacity(brand::blue, routeMapImageLook::tintOpacity); }

// The tinted box with the broken-image glyph in the accent of the mode shown.
class RouteMapBrokenPlanBox : public QWidget {
public:
    explicit RouteMapBrokenPlanBox(double radius) : radius_(radius)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        fillRoundedBox(painter, QRectF(rect()), routeMapTint(), radius_);
        const double side = routeMapImageLook::brokenIconSize;
        const QRectF icon(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
        paintGlyph(painter, icon, Glyph::brokenImage, colorsOf(this).accent);
    }

private:
    double radius_;
};

}  // namespace

// The dot over the whole plan, clipped to its corners; it lets every press through to the plan.
class RouteMapDotLayer : public QWidget {
public:
    RouteMapDotLayer(const AdaptiveAspectRatioImage* plan, double radius, QWidget* parent)
        : QWidget(parent), plan_(plan), radius_(radius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    std::optional<RouteMapPosition> position() const
    {
        return dot_ ? std::optional<RouteMapPosition>(dot_->position()) : std::nullopt;
    }

    void setPosition(std::optional<RouteMapPosition> position)
    {
        std::optional<RouteMapDotPainter> next;
        if (position) next.emplace(*position);
        // The has_value() comparison comes first, so *dot_ is read only when both dots exist.
        // Going from none to none, or to an equal position, asks for no repaint.
        const bool changed = next.has_value() != dot_.has_value() || (next && next->shouldRepaint(*dot_));
        dot_ = next;
        if (changed) update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The dot belongs on the plan, not on the box that waits for its proportions.
        if (!dot_ || !plan_->aspectRatio()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A dot near a corner is cut along the same radius the plan's own corners are given.
        if (radius_ > 0) {
            QPainterPath corners;
            corners.addRoundedRect(QRectF(rect()), radius_, radius_);
            painter.setClipPath(corners);
        }
        dot_->paint(painter, QSizeF(size()));
    }

private:
    const AdaptiveAspectRatioImage* plan_;
    double radius_;
    std::optional<RouteMapDotPainter> dot_;
};

RouteMapPositionImage::RouteMapPositionImage(RouteMapPositionImageOptions options, QWidget* parent)
    : KeyTapDetector(parent), options_(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const double radius = options_.borderRadius;
    AdaptiveAspectRatioImageOptions planOptions;
    planOptions.image = cachedImageProvider(options_.imageUrl);
    planOptions.cornerRadius = radius;
    planOptions.loading = [] { return new ImageLoadingBox(routeMapTint()); };
    // The radius is captured by value because this factory can run after the constructor has
    // returned.
    planOptions.error = [radius] { return new RouteMapBrokenPlanBox(radius); };
    planOptions.minAspectRatio = options_.minAspectRatio;
    planOptions.maxAspectRatio = options_.maxAspectRatio;
    planOptions.pendingHeight = routeMapImageLook::pendingHeight;
    plan_ = new AdaptiveAspectRatioImage(std::move(planOptions));
    plan_->setObjectName(QStringLiteral("routeMapPlan"));
    setChild(plan_);
    setRingRadius(radius);

    // The plan swaps its content once its proportions are known: the dot is shown then.
    plan_->installEventFilter(this);
    // Parented to this widget and not to the plan, so the plan can swap its content without
    // touching the dot. raise() puts it above the plan, and resizeEvent gives it the full size.
    dots_ = new RouteMapDotLayer(plan_, radius, this);
    dots_->setObjectName(QStringLiteral("routeMapDot"));
    dots_->setPosition(RouteMapPosition::of(options_.x, options_.y));
    dots_->raise();

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask for a height that suits the width they give, instead of using the size
    // hint's height alone.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without onPick no tap handler is set here, and the mouse and arrow handlers below turn their
    // input away as well: the picture then only displays.
    if (options_.onPick) {
        // Enter and Space: a first dot in the middle, for those who pick with the keyboard.
        setOnTap([this] {
            if (!plan_->aspectRatio()) return;
            if (const auto placed = RouteMapPosition::afterKey(position(), Qt::Key_Space, false)) pick(*placed);
        });
    }
}

void RouteMapPositionImage::setImageUrl(const QString& url)
{
    // The same URL keeps the image already shown. A new one changes the plan only: the dot stays
    // at its position until setPosition is called.
    if (url == options_.imageUrl) return;
    options_.imageUrl = url;
    plan_->setImage(cachedImageProvider(url));
}

std::optional<RouteMapPosition> RouteMapPositionImage::position() const { return dots_->position(); }

void RouteMapPositionImage::setPosition(std::optional<double> x, std::optional<double> y)
{
    options_.x = x;
    options_.y = y;
    dots_->setPosition(RouteMapPosition::of(x, y));
}

std::optional<double> RouteMapPositionImage::aspectRatio() const { return plan_->aspectRatio(); }

// Reports a position to the owner and leaves the dot alone.
void RouteMapPositionImage::pick(RouteMapPosition position)
{
    if (!options_.onPick) return;
    // The owner may replace this picture from inside its handler: call a copy.
    const auto onPick = options_.onPick;
    onPick(position.x, position.y);
}

bool RouteMapPositionImage::eventFilter(QObject* watched, QEvent* event)
{
    // The dot layer is outside the plan, so it needs its own repaint when the plan gains content.
    // The filter is installed before dots_ is created, hence the test on it.
    if (watched == plan_ && dots_ && event->type() == QEvent::ChildAdded) dots_->update();
    return KeyTapDetector::eventFilter(watched, event);
}

void RouteMapPositionImage::keyPressEvent(QKeyEvent* event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                       event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Arrows go to the base class too while there is no handler or no known ratio; other keys do
    // so at any time, which is how Enter and Space reach the tap handler.
    if (!options_.onPick || !arrow || !plan_->aspectRatio()) {
        KeyTapDetector::keyPressEvent(event);
        return;
    }
    event->accept();
    const bool large = event->modifiers().testFlag(Qt::ShiftModifier);
    if (const auto moved = RouteMapPosition::afterKey(position(), event->key(), large)) pick(*moved);
}

void RouteMapPositionImage::mousePressEvent(QMouseEvent* event)
{
    // An ignored press travels on to the parent widget, so a display-only picture does not swallow
    // clicks.
    if (!options_.onPick || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Only the plan itself takes a position, not the box that waits for it.
    if (!plan_->aspectRatio()) return;
    // The point and the size are both in this widget's coordinates, and the dot layer paints with
    // the same size, so picking and drawing share one scale.
    pick(RouteMapPosition::pickedAt(event->position(), QSizeF(size())));
}

void RouteMapPositionImage::mouseReleaseEvent(QMouseEvent* event)
{
    // The press has picked already; a release is no tap of its own.
    event->setAccepted(static_cast<bool>(options_.onPick));
}

void RouteMapPositionImage::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    // Keeps the layer exactly as large as this widget. With another size the dot would be drawn
    // away from the point that was picked.
    dots_->setGeometry(rect());
}

}  // namespace vrex
