/*
 * Builds four ready-to-place cards from plain values and keeps no state between calls. Each
 * builder makes a parentless content widget, lays a column or row into it, adds texts and metric
 * rows, and lastly hands the content to a VrexCard created under the caller's parent. Texts are
 * looked up through that parent and, like the numbers, are fixed when the card is built, so a new
 * value, language or grade scale needs a new card. Object names are set along the way because
 * callers find single rows by them.
 */
#include "features/profile/presentation/overview/OverviewCards.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/grade/GradeScaleToggle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

// A card around a column; the column is handed back for its rows.
QWidget* overviewCardAround(QWidget* content, const QString& name, QWidget* parent)
{
    // The content comes in without a parent, so this hand-over is where it joins the widget tree;
    // fill it first and wrap it last.
    auto* card = new VrexCard(content, VrexCard::Options{.padding = overviewCardMetrics::padding}, parent);
    card->setObjectName(name);
    return card;
}

// Margins and spacing are zero because the card's own padding already frames the content; gaps
// inside a card are added explicitly with addSpacing.
QVBoxLayout* overviewCardColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

StyledText* overviewCardTitle(const QString& text, QWidget* parent)
{
    return new StyledText(text, [](const AppTheme& t) { return t.text.titleMedium; }, parent);
}

// The name is more than a label: OverviewTab looks up "metricFlashRate" and
// "metricAverageAttempts" with findChild, and would get nullptr if a name here changed without the
// other.
MetricRow* overviewMetric(const QString& label, const QString& value, const char* name, QWidget* parent)
{
    auto* row = new MetricRow(label, value, parent);
    row->setObjectName(QString::fromLatin1(name));
    return row;
}

}  // namespace

QWidget* overviewStatisticsCard(const ProfileStats& stats, QWidget* parent)
{
    // Taken from the parent because the card itself does not exist yet.
    const auto l = l10nOf(parent);
    auto* content = new QWidget;
    QVBoxLayout* column = overviewCardColumn(content);
    column->addWidget(overviewCardTitle(l->climbing_statistics(), content));
    column->addSpacing(overviewCardMetrics::titleGap);
    // The percent sign is appended to the plain number, so a rate of 33 reads "33%" and a rate of
    // 0 still shows as "0%".
    column->addWidget(overviewMetric(l->flash_rate(), QString::number(stats.flashRate) + QLatin1Char('%'), "metricFlashRate", content));
    // Unlike the flash rate, the average is passed on as it stands, with no number formatting
    // here.
    column->addWidget(overviewMetric(l->average_attempts_per_climb(), stats.avgAttempts, "metricAverageAttempts", content));
    return overviewCardAround(content, QStringLiteral("overviewStatisticsCard"), parent);
}

// Both levels are optional and independent: with only the hardest known, the card has one row.
// With neither it would hold just the header, which is why OverviewTab asks for the card only when
// at least one is set.
QWidget* overviewDifficultyCard(std::optional<int> averageLevel, std::optional<int> hardestLevel, GradeScale scale,
                                QWidget* parent)
{
    const auto l = l10nOf(parent);
    auto* content = new QWidget;
    QVBoxLayout* column = overviewCardColumn(content);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the title the spare width, which pushes the toggle to the right edge.
    header->addWidget(overviewCardTitle(l->difficulty(), content), 1);
    auto* toggle = new GradeScaleToggle(true, content);
    toggle->setObjectName(QStringLiteral("overviewGradeScaleToggle"));
    header->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(overviewCardMetrics::titleGap);
    // The label is computed once with the scale passed in; the card does not follow later changes
    // of the scale itself.
    if (averageLevel)
        column->addWidget(overviewMetric(l->average_difficulty(), GradeFormat::levelLabel(*averageLevel, scale),
                                         "metricAverageDifficulty", content));
    if (hardestLevel)
        column->addWidget(overviewMetric(l->hardest_route_climbed(), GradeFormat::levelLabel(*hardestLevel, scale),
                                         "metricHardest", content));
    return overviewCardAround(content, QStringLiteral("overviewDifficultyCard"), parent);
}

// Takes a whole record rather than an optional one, so the caller must have a user in hand.
// Missing totals inside that record are allowed and count as 0.
QWidget* overviewTrainingCard(const AppUser& user, QWidget* parent)
{
    namespace m = overviewCardMetrics;
    const auto l = l10nOf(parent);
    auto* content = new QWidget;
    QVBoxLayout* column = overviewCardColumn(content);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(m::iconGap);
    header->addWidget(new IconView(glyphIcon(Glyph::timer), m::iconSize, [](const AppTheme& t) { return t.colors.accent; }, content));
    header->addWidget(overviewCardTitle(l->training_section(), content), 1);
    column->addLayout(header);
    column->addSpacing(m::titleGap);
    column->addWidget(overviewMetric(l->profileTrainingTotalTime(), profileTrainingTime(user.trainingDurationSeconds.value_or(0)),
                                     "trainingTime", content));
    column->addWidget(overviewMetric(l->profileTrainingCompleted(), QString::number(user.completedTrainings.value_or(0)),
                                     "trainingCompleted", content));
    return overviewCardAround(content, QStringLiteral("overviewTrainingCard"), parent);
}

// Uses a row instead of the shared column: the icon keeps its size, centred vertically, while the
// text takes the remaining width.
QWidget* overviewNoActivityCard(QWidget* parent)
{
    namespace m = overviewCardMetrics;
    const auto l = l10nOf(parent);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::noActivityGap);
    row->addWidget(new IconView(glyphIcon(Glyph::insights), m::noActivityIconSize,
                                [](const AppTheme& t) { return t.colors.accent; }, content),
                   0, Qt::AlignVCenter);
    auto* text = new StyledText(l->profileNoActivityYet(), [](const AppTheme& t) { return t.text.bodyMedium; }, content);
    text->setObjectName(QStringLiteral("noActivityText"));
    row->addWidget(text, 1);
    return overviewCardAround(content, QStringLiteral("overviewNoActivityCard"), parent);
}

}  // namespace vrex
