/*
 * Shows a wall's opening hours as a card with a title and one row per entry of openingDays(). The
 * constructor builds the rows with empty day labels and remembers them in days_ and values_;
 * relabel then writes the texts, at a language change too. The hours are fixed for the card's life
 * here: WallInfoScaffold makes a new card when they change.
 */
#include "features/walls/presentation/info/WallOpeningHoursCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/walls/domain/WallOpeningHours.h"
#include "features/walls/presentation/info/WallInfoPieces.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace vrex {

namespace openingHoursCardMetrics {
inline constexpr double daySize = 14;
inline constexpr int dayWeight = 600;
inline constexpr double valueSize = 14;
inline constexpr int columnGap = 16;
}  // namespace openingHoursCardMetrics

QString openingDayLabel(const l10n::AppLocalizations& l, int weekday)
{
    // Weekdays count from 1 for Monday, so 3 gives Wednesday. Sunday is the default branch and
    // takes 7 as well as any number outside 1 to 6.
    switch (weekday) {
    case 1: return l.dayMonday();
    case 2: return l.dayTuesday();
    case 3: return l.dayWednesday();
    case 4: return l.dayThursday();
    case 5: return l.dayFriday();
    case 6: return l.daySaturday();
    default: return l.daySunday();
    }
}

WallOpeningHoursCard::WallOpeningHoursCard(QMap<QString, QString> hours, QWidget* parent)
    : QWidget(parent), hours_(std::move(hours))
{
    namespace m = openingHoursCardMetrics;
    namespace info = wallInfoMetrics;
    setObjectName(QStringLiteral("wallOpeningHours"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(info::cardTitleGap);
    title_ = newWallInfoCardTitle(content);
    title_->setObjectName(QStringLiteral("openingHoursTitle"));
    column->addWidget(title_);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(m::columnGap);
    grid->setVerticalSpacing(info::cardRowGap);
    // The hours column takes all the spare width; with right-aligned text the hours end at the
    // card's right edge.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const OpeningDay& day : openingDays()) {
        auto* label = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = openingHoursCardMetrics::daySize,
                             .weight = openingHoursCardMetrics::dayWeight,
                             .color = t.colors.textSecondary};
        }, content);
        // The weekday goes into the names, so Monday's pair is openingDay1 and openingHours1.
        label->setObjectName(QStringLiteral("openingDay%1").arg(day.weekday));
        label->setMaxLines(1);
        const std::optional<QString> value = openingHoursValueForDay(hours_, day);
        // The style keeps its own copy of whether the day has hours, as it is evaluated again
        // after this loop has ended. A day without hours is drawn in the secondary colour.
        auto* text = new StyledText(value.value_or(QString()), [set = value.has_value()](const AppTheme& t) {
            return TextStyle{.size = openingHoursCardMetrics::valueSize,
                             .color = set ? t.colors.textPrimary : t.colors.textSecondary};
        }, content);
        text->setObjectName(QStringLiteral("openingHours%1").arg(day.weekday));
        text->setAlignment(Qt::AlignRight);
        grid->addWidget(label, row, 0, Qt::AlignTop | Qt::AlignLeft);
        grid->addWidget(text, row, 1);
        // Both lists grow in the order of openingDays(), and relabel relies on that: index i must
        // mean the same day in all three.
        days_.push_back(label);
        values_.push_back(text);
        ++row;
    }
    column->addLayout(grid);
    outer->addWidget(new VrexCard(content, VrexCardOptions{.padding = info::cardPadding}, this));

    // Registered after the loop, because relabel indexes the finished lists.
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
}

void WallOpeningHoursCard::relabel()
{
    const auto l = l10nOf(this);
    title_->setText(l->openingHours());
    const std::vector<OpeningDay>& days = openingDays();
    for (std::size_t i = 0; i < days.size(); ++i) {
        days_[i]->setText(openingDayLabel(*l, days[i].weekday));
        // Looked up again instead of read from the label, because the label may hold the "not set"
        // text of the previous language. Real hours are shown as stored, untranslated.
        const std::optional<QString> value = openingHoursValueForDay(hours_, days[i]);
        values_[i]->setText(value.value_or(l->hoursNotSet()));
    }
}

}  // namespace vrex
