/*
 * Turns a map of counts per grade into painted horizontal bars and reports the height they need.
 * The counts are fixed at construction, while the scale follows a watched scope. Buckets and row
 * geometry are worked out afresh from both on each size query and each paint, so no cached layout
 * has to be kept in step. The row painter takes finished geometry and colours and needs no widget.
 * When there are no rows, the size hint and the paint both switch to one line of text in a shared
 * style, which keeps the height matched to the font.
 */
#include "core/profile/widgets/GradeFrequencyChart.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

TextStyle gradeFrequencyNoVotesStyle(const AppTheme& theme) { return theme.text.bodySmall.withColor(theme.colors.textMuted); }

}  // namespace

void paintGradeFrequencyRows(QPainter& painter, const std::vector<GradeFrequencyRow>& rows, const AppColors& colours)
{
    namespace m = gradeFrequencyMetrics;
    // The painter belongs to the caller, so its font, pen, brush and render hint are put back at
    // the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const TextStyle label{.size = m::labelSize, .weight = m::labelWeight, .color = colours.textPrimary};
    const TextStyle count{.size = m::countSize, .weight = m::countWeight, .color = colours.textPrimary};
    const QFont labelFont = label.font();
    const QFont countFont = count.font();
    const QColor fill = withOpacity(brand::blue, m::fillOpacity);
    for (const GradeFrequencyRow& row : rows) {
        painter.setFont(labelFont);
        painter.setPen(label.color);
        painter.drawText(row.labelBox, Qt::AlignVCenter | Qt::AlignLeft, row.bucket.bucket);
        // Without this, the pen left from the bucket text would outline both bars.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.border);
        painter.drawRoundedRect(row.track, m::trackRadius, m::trackRadius);
        painter.setBrush(fill);
        // The horizontal radius is held to half the width: a fill 4 wide gets 2 rather than 6, and
        // from 12 wide on the full 6 applies.
        painter.drawRoundedRect(row.fill, std::min(m::trackRadius, row.fill.width() / 2), m::trackRadius);
        painter.setFont(countFont);
        painter.setPen(count.color);
        painter.drawText(row.countBox, Qt::AlignVCenter | Qt::AlignRight, QString::number(row.bucket.count));
    }
    painter.restore();
}

GradeFrequencyChart::GradeFrequencyChart(std::map<QString, int> counts, QWidget* parent)
    : QWidget(parent), counts_(std::move(counts))
{
    setObjectName(QStringLiteral("gradeFrequencyChart"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scale_ = gradeScaleScope.of(this);
    gradeScaleScope.watch(this, [this](const GradeScale& scale) {
        scale_ = scale;
        // Another scale can give a different number of buckets and so another height. The vertical
        // policy is Fixed, so the layout has to ask for the hint again; a repaint alone would draw
        // into the old height.
        updateGeometry();
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { update(); });
}

std::vector<GradeBucketCount> GradeFrequencyChart::buckets() const { return gradeFrequencyBuckets(counts_, scale_); }

std::vector<GradeFrequencyRow> GradeFrequencyChart::rows() const { return gradeFrequencyRows(buckets(), width()); }

QSize GradeFrequencyChart::sizeHint() const
{
    const std::size_t count = buckets().size();
    if (count == 0) {
        const QFontMetricsF metrics(gradeFrequencyNoVotesStyle(*themeOf(this)).font());
        return QSize(200, static_cast<int>(std::ceil(metrics.height())));
    }
    return QSize(200, static_cast<int>(std::ceil(gradeFrequencyRowsHeight(count))));
}

// Zero width lets a layout go narrower than the hinted 200, but the height is never given up.
QSize GradeFrequencyChart::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void GradeFrequencyChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::vector<GradeFrequencyRow> shown = rows();
    if (shown.empty()) {
        const TextStyle style = gradeFrequencyNoVotesStyle(*themeOf(this));
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, l10nOf(this)->gradeChartNoVotes());
        return;
    }
    paintGradeFrequencyRows(painter, shown, colorsOf(this));
}

}  // namespace vrex
