/*
 * Shows the competition map with a pin widget per pinned boulder, and paints the image, the leader
 * lines and the shadows beneath those widgets. Positions are worked out by layout_ in content
 * pixels and turned into widget pixels by layerScale. Boulders, content size and the loaded image
 * feed the layout through sync, while setZoom may start a glide whose ticks place the pins again.
 * pinned_, pinWidgets_ and the layout's positions pair up by index, so a change to one list has to
 * reach the others in the same order.
 */
#include "features/competitions/presentation/live/CompMapPinLayer.h"

#include "core/theme/SharedColors.h"
#include "features/competitions/presentation/live/CompMapLeaderPainter.h"
#include "features/competitions/presentation/live/CompMapPin.h"
#include "core/widgets/images/ImageSource.h"
#include "platform/motion/Curves.h"

#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

// The soft disc under a pin, in rings fading out over the blur; drawn once, as filling many
// antialiased translucent discs on every paint costs milliseconds.
const QImage& compMapPinShadow()
{
    // A function-local static, so the picture is made at the first paint that needs it, when the
    // application is already running.
    static const QImage shadow = [] {
        namespace p = compMapPinLook;
        // Pin radius 14 plus blur 3 gives 17, so the picture is 36 px wide: 34 for the disc and 2
        // spare for the smoothed edge.
        const double radius = compMapRules::pinSize / 2 + p::shadowBlur;
        const int side = int(std::ceil(radius * 2)) + 2;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QPointF centre(side / 2.0, side / 2.0);
        // The discs have radii 16, 15 and 14, each with alpha 25. They overlap, so the middle gets
        // three layers and the rim only one, which makes the fade.
        for (int ring = p::shadowRings; ring >= 1; --ring) {
            const double spread = p::shadowBlur * ring / p::shadowRings;
            painter.setBrush(withAlpha(shadowInk, int(255 * p::shadowOpacity / p::shadowRings)));
            painter.drawEllipse(centre, compMapRules::pinSize / 2 + spread - 1, compMapRules::pinSize / 2 + spread - 1);
        }
        return image;
    }();
    return shadow;
}

}  // namespace

CompMapPinLayer::CompMapPinLayer(std::shared_ptr<ImageSource> image, TapAction onTap, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("compMapPinLayer"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A value of 1 means at rest: the pins stand at their final places until a zoom starts a
    // glide.
    glide_.setValue(1);
    glideListener_ = glide_.addListener([this] {
        placePins();
        update();
    });
    // Once the image's size is known the spots move into its fitted frame.
    if (image_) {
        imageListener_ = image_->listen(
            [this](const QImage&) {
                sync();
                update();
            },
            [this](std::exception_ptr) { update(); });
    }
}

CompMapPinLayer::~CompMapPinLayer() = default;

void CompMapPinLayer::setBoulders(const std::vector<CompetitionBoulder>& boulders)
{
    std::vector<CompetitionBoulder> pinned = compMapPinned(boulders);
    const bool sameIds = compMapIds(pinned) == compMapIds(pinned_);
    pinned_ = std::move(pinned);
    // Without a content size there is nothing to fit the spots into; setContentSize runs the
    // layout once the size is known.
    if (!content_.isEmpty()) layout_.sync(compMapIds(pinned_), compMapSpots(pinned_, imageFrame()), contentSize());
    // With the same ids the widgets stay and only take new labels, colours and places. A rebuild
    // would delete them, and with them the keyboard focus or a press in progress.
    if (sameIds && pinWidgets_.size() == pinned_.size()) {
        for (std::size_t i = 0; i < pinned_.size(); ++i) {
            // The order counts from zero, so the boulder with order 0 carries the number 1.
            pinWidgets_[i]->setLabels(QString::number(pinned_[i].order + 1), compMapPinTooltip(pinned_[i]));
        }
        recolourPins();
        placePins();
    } else {
        rebuildPins();
    }
    update();
}

void CompMapPinLayer::setResults(ScorecardResults results)
{
    if (results == results_) return;
    results_ = std::move(results);
    recolourPins();
}

void CompMapPinLayer::setShowGrades(bool showGrades)
{
    if (showGrades == showGrades_) return;
    showGrades_ = showGrades;
    recolourPins();
}

void CompMapPinLayer::setContentSize(QSizeF size)
{
    content_ = size;
    sync();
}

void CompMapPinLayer::sync()
{
    // When the layout reports a change, a running glide is ended at its final value, so the pins
    // stand at their new places at once.
    if (layout_.sync(compMapIds(pinned_), compMapSpots(pinned_, imageFrame()), content_)) {
        glide_.stop();
        glide_.setValue(1);
    }
    placePins();
    update();
}

void CompMapPinLayer::setZoom(double scale)
{
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0)) return;
    zoom_ = scale;
    // The layout is told how far the present glide has come before the value goes back to 0;
    // swapping these steps would lose that progress.
    if (layout_.zoomTo(scale, easedGlide())) {
        glide_.setValue(0);
        glide_.forward();
    }
    placePins();
    update();
}

double CompMapPinLayer::easedGlide() const
{
    // Anything but a running glide counts as finished, whatever value the controller holds.
    return glide_.isAnimating() ? motion::curves::easeOutCubic(glide_.value()) : 1.0;
}

