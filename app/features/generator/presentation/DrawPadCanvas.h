#pragma once

#include "features/generator/presentation/RouteBand.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <functional>

namespace vrex {

class WallTemplate;

// The drawing surface laid over the pad's photo: the template's zones, the live band and the line
// being drawn, and the pointer that draws it. A press (left button, or a touch) starts a new line,
// moves extend it, the release finishes it. Points are fractions of this surface, so they leave
// 0..1 where the pointer leaves the photo.
class DrawPadCanvas : public QWidget {
    Q_OBJECT
public:
    // The band around the drawn points, or none.
    using BandFor = std::function<RouteBandPtr(const QList<QPointF>& drawnFractions)>;

    DrawPadCanvas(const WallTemplate& wallTemplate, BandFor bandFor, QWidget* parent = nullptr);

    const QList<QPointF>& drawn() const { return drawn_; }
    const RouteBandPtr& band() const { return band_; }
    // Forgets the line (after it was taken or refused).
    void clear();
    // Asks for the band again (the corridor settings changed).
    void refreshBand();

Q_SIGNALS:
    // A drag ended; the points as drawn.
    void finished(QList<QPointF> points);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void begin(QPointF position);
    void extend(QPointF position);
    void finish();

    const WallTemplate& template_;
    BandFor bandFor_;
    QList<QPointF> drawn_;
    RouteBandPtr band_;
    bool dragging_ = false;
};

}  // namespace vrex
