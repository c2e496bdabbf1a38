/*
 * Paints a route's grade as white text on a rounded blue pill. The grade is kept as given and the
 * label is derived from it in the scale that applies to this widget, so a new grade and a change
 * of scale both pass through relabel(). The size hint and the painting measure that label with the
 * same font, so the pill fits what is drawn.
 */
#include "features/routes/presentation/detail/RouteGradePill.h"

#include "core/constants/GradeScales.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

RouteGradePill::RouteGradePill(QString grade, QWidget* parent) : QWidget(parent), grade_(std::move(grade))
{
    setObjectName(QStringLiteral("routeGradePill"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gradeScaleScope.watch(this, [this](const GradeScale&) { relabel(); });
    relabel();
}

void RouteGradePill::setGrade(QString grade)
{
    if (grade == grade_) return;
    grade_ = std::move(grade);
    relabel();
}

bool RouteGradePill::showsPencil() const { return GradeScales::isUnknown(grade_); }

void RouteGradePill::relabel()
{
    label_ = GradeFormat::label(grade_, gradeScaleScope.of(this));
    setAccessibleName(label_);
    // The wanted width depends on the label, so the layout has to ask again; a repaint alone would
    // draw the new text in the old width.
    updateGeometry();
    update();
}

QFont RouteGradePill::labelFont() const
{
    namespace m = routeGradePillMetrics;
    return TextStyle{.size = m::textSize, .weight = m::textWeight}.font();
}

QSize RouteGradePill::sizeHint() const
{
    namespace m = routeGradePillMetrics;
    double width = 2.0 * m::paddingH + QFontMetricsF(labelFont()).horizontalAdvance(label_);
    // Must match the pencil's place in paintEvent: a label 20 wide gives 2 * 12 + 20 = 44, and 44
    // + 5 + 14 = 63 with the pencil.
    if (showsPencil()) width += m::pencilGap + m::pencilSize;
    return QSize(static_cast<int>(std::ceil(width)), m::height);
}

void RouteGradePill::paintEvent(QPaintEvent*)
{
    namespace m = routeGradePillMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), m::radius, m::radius);
    painter.fillPath(pill, brand::blue);
    painter.setFont(labelFont());
    painter.setPen(brand::white);
    const double textWidth = QFontMetricsF(labelFont()).horizontalAdvance(label_);
    painter.drawText(QRectF(m::paddingH, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    if (showsPencil()) {
        const double x = m::paddingH + textWidth + m::pencilGap;
        paintGlyph(painter, QRectF(x, (height() - m::pencilSize) / 2.0, m::pencilSize, m::pencilSize), Glyph::edit, brand::white);
    }
}

}  // namespace vrex
