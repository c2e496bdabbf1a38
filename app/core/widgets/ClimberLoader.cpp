/*
 * Draws a climbing figure from a repeating animation. Each tick of loop_ asks for a repaint, and
 * paintEvent turns the loop's value into a pose and draws it in one ink colour, from the wall up
 * to the head. Showing the widget starts the loop and hiding it stops it.
 */
#include "core/widgets/ClimberLoader.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/ClimberPose.h"
#include "platform/scopes/ReducedMotion.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

std::chrono::milliseconds loopPeriod()
{
    return scopes::ReducedMotion::enabled() ? ClimberLoader::reducedPeriod : ClimberLoader::period;
}

// The curve starts and ends at the joints; the control point only pulls its middle sideways.
void drawLimb(QPainter& painter, QPointF from, QPointF to, double bend)
{
    QPainterPath limb(from);
    limb.quadTo(limbControlPoint(from, to, bend), to);
    painter.drawPath(limb);
}

}  // namespace

ClimberLoader::ClimberLoader(int size, std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent), colour_(colour), loop_(loopPeriod())
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Loading"));
    loopListener_ = loop_.addListener([this] { update(); });
    motionSetting_ = scopes::ReducedMotion::changes().listen([this](const bool&) { loop_.setPeriod(loopPeriod()); });
    // A given colour does not depend on the theme, so only the default one needs watching.
    if (!colour_) watchTheme(this, [this](const AppTheme&) { update(); });
}

QColor ClimberLoader::colour() const
{
    return colour_ ? *colour_ : themeOf(this)->scheme.primary;
}

void ClimberLoader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loop_.setPeriod(loopPeriod());
    // A loop already running is left alone, so the figure does not jump back to its start.
    if (!loop_.isAnimating()) loop_.start();
}

void ClimberLoader::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    loop_.stop();
}

void ClimberLoader::paintEvent(QPaintEvent*)
{
    const ClimberPose pose = climberPoseAt(loop_.value());
    const QColor ink = colour();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pose is in units of a 100 by 100 square; at the default size of 56 one unit is 0.56
    // pixels. Pen widths scale along.
    painter.scale(width() / 100.0, width() / 100.0);

    // The ink's own alpha is multiplied in, so a half-transparent ink gives the wall 0.28 * 0.5 =
    // 0.14.
    QPen wall(withOpacity(ink, 0.28 * ink.alphaF()), 3);
    wall.setCapStyle(Qt::RoundCap);
    painter.setPen(wall);
    painter.drawLine(QPointF(ClimberPose::wallX, ClimberPose::wallTop),
                     QPointF(ClimberPose::wallX, ClimberPose::wallBottom));

    painter.setPen(Qt::NoPen);
    for (const ClimberPose::Hold& hold : pose.holds) {
        painter.setBrush(withOpacity(ink, hold.opacity * ink.alphaF()));
        painter.drawEllipse(QPointF(ClimberPose::wallX, hold.y), ClimberPose::holdRadius, ClimberPose::holdRadius);
    }

    QPen limbs(ink, 5.5);
    limbs.setCapStyle(Qt::RoundCap);
    limbs.setJoinStyle(Qt::RoundJoin);
    painter.setPen(limbs);
    painter.setBrush(Qt::NoBrush);
    drawLimb(painter, pose.shoulder, pose.firstHand, ClimberPose::armBend);
    drawLimb(painter, pose.shoulder, pose.secondHand, ClimberPose::armBend);
    drawLimb(painter, pose.hip, pose.secondFoot, ClimberPose::legBend);
    drawLimb(painter, pose.hip, pose.firstFoot, ClimberPose::legBend);
    limbs.setWidthF(8);
    // The painter holds its own copy of the pen, so the new width counts only once the pen is set
    // again.
    painter.setPen(limbs);
    painter.drawLine(pose.hip, pose.shoulder);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(pose.head, ClimberPose::headRadius, ClimberPose::headRadius);
}

}  // namespace vrex
