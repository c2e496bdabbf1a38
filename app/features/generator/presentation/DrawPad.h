#pragma once

#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/DrawPadCanvas.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace vrex {

class ActionButton;
class DrawPadHelp;

namespace drawPadLook {
// The photo keeps this far from the drawing area's edges, with rounded corners.
inline constexpr double photoMargin = 8;
inline constexpr double photoRadius = 12;
inline constexpr int sideMargin = 12;
inline constexpr int gap = 8;
}  // namespace drawPadLook

// Where the setter draws the line a route should follow: a help text, the template's photo with
// its start and top zones and the band the line would give, and a Cancel button. A finished line
// that starts in the start zone and ends in the top zone is taken (accepted, in wall metres);
// another is refused and cleared for a new try (rejected). Cancel and Escape leave (cancelled).
class DrawPad : public QWidget {
    Q_OBJECT
public:
    using BandFor = DrawPadCanvas::BandFor;

    DrawPad(WallGeometry geometry, BandFor bandFor, QWidget* parent = nullptr);

    const WallGeometry& geometry() const { return geometry_; }
    // The line being drawn, in fractions of the photo.
    const QList<QPointF>& drawn() const { return canvas_->drawn(); }
    RouteBandPtr band() const { return canvas_->band(); }
    // The band follows other settings: asked for again.
    void refreshBand() { canvas_->refreshBand(); }
    // Where the photo lies in the pad.
    QRectF photoRect() const;
    DrawPadCanvas* canvas() const { return canvas_; }
    ActionButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    void accepted(QList<QPointF> meters);
    void rejected();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void finish(const QList<QPointF>& points);

    WallGeometry geometry_;
    DrawPadHelp* help_ = nullptr;
    QWidget* area_ = nullptr;
    QWidget* photo_ = nullptr;
    DrawPadCanvas* canvas_ = nullptr;
    ActionButton* cancel_ = nullptr;
};

}  // namespace vrex
