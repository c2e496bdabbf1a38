/*
 * Paints an icon in one colour, worked out anew at each paint. Theme changes and the setters
 * therefore only store their value, if any, and call update(). The paint itself goes through
 * paintIcon, which does the tinting.
 */
#include "core/widgets/IconView.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QPainter>
#include <QtMath>

namespace vrex {

IconView::IconView(QIcon icon, int size, ColourOf colour, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), colourOf_(std::move(colour))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void IconView::setIcon(QIcon icon)
{
    icon_ = std::move(icon);
    update();
}

void IconView::setColourOf(ColourOf colour)
{
    colourOf_ = std::move(colour);
    update();
}

void IconView::setAngle(double radians)
{
    angle_ = radians;
    update();
}

QColor IconView::colour() const
{
    const auto theme = themeOf(this);
    return colourOf_ ? colourOf_(*theme) : theme->colors.textPrimary;
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (angle_ != 0) {
        // Rotation turns about the painter's origin, so the origin moves to the centre and back;
        // otherwise the icon would swing round its top left corner.
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(qRadiansToDegrees(angle_));
        painter.translate(-centre);
    }
    paintIcon(painter, QRectF(rect()), icon_, colour());
}

}  // namespace vrex
