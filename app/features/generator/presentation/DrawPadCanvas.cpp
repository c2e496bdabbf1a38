/*
 * Records one stroke of the mouse or the first finger and paints it over the zones, with the band
 * it would give. Both inputs run through begin, extend and finish, and dragging_ ties them
 * together: moves and releases count only after a press. Points are stored as fractions of the
 * canvas, so the line keeps its place on the photo when the size changes.
 */
#include "features/generator/presentation/DrawPadCanvas.h"

#include "features/generator/presentation/DrawnLine.h"
#include "features/generator/presentation/PathPainter.h"
#include "features/generator/presentation/RouteBandPainter.h"
#include "features/generator/presentation/ZonesPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

namespace vrex {

DrawPadCanvas::DrawPadCanvas(const WallTemplate& wallTemplate, BandFor bandFor, QWidget* parent)
    : QWidget(parent), template_(wallTemplate), bandFor_(std::move(bandFor))
{
    // Qt delivers touch events to a widget only when it asks for them.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setCursor(Qt::CrossCursor);
}

void DrawPadCanvas::clear()
{
    drawn_.clear();
    dragging_ = false;
    refreshBand();
}

void DrawPadCanvas::refreshBand()
{
    // A band needs at least two points, so the first point of a new stroke also removes the old
    // band. The repaint follows in either case, as the line itself has changed.
    band_ = bandFor_ && drawn_.size() >= 2 ? bandFor_(drawn_) : nullptr;
    update();
}

void DrawPadCanvas::begin(QPointF position)
{
    dragging_ = true;
    drawn_.clear();
    drawn_.push_back(drawnFraction(position, QSizeF(size())));
    refreshBand();
}

void DrawPadCanvas::extend(QPointF position)
{
    if (!dragging_) return;
    drawn_.push_back(drawnFraction(position, QSizeF(size())));
    refreshBand();
}

void DrawPadCanvas::finish()
{
    if (!dragging_) return;
    // The flag falls before the signal, so the receiver may call clear() or start anew. The points
    // stay until then.
    dragging_ = false;
    Q_EMIT finished(drawn_);
}

void DrawPadCanvas::mousePressEvent(QMouseEvent* event)
{
    // An ignored press goes on to the parent widget.
    if (event->button() != Qt::LeftButton) return event->ignore();
    begin(event->position());
}

void DrawPadCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) extend(event->position());
}

void DrawPadCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) finish();
}

bool DrawPadCanvas::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().isEmpty()) return true;
        // The first finger draws; others are ignored.
        const QPointF position = touch->points().first().position();
        if (event->type() == QEvent::TouchBegin) {
            begin(position);
        } else if (event->type() == QEvent::TouchUpdate) {
            extend(position);
        } else {
            finish();
        }
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        // A cancelled touch ends the stroke without finished(); its points stay visible until the
        // next press or clear().
        dragging_ = false;
        return true;
    default:
        return QWidget::event(event);
    }
}

void DrawPadCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF canvas(size());
    // Painted from bottom to top: the zones, the band, then the line, which stays visible over
    // both.
    ZonesPainter(template_).paint(painter, canvas);
    if (band_) RouteBandPainter(band_, routeBandLook::blue).paint(painter, canvas);
    PathPainter(drawn_).paint(painter, canvas);
}

}  // namespace vrex
