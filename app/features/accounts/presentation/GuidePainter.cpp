/*
 * Draws the welcome guide's pictures and icons as vectors, with no image files. GuideArtPanel
 * paints a tinted rounded box and passes its painter on to GuidePainter, which picks one paint
 * function by the GuideArt value. Those functions place shapes at fractions of the box's width and
 * height but keep dot radii and pen widths fixed, so a wide box spreads a picture out without
 * distorting its dots. They leave pen and brush changed, which the save and restore in
 * GuidePainter::paint undoes. Icons go another way: guideIcon wraps an engine in a QIcon, and the
 * engine scales a path from a 24 by 24 grid to the requested rect.
 */
#include "features/accounts/presentation/GuidePainter.h"

#include "core/theme/AppColors.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <numbers>

namespace vrex {

namespace {

namespace guidePaint {
constexpr double stroke = 3;
constexpr double arcStroke = 9;
constexpr double faintOpacity = 0.16;
constexpr double pathOpacity = 0.45;
constexpr double handOpacity = 0.8;
constexpr double linkOpacity = 0.5;
}  // namespace guidePaint

QColor guideAccent() { return brand::blue; }
QColor guideGreen() { return guideArtColours::green; }
QColor guideAmber() { return guideArtColours::amber; }

QPen guideStroke(const QColor& colour, double width = guidePaint::stroke)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Leaves the painter without a pen and with the dot's colour as its brush; paintFriendsArt relies
// on that for the shape it draws next.
void guideDot(QPainter& painter, QPointF centre, double radius, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

void paintWallsArt(QPainter& painter, double w, double h)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(guideAccent(), guidePaint::faintOpacity));
    // The walls cover 0.12 to 0.46 and 0.54 to 0.88 of the width, which leaves equal margins
    // outside and a gap of 0.08 in the middle. The hold positions below are fractions of the whole
    // box, not of a wall, so moving a wall means moving its four holds too.
    for (const double left : {0.12, 0.54}) painter.drawRoundedRect(QRectF(left * w, 0.22 * h, 0.34 * w, 0.66 * h), 12, 12);
    constexpr std::array<QPointF, 8> holds{QPointF(0.2, 0.4),  QPointF(0.32, 0.55), QPointF(0.25, 0.75),
                                           QPointF(0.38, 0.35), QPointF(0.62, 0.5),  QPointF(0.78, 0.4),
                                           QPointF(0.7, 0.72),  QPointF(0.82, 0.65)};
    for (const QPointF& hold : holds) guideDot(painter, QPointF(hold.x() * w, hold.y() * h), 5.5, guideAccent());
    guideDot(painter, QPointF(0.5 * w, 0.12 * h), 7, guideAmber());
}

void paintRoutesArt(QPainter& painter, double w, double h)
{
    constexpr std::array<QPointF, 6> faint{QPointF(0.1, 0.4), QPointF(0.3, 0.3),  QPointF(0.45, 0.82),
                                           QPointF(0.7, 0.7), QPointF(0.88, 0.5), QPointF(0.55, 0.15)};
    for (const QPointF& hold : faint)
        guideDot(painter, QPointF(hold.x() * w, hold.y() * h), 5, withOpacity(guideAccent(), guidePaint::faintOpacity));
    constexpr std::array<QPointF, 5> path{QPointF(0.2, 0.8), QPointF(0.36, 0.6), QPointF(0.5, 0.5), QPointF(0.62, 0.32),
                                          QPointF(0.78, 0.2)};
    // The line is drawn before the dots so that they cover its ends and corners.
    QPainterPath line;
    line.moveTo(path[0].x() * w, path[0].y() * h);
    for (std::size_t i = 1; i < path.size(); ++i) line.lineTo(path[i].x() * w, path[i].y() * h);
    painter.setPen(guideStroke(withOpacity(guideAccent(), guidePaint::pathOpacity)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const QPointF centre(path[i].x() * w, path[i].y() * h);
        // The ends are told by index, not by position: a point added in the middle of the array
        // becomes a blue dot, one added at the end becomes the amber top.
        if (i == 0) guideDot(painter, centre, 9, guideGreen());
        else if (i + 1 == path.size()) guideDot(painter, centre, 9, guideAmber());
        else guideDot(painter, centre, 7, guideAccent());
    }
}

void paintTrainingArt(QPainter& painter, double w, double h)
{
    const QPointF centre(w / 2, h / 2);
    // The radius comes from the height alone, so the ring stays a circle at any width: a box 92
    // high gives 33.12.
    const double r = 0.36 * h;
    const QRectF ring(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    const std::array<QColor, 3> colours{guideGreen(), guideAccent(), guideAmber()};
    constexpr double third = 2 * std::numbers::pi / 3;
    // Angles run clockwise from the right in the picture's terms; Qt's run counter-clockwise.
    for (int i = 0; i < 3; ++i) {
        // The first arc begins at the top, and 0.12 radians are cut from both ends of each third.
        // The first start is therefore about -83 degrees and the sweep about 106 degrees, and
        // neighbouring arcs end 0.24 radians apart before their round caps reach into that gap.
        const double start = i * third - std::numbers::pi / 2 + 0.12;
        const double sweep = third - 0.24;
        QPainterPath arc;
        // Without this move the path would start at the origin, and arcTo would join that point to
        // the arc with a straight line.
        arc.arcMoveTo(ring, -start * 180 / std::numbers::pi);
        arc.arcTo(ring, -start * 180 / std::numbers::pi, -sweep * 180 / std::numbers::pi);
        painter.setPen(guideStroke(colours[static_cast<std::size_t>(i)], guidePaint::arcStroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arc);
    }
    painter.setPen(guideStroke(withOpacity(guideAccent(), guidePaint::handOpacity)));
    // Two clock hands: the long one points straight up, the short one right and slightly down,
    // since y grows downwards.
    painter.drawLine(centre, centre + QPointF(0, -0.62 * r));
    painter.drawLine(centre, centre + QPointF(0.4 * r, 0.1 * r));
}

void paintFriendsArt(QPainter& painter, double w, double h)
{
    painter.setPen(guideStroke(withOpacity(guideAccent(), guidePaint::linkOpacity)));
    painter.drawLine(QPointF(0.38 * w, 0.5 * h), QPointF(0.62 * w, 0.5 * h));
    const std::array<std::pair<double, QColor>, 2> figures{std::pair{0.3, guideAccent()}, std::pair{0.7, guideGreen()}};
    for (const auto& [x, colour] : figures) {
        guideDot(painter, QPointF(x * w, 0.38 * h), 13, colour);
        // The body is filled with the brush guideDot has just set for the head. It is 44 high
        // around 0.78 of the height, so in a box of 92 it runs from about 49.8 to 93.8 and its
        // foot passes the lower edge.
        painter.drawRoundedRect(QRectF(x * w - 15, 0.78 * h - 22, 30, 44), 16, 16);
    }
    guideDot(painter, QPointF(0.5 * w, 0.5 * h), 6, guideAmber());
}

// --- icons ---

QPainterPath guideIconStroke(GuideIcon icon)
{
    // Coordinates are on the 24 grid. A value that matches no case gives an empty path, which
    // draws nothing.
    QPainterPath p;
    switch (icon) {
    case GuideIcon::route:
        // From the start point down left, across and up to the end point at the top right.
        p.addEllipse(QPointF(6, 19), 2.5, 2.5);
        p.addEllipse(QPointF(18, 5), 2.5, 2.5);
        // The line starts and ends on the circles' rims, not at their centres: 6 + 2.5 = 8.5 here
        // and 18 - 2.5 = 15.5 at the end.
        p.moveTo(8.5, 19);
        p.lineTo(15, 19);
        p.cubicTo(18.5, 19, 18.5, 12, 15, 12);
        p.lineTo(9, 12);
        p.cubicTo(5.5, 12, 5.5, 5, 9, 5);
        p.lineTo(15.5, 5);
        break;
    case GuideIcon::group:
        p.addEllipse(QPointF(9, 8), 3.2, 3.2);
        p.moveTo(2.5, 19.5);
        p.cubicTo(2.5, 15.5, 5.5, 14, 9, 14);
        p.cubicTo(12.5, 14, 15.5, 15.5, 15.5, 19.5);
        p.closeSubpath();
        // The second person is left as open lines, just the parts that show beside the first, so
        // nothing has to be erased where the two overlap.
        p.moveTo(15.2, 5.2);
        p.cubicTo(17.8, 4.8, 19.4, 6.6, 19.2, 8.4);
        p.cubicTo(19, 10.2, 17.6, 11.2, 16, 11.1);
        p.moveTo(17.5, 14.3);
        p.cubicTo(20, 14.8, 21.5, 16.5, 21.5, 19.5);
        p.lineTo(18.5, 19.5);
        break;
    case GuideIcon::arrowForward:
        p.moveTo(4, 12);
        p.lineTo(19.5, 12);
        // The head is one continuous line, so its tip gets the pen's round join; the shaft stops
        // half a unit before it.
        p.moveTo(13, 5);
        p.lineTo(20, 12);
        p.lineTo(13, 19);
        break;
    }
    return p;
}

// Draws one GuideIcon at whatever size is asked for. Mode and state are ignored and the stroke is
// black, so a disabled or selected look has to come from the code that tints the result.
class GuideIconEngine final : public QIconEngine {
public:
    explicit GuideIconEngine(GuideIcon icon) : icon_(icon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The shorter side sets the scale and the icon is centred along the longer one: a rect of
        // 48 by 32 gives 32 / 24 = 1.33 and an offset of 8 from the left. The pen is scaled as
        // well, so its width of 2 keeps its proportion to the icon.
        const double scale = std::min(rect.width(), rect.height()) / 24.0;
        painter->translate(rect.x() + (rect.width() - 24 * scale) / 2, rect.y() + (rect.height() - 24 * scale) / 2);
        painter->scale(scale, scale);
        painter->setPen(guideStroke(Qt::black, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(guideIconStroke(icon_));
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        // A new pixmap's content is undefined, so it must be cleared before the strokes go on.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }
    QIconEngine* clone() const override { return new GuideIconEngine(icon_); }

private:
    GuideIcon icon_;
};

}  // namespace

QString guideArtText(GuideArt art)
{
    switch (art) {
    case GuideArt::walls: return QStringLiteral("GuideArt.walls");
    case GuideArt::routes: return QStringLiteral("GuideArt.routes");
    case GuideArt::training: return QStringLiteral("GuideArt.training");
    case GuideArt::friends: return QStringLiteral("GuideArt.friends");
    }
    // Reached for a value outside the enum; the result is a null string.
    return QString();
}

// The picture runs from the painter's current origin to the given size, so a caller that wants it
// elsewhere translates first.
void GuidePainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    switch (art_) {
    case GuideArt::walls: paintWallsArt(painter, w, h); break;
    case GuideArt::routes: paintRoutesArt(painter, w, h); break;
    case GuideArt::training: paintTrainingArt(painter, w, h); break;
    case GuideArt::friends: paintFriendsArt(painter, w, h); break;
    }
    painter.restore();
}

GuideArtPanel::GuideArtPanel(GuideArt art, QWidget* parent) : QWidget(parent), painter_(art)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(guideArtPanelMetrics::height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GuideArtPanel::setArt(GuideArt art)
{
    const GuidePainter next(art);
    if (!next.shouldRepaint(painter_)) return;
    painter_ = next;
    update();
}

// The tint goes down first because the picture is drawn straight over it, across the panel's full
// size.
void GuideArtPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::blue, guideArtPanelMetrics::tint));
    painter.drawRoundedRect(QRectF(rect()), guideArtPanelMetrics::radius, guideArtPanelMetrics::radius);
    painter_.paint(painter, QSizeF(size()));
}

QIcon guideIcon(GuideIcon icon)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new GuideIconEngine(icon));
}

}  // namespace vrex
