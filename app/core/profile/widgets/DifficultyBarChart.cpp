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

DifficultyBars::DifficultyBars(std::map<int, int> levels, QWidget* parent) : QWidget(parent), levels_(std::move(levels))
{
    setObjectName(QStringLiteral("difficultyBars"));
    for (const auto& [level, count] : levels_) highestCount_ = std::max(highestCount_, count);
    setFixedHeight(static_cast<int>(difficultyBarMetrics::areaHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    scale_ = gradeScaleScope.of(this);
    gradeScaleScope.watch(this, [this](const GradeScale& scale) {
        scale_ = scale;
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

int DifficultyBars::columnCount() const { return levels_.empty() ? 0 : levels_.rbegin()->first + 1; }

int DifficultyBars::countAt(int level) const
{
    const auto it = levels_.find(level);
    return it == levels_.end() ? 0 : it->second;
}

QString DifficultyBars::label(int level) const { return GradeFormat::levelShort(level, scale_); }

QRectF DifficultyBars::barRect(int level) const
{
    namespace m = difficultyChartMetrics;
    const int columns = columnCount();
    if (columns == 0 || level < 0 || level >= columns) return {};
    const double width = double(this->width()) / columns;
    const QFontMetricsF label(difficultyLabelStyle(colorsOf(this), true).font());
    const double bottom = height() - label.height() - m::labelGap;
    const double barHeight = difficultyBarHeight(countAt(level), highestCount_);
    return QRectF(level * width + m::barInset, bottom - barHeight, width - 2 * m::barInset, barHeight);
}

QSize DifficultyBars::sizeHint() const { return QSize(columnCount() * 16, height()); }
QSize DifficultyBars::minimumSizeHint() const { return QSize(0, height()); }

void DifficultyBars::paintEvent(QPaintEvent*)
{
    namespace m = difficultyChartMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int columns = columnCount();
    const double width = columns > 0 ? double(this->width()) / columns : 0;
    for (int level = 0; level < columns; ++level) {
        const int count = countAt(level);
        const QRectF bar = barRect(level);
        painter.setPen(Qt::NoPen);
        painter.setBrush(count > 0 ? brand::blue : withOpacity(colours.border, m::emptyBarOpacity));
        painter.drawRoundedRect(bar, m::barRadius, m::barRadius);
        const QRectF column(level * width, 0, width, height());
        if (count > 0) {
            const TextStyle style = difficultyCountStyle(colours);
            painter.setFont(style.font());
            painter.setPen(style.color);
            painter.drawText(QRectF(column.left(), bar.top() - m::countBoxHeight, width, m::countBoxHeight),
                             Qt::AlignCenter, QString::number(count));
        }
        const TextStyle style = difficultyLabelStyle(colours, count > 0);
        painter.setFont(style.font());
        painter.setPen(style.color);
        const QRectF labelBox(column.left(), bar.bottom() + m::labelGap, width, height() - bar.bottom() - m::labelGap);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, label(level));
    }
}

UserDifficultyBarChart::UserDifficultyBarChart(std::map<int, int> levels, QWidget* parent) : QWidget(parent)
{
    namespace m = difficultyChartMetrics;
    setObjectName(QStringLiteral("userDifficultyBarChart"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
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
    watchL10n(this, [title](const l10n::AppLocalizations& l) { title->setText(l.difficulty_statistics()); });
}

}  // namespace vrex
