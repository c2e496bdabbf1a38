/*
 * Shows the number of sends per level as bars inside a titled card. UserDifficultyBarChart
 * assembles the card and hands the counts to DifficultyBars, which gets its rectangles from
 * difficultyBarsGeometry and draws them with paintDifficultyBars. The scale toggle and the bars
 * are not connected here: the bars follow gradeScaleScope and the theme on their own and repaint
 * on a change.
 */
#include "core/profile/widgets/DifficultyBarChart.h"

#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "core/profile/ProfileStats.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

TextStyle difficultyLabelStyle(const AppColors& colours, bool strong)
{
    namespace m = difficultyChartMetrics;
    return TextStyle{.size = m::labelSize,
                     .weight = strong ? m::labelStrongWeight : m::labelWeight,
                     .color = strong ? colours.textSecondary : colours.textMuted};
}

TextStyle difficultyCountStyle(const AppColors& colours)
{
    namespace m = difficultyChartMetrics;
    return TextStyle{.size = m::countSize, .weight = m::countWeight, .color = colours.accent};
}

}  // namespace

double difficultyLabelHeight()
{
    // Measured with the strong weight. Colour does not affect font metrics, so the light palette
    // serves for both themes.
    return QFontMetricsF(difficultyLabelStyle(lightColors(), true).font()).height();
}

void paintDifficultyBars(QPainter& painter, const std::vector<DifficultyColumn>& columns, GradeScale scale,
                         const AppColors& colours)
{
    namespace m = difficultyChartMetrics;
    // Paired with restore() below, so the caller's pen, brush, font and render hints come back
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const TextStyle countStyle = difficultyCountStyle(colours);
    const QFont countFont = countStyle.font();
    for (const DifficultyColumn& column : columns) {
        // Reset for each column, because the text of the previous one left a pen that would
        // outline this bar.
        painter.setPen(Qt::NoPen);
        painter.setBrush(column.count > 0 ? brand::blue : withOpacity(colours.border, m::emptyBarOpacity));
        painter.drawRoundedRect(column.bar, m::barRadius, m::barRadius);
        if (column.count > 0) {
            painter.setFont(countFont);
            painter.setPen(countStyle.color);
            painter.drawText(column.countBox, Qt::AlignCenter, QString::number(column.count));
        }
        // The same test that colours the bar makes the label strong, so a level with no sends is
        // muted in both.
        const TextStyle style = difficultyLabelStyle(colours, column.count > 0);
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(column.labelBox, Qt::AlignHCenter | Qt::AlignTop, GradeFormat::levelShort(column.level, scale));
    }
    painter.restore();
}

DifficultyBars::DifficultyBars(std::map<int, int> levels, QWidget* parent) : QWidget(parent), levels_(std::move(levels))
{
    setObjectName(QStringLiteral("difficultyBars"));
    setFixedHeight(static_cast<int>(difficultyBarMetrics::areaHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read once for the first paint; the watcher then replaces the copy. A repaint is enough,
    // because the column geometry does not depend on the scale, only the label texts do.
    scale_ = gradeScaleScope.of(this);
    gradeScaleScope.watch(this, [this](const GradeScale& scale) {
        scale_ = scale;
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// The map is ordered, so its last key is the highest level: keys 2 and 5 give 6 columns, levels 0
// to 5. A highest key below 0 gives none.
int DifficultyBars::columnCount() const { return levels_.empty() ? 0 : std::max(0, levels_.rbegin()->first + 1); }

QString DifficultyBars::label(int level) const { return GradeFormat::levelShort(level, scale_); }

std::vector<DifficultyColumn> DifficultyBars::columns() const
{
    // Worked out afresh on each call, so the rectangles fit the widget's present size without a
    // cache to invalidate on resize.
    return difficultyBarsGeometry(levels_, QSizeF(size()), difficultyLabelHeight());
}

QRectF DifficultyBars::barRect(int level) const
{
    const std::vector<DifficultyColumn> all = columns();
    // Columns are looked up by position, which relies on the column for level n being at index n.
    // Levels outside the chart give a null rectangle.
    if (level < 0 || level >= static_cast<int>(all.size())) return {};
    return all[static_cast<std::size_t>(level)].bar;
}

// Asks for 16 px per column, so 6 columns want 96. The minimum width below is 0, which lets a
// layout squeeze the chart further.
QSize DifficultyBars::sizeHint() const { return QSize(columnCount() * 16, height()); }
QSize DifficultyBars::minimumSizeHint() const { return QSize(0, height()); }

void DifficultyBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDifficultyBars(painter, columns(), scale_, colorsOf(this));
}

UserDifficultyBarChart::UserDifficultyBarChart(std::map<int, int> levels, QWidget* parent) : QWidget(parent)
{
    namespace m = difficultyChartMetrics;
    setObjectName(QStringLiteral("userDifficultyBarChart"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Must come before the map is moved into the bars. Leaving here keeps bars_ null and creates
    // no card or language watcher.
    if (levels.empty()) {
        setFixedSize(0, 0);
        return;
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium; }, content);
    title->setObjectName(QStringLiteral("difficultyChartTitle"));
    header->addWidget(title, 1, Qt::AlignVCenter);
    header->addWidget(new GradeScaleToggle(true, content), 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(m::headerGap);
    bars_ = new DifficultyBars(std::move(levels), content);
    column->addWidget(bars_);
    outer->addWidget(new VrexCard(content, VrexCard::Options{.padding = m::padding, .radius = m::radius}, this));
    // The title is created empty and gets its text only here, so it follows a language change.
    watchL10n(this, [title](const l10n::AppLocalizations& l) { title->setText(l.difficulty_statistics()); });
}

}  // namespace vrex
