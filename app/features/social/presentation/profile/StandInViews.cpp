/*
 * Draws the per-grade bar chart and the scrolling list of created routes. The chart keeps raw
 * counts by grade and derives its rows anew through buckets() for both sizing and painting, so the
 * two agree and a change of grade scale needs no stored update. The created list calls its builder
 * once per route and places the resulting widgets in a transparent scrolling column, so the
 * background behind shows through.
 */
#include "features/social/presentation/profile/StandInViews.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ContentShield.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/FsParse.h"
#include "core/utils/GradeUtils.h"
#include "core/widgets/StyledText.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// A frameless, transparent scroll area over a column of the given items inside the spacing.
QScrollArea* standInScrollingColumn(const std::vector<QWidget*>& items, QMargins spacing, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(spacing);
    layout->setSpacing(0);
    for (QWidget* item : items) {
        // Null items are skipped, so a builder may return nullptr to leave an entry out. Added
        // items become children of the column, which the scroll area owns after setWidget.
        if (item) layout->addWidget(item);
    }
    // The stretch takes up spare height, so a short list stays at the top instead of spreading
    // over the viewport.
    layout->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

}  // namespace

// ---- GradeFrequencyChart

GradeFrequencyChart::GradeFrequencyChart(std::map<QString, int> counts, QWidget* parent)
    : QWidget(parent), counts_(std::move(counts))
{
    setObjectName(QStringLiteral("gradeFrequencyChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gradeScaleScope.watch(this, [this](const GradeScale&) {
        // Another scale can merge grades differently and change the number of rows, and with it
        // the height, so the layout must ask for the size again. A theme change affects colours
        // only and needs just a repaint.
        updateGeometry();
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

std::vector<std::pair<QString, int>> GradeFrequencyChart::buckets() const
{
    const GradeScale scale = gradeScaleScope.of(this);
    std::map<QString, int> merged;
    for (const auto& [grade, count] : counts_) {
        if (grade.trimmed() == QLatin1String("?")) continue;
        // Grades that share a bucket in the user's scale are added up: two grades with 3 and 4
        // sends in the same bucket give one row of 7.
        merged[GradeFormat::bucket(grade, scale)] += count;
    }
    std::vector<std::pair<QString, int>> ordered(merged.begin(), merged.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        // Labels without a level get one above the maximum and so land at the end. The stable sort
        // keeps labels of equal level in the map's key order, so rows don't swap places between
        // paints.
        const int left = GradeUtils::toLevel(a.first).value_or(GradeUtils::kMaxLevel + 1);
        const int right = GradeUtils::toLevel(b.first).value_or(GradeUtils::kMaxLevel + 1);
        return left < right;
    });
    return ordered;
}

QSize GradeFrequencyChart::sizeHint() const
{
    namespace m = gradeFrequencyMetrics;
    const auto rows = static_cast<int>(buckets().size());
    // Gaps lie only between rows: 3 rows need 3 * 22 + 2 * 6 = 78 px. The empty case is separate
    // because the formula would give -6 for it. With the fixed vertical policy this height is the
    // one the chart gets.
    return QSize(200, rows > 0 ? rows * m::rowHeight + (rows - 1) * m::rowGap : 0);
}

QSize GradeFrequencyChart::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void GradeFrequencyChart::paintEvent(QPaintEvent*)
{
    namespace m = gradeFrequencyMetrics;
    const AppColors colours = colorsOf(this);
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto rows = buckets();
    int highest = 0;
    for (const auto& row : rows) highest = std::max(highest, row.second);
    // What remains for bars after the label and count columns, never below 0: a width of 388
    // leaves 388 - 56 - 32 = 300.
    const double barSpace = std::max(0, width() - m::labelWidth - m::countWidth);
    int y = 0;
    for (const auto& [label, count] : rows) {
        const TextStyle text = theme->text.bodySmall.withWeight(700).withColor(colours.textSecondary);
        painter.setFont(text.font());
        painter.setPen(text.color);
        painter.drawText(QRectF(0, y, m::labelWidth, m::rowHeight), Qt::AlignVCenter | Qt::AlignLeft, label);
        // Bars scale to the largest count: with 300 px and a highest of 10, a count of 5 gets 150
        // px. Tiny shares are raised to 3 px to stay visible, and the test on highest avoids
        // dividing by zero.
        const double length = highest > 0 ? std::max(m::minBar, barSpace * count / highest) : m::minBar;
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::blue);
        painter.drawRoundedRect(QRectF(m::labelWidth, y + 4, length, m::rowHeight - 8), m::barRadius, m::barRadius);
        painter.setPen(colours.textPrimary);
        // The count follows the end of its own bar by 6 px, so the numbers are not aligned in a
        // column.
        painter.drawText(QRectF(m::labelWidth + length + 6, y, m::countWidth, m::rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::number(count));
        y += m::rowHeight + m::rowGap;
    }
}

// ---- Lists

FilteredCreatedList::FilteredCreatedList(std::vector<firestore::DocumentSnapshot> routes, QMargins spacing,
                                         ItemBuilder builder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filteredCreatedList"));
    std::vector<QWidget*> items;
    // The builder gets references into this constructor's own parameter, which is gone once
    // construction ends. An item that needs the route or the full list later must keep a copy.
    for (const auto& route : routes) items.push_back(builder(route, routes));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(standInScrollingColumn(items, spacing, this));
}

}  // namespace vrex