double CompMapPinLayer::layerScale() const
{
    const QSizeF content = contentSize();
    if (content.width() <= 0) return 1;
    // A layer 1600 px wide over content 800 wide gives 2. The test above keeps an empty content
    // from dividing by zero.
    return width() / content.width();
}

std::vector<QPointF> CompMapPinLayer::shownPositions() const
{
    return layout_.shown(easedGlide());
}

std::vector<CompMapLeader> CompMapPinLayer::leaders() const
{
    return compMapLeaders(layout_.spots(), shownPositions(), zoom_);
}

CompMapPin* CompMapPinLayer::pinOf(const QString& boulderId) const
{
    for (CompMapPin* pin : pinWidgets_) {
        if (pin->boulderId() == boulderId) return pin;
    }
    return nullptr;
}

bool CompMapPinLayer::mapShown() const
{
    return image_ && image_->isReady();
}

// The fitted image in widget pixels, for painting. imageFrame does the same fit in content pixels,
// for the spots; mixing the two would shift the pins off the map whenever layerScale is not 1.
QRectF CompMapPinLayer::imageRect() const
{
    const QSizeF image = mapShown() ? QSizeF(image_->image().size()) : QSizeF();
    return compMapImageRect(QSizeF(size()), image);
}

QRectF CompMapPinLayer::imageFrame() const
{
    const QSizeF image = mapShown() ? QSizeF(image_->image().size()) : QSizeF();
    return compMapImageRect(content_, image);
}

void CompMapPinLayer::rebuildPins()
{
    // The pins are children of this layer, and deleting them here also removes them from it before
    // their pointers are dropped.
    for (CompMapPin* pin : pinWidgets_) delete pin;
    pinWidgets_.clear();
    pinWidgets_.reserve(pinned_.size());
    for (const CompetitionBoulder& boulder : pinned_) {
        // The tap handler captures its own copy of the id, because the loop's boulder reference
        // does not outlive later changes to pinned_.
        const QString id = boulder.id;
        auto* pin = new CompMapPin(id, QString::number(boulder.order + 1), compMapPinTooltip(boulder),
                                   compMapPinColor(results_.find(id), boulder, showGrades_),
                                   [this, id] {
                                       // The boulder as it is now: the list may have changed since the pin was made.
                                       for (const CompetitionBoulder& b : pinned_) {
                                           if (b.id == id) {
                                               if (onTap_) onTap_(b);
                                               return;
                                           }
                                       }
                                   },
                                   this);
        pin->show();
        pinWidgets_.push_back(pin);
    }
    placePins();
}

void CompMapPinLayer::recolourPins()
{
    // Bounded by both lists, so a call made while their lengths differ stays within each of them.
    for (std::size_t i = 0; i < pinWidgets_.size() && i < pinned_.size(); ++i) {
        pinWidgets_[i]->setColour(compMapPinColor(results_.find(pinned_[i].id), pinned_[i], showGrades_));
    }
}

void CompMapPinLayer::placePins()
{
    const std::vector<QPointF> shown = shownPositions();
    const double k = layerScale();
    for (std::size_t i = 0; i < pinWidgets_.size(); ++i) {
        // A pin shows only once a place exists for its index.
        pinWidgets_[i]->setVisible(i < shown.size());
        // Only the position is scaled, not the pin: a place at x = 50 with a scale of 2 puts the
        // centre at 100, while the pin keeps its size.
        if (i < shown.size()) pinWidgets_[i]->centreOn(shown[i] * k);
    }
}

void CompMapPinLayer::paintEvent(QPaintEvent*)
{
    namespace p = compMapPinLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (image_ && image_->isReady()) {
        const QPixmap pixmap = image_->pixmap();
        painter.drawPixmap(imageRect(), pixmap, QRectF(pixmap.rect()));
    } else {
        painter.fillRect(rect(), compMapLayerLook::emptyMap);
    }
    const QSizeF content = contentSize();
    if (content.isEmpty()) return;
    const double k = layerScale();
    const std::vector<QPointF> shown = shownPositions();
    painter.save();
    // From here to the restore one painter unit is one content pixel, as the leader painter
    // expects. The shadows below use widget pixels and must come after the restore.
    painter.scale(k, k);
    CompMapLeaderPainter(layout_.spots(), shown, zoom_).paint(painter);
    painter.restore();
    // The pins' soft shadows, under the pins' own widgets: one picture made once, copied per pin.
    const QImage& shadow = compMapPinShadow();
    const QPointF half(shadow.width() / 2.0, shadow.height() / 2.0);
    for (std::size_t i = 0; i < shown.size() && i < pinWidgets_.size(); ++i) {
        if (!pinWidgets_[i]->isVisible()) continue;
        // Follows the widget's rounded centre rather than the exact place, so shadow and pin stay
        // aligned. With a 36 px picture and a centre at (100, 100) it is drawn at (82, 83.5).
        painter.drawImage(pinWidgets_[i]->centre() + QPointF(0, p::shadowOffsetY) - half, shadow);
    }
}

void CompMapPinLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layer's width sets layerScale, so the same content positions fall on other widget pixels
    // after a resize; the layout itself need not run again.
    placePins();
}

}  // namespace vrex
