/*
 * Pairs a small painted dot with a text label, so that a colour can be explained in words. The dot
 * is a child widget that takes its colour once, at construction, while the label starts empty and
 * is filled through setText. The label gets the row's free width, and the dot stays at the top
 * beside the first line when the text wraps.
 */
#include "features/generator/presentation/editor/panels/TemplateLegend.h"

#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace templateLegendMetrics {
inline constexpr int dot = 14;
// Lowers the dot to the middle of the text's first line.
inline constexpr int dotTop = 2;
inline constexpr double border = 2.5;
inline constexpr int gap = 5;
inline constexpr double textSize = 13;
}  // namespace templateLegendMetrics

namespace {

class TemplateLegendDot : public QWidget {
public:
    explicit TemplateLegendDot(QColor colour) : colour_(colour)
    {
        // Taller than the dot by dotTop: 14 wide and 16 high, with the circle painted from y = 2
        // down.
        setFixedSize(templateLegendMetrics::dot, templateLegendMetrics::dot + templateLegendMetrics::dotTop);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = templateLegendMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(withOpacity(colour_, 0.3));
        painter.setPen(QPen(colour_, m::border));
        // The pen is centred on the outline, so the circle shrinks by half the border, 1.25 on
        // each side, to a path 11.5 across. The stroke then ends at the 14 px square instead of
        // being cut off at the widget's edge.
        const double inset = m::border / 2;
        const QRectF circle(0, m::dotTop, m::dot, m::dot);
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }

private:
    QColor colour_;
};

}  // namespace

TemplateLegend::TemplateLegend(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    namespace m = templateLegendMetrics;
    setObjectName(QStringLiteral("templateLegend"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::gap);
    row->addWidget(new TemplateLegendDot(colour), 0, Qt::AlignTop);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.size = m::textSize;
        style.color = t.colors.textPrimary;
        return style;
    });
    row->addWidget(text_, 1);
}

void TemplateLegend::setText(const QString& text) { text_->setText(text); }

}  // namespace vrex
