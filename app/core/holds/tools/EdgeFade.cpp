/*
 * Scrolls one content widget sideways and fades an end of the viewport while more content is
 * hidden there. Scrolling, range changes, resizes and layout requests lead to refreshFades(),
 * which turns the scroll bar's position into two flags and hands them, with the fade's share of
 * the width, to a graphics effect on the viewport. The effect masks the viewport's pixels with a
 * gradient.
 */
#include "core/holds/tools/EdgeFade.h"

#include "core/widgets/FittedScrollArea.h"
#include "platform/scopes/PostFrame.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace vrex {

// Masks what the viewport draws with a horizontal gradient: opaque in the middle, transparent at
// the faded ends.
class EdgeFadeEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setFades(bool start, bool end, double fraction)
    {
        // Runs on every scroll step, so unchanged values must not cause another repaint.
        if (start == start_ && end == end_ && fraction == fraction_) return;
        start_ = start;
        end_ = end;
        fraction_ = fraction;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        // With no end faded the source is drawn directly, without the detour through a pixmap and
        // an image.
        if (!start_ && !end_) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull()) return;
        QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A painter on an image with a pixel ratio works in logical units, so the gradient needs
        // the logical size: 600 image pixels at a ratio of 2 make 300.
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        {
            QPainter mask(&image);
            // Keeps the image's colours and multiplies its alpha by the gradient's, so only the
            // alpha of the colour stops matters.
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient gradient(0, 0, size.width(), 0);
            gradient.setColorAt(0, start_ ? QColor(0, 0, 0, 0) : QColor(Qt::black));
            // The fraction has to stay below 0.5 or the two middle stops would swap places;
            // fadeFraction() holds it to 0.4 at most.
            gradient.setColorAt(fraction_, Qt::black);
            gradient.setColorAt(1 - fraction_, Qt::black);
            gradient.setColorAt(1, end_ ? QColor(0, 0, 0, 0) : QColor(Qt::black));
            mask.fillRect(QRectF(QPointF(0, 0), size), gradient);
        }
        painter->drawImage(offset, image);
    }

private:
    bool start_ = false;
    bool end_ = false;
    double fraction_ = 0;
};

EdgeFade::EdgeFade(QWidget* content, QWidget* parent)
    : PlainScrollArea({.vertical = Qt::ScrollBarAlwaysOff, .horizontal = Qt::ScrollBarAlwaysOff}, parent),
      content_(content)
{
    setObjectName(QStringLiteral("EdgeFade"));
    // The content keeps its natural width; the scroller shows what fits.
    content->setSizePolicy(QSizePolicy::Fixed, content->sizePolicy().verticalPolicy());
    // QScrollArea::setWidget() turns the background fill on, so the content's own setting is
    // remembered first and put back afterwards.
    const bool filled = content->autoFillBackground();
    setWidget(content);
    // What lies under the content shows through unless it fills itself.
    content->setAutoFillBackground(filled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    content->installEventFilter(this);
    effect_ = new EdgeFadeEffect(this);
    // The viewport takes ownership of the effect; effect_ stays a plain pointer for
    // refreshFades().
    viewport()->setGraphicsEffect(effect_);

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { refreshFades(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { refreshFades(); });
    QPointer<EdgeFade> self = this;
    scopes::afterNextFrame(this, [self] {
        if (self) self->refreshFades();
    });
}

double EdgeFade::fadeFraction() const
{
    namespace m = edgeFadeMetrics;
    const double width = viewport()->width();
    if (width <= 0) return 0;
    // A viewport 220 px wide gives 22 / 220 = 0.1. At 40 px the result would be 0.55 and is held
    // at 0.4, so each fade is 16 px wide.
    return std::clamp(m::fadeWidth / width, 0.0, m::maxFraction);
}

void EdgeFade::refreshFades()
{
    namespace m = edgeFadeMetrics;
    const QScrollBar* bar = horizontalScrollBar();
    const double offset = bar->value() - bar->minimum();
    const double extent = bar->maximum() - bar->minimum();
    // With an extent of 300, offset 0 fades only the end, 150 fades both and 300 fades only the
    // start. When all the content fits, the extent is 0 and neither test holds.
    const bool start = offset > m::endSlack;
    const bool end = offset < extent - m::endSlack;
    // Comes before the early return because a resize can change the fraction while both flags stay
    // the same.
    effect_->setFades(start, end, fadeFraction());
    if (start == fadeStart_ && end == fadeEnd_) return;
    fadeStart_ = start;
    fadeEnd_ = end;
    viewport()->update();
}

bool EdgeFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // The content's new size is read once the frame it is laid out in is done.
        QPointer<EdgeFade> self = this;
        scopes::afterNextFrame(this, [self] {
            if (self) self->refreshFades();
        });
        // The strip's size hints come from the content, so the parent layout has to ask for them
        // again.
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
    }
    return PlainScrollArea::eventFilter(watched, event);
}

void EdgeFade::resizeEvent(QResizeEvent* event)
{
    PlainScrollArea::resizeEvent(event);
    refreshFades();
}

void EdgeFade::wheelEvent(QWheelEvent* event)
{
    // A plain wheel scrolls the strip sideways.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    if (step == 0) {
        event->ignore();
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    const int before = bar->value();
    // One usual wheel notch of 120 scrolls by 60, and the bar keeps the value within its range.
    bar->setValue(before - step / 2);
    // At an end nothing moves, so the event is left for a parent, such as a page that scrolls
    // itself.
    if (bar->value() == before) event->ignore();
    else event->accept();
}

QSize EdgeFade::sizeHint() const
{
    // A content of fixed size without a layout of its own has no size hint: its size counts.
    return content_ ? content_->sizeHint().expandedTo(content_->minimumSize()) : QSize();
}

QSize EdgeFade::minimumSizeHint() const
{
    // The width may shrink to nothing since the content scrolls; the height is kept so the strip
    // is not cut off.
    return {0, sizeHint().height()};
}

}  // namespace vrex
