/*
 * Shows a card with the user's grade distribution, rebuilt from scratch on each new state of the
 * stats watch and on a language change. Both paths end in show, which first empties the layout and
 * resets the counts, then builds the card only if there are sends. The public counts and number of
 * sends therefore match what is displayed.
 */
#include "features/social/presentation/profile/PublicGradeChart.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/profile/ProfileStats.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/profile/widgets/GradeFrequencyChart.h"

#include <QVBoxLayout>

namespace vrex::userProfile {

PublicGradeChart::PublicGradeChart(QString userId, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("publicGradeChart"));
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    watch_ = new PersonStatsWatch(this, std::move(userId), true, [this](const PersonStatsWatch::State& state) { show(state); });
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        if (watch_) show(watch_->state());
    });
}

void PublicGradeChart::show(const PersonStatsWatch::State& state)
{
    namespace m = publicGradeChartMetrics;
    // takeAt hands over the layout item but not its widget, so both need deleting. Spacing items
    // have no widget, hence the check.
    while (QLayoutItem* item = content_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    counts_.clear();
    sends_ = 0;
    // While loading, or with no sends, the widget stays empty with zero counts. The top gap is
    // added only along with the card, so no blank strip is left behind.
    if (!state.maps || state.maps->empty()) return;
    // This counts the records themselves, while the chart leaves out grades marked "?", so the
    // number in the card can be higher than the sum of the bars.
    sends_ = static_cast<int>(state.maps->size());
    counts_ = profileGradeCounts(*state.maps);
    const auto l = l10nOf(this);
    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StyledText(l->profileGradeChart(), [](const AppTheme& t) { return t.text.titleMedium; }, card));
    column->addSpacing(m::countGap);
    auto* count = new StyledText(l->profileSentRoutesCount(sends_), [](const AppTheme& t) {
        return t.text.bodySmall.withColor(t.colors.textSecondary);
    }, card);
    count->setObjectName(QStringLiteral("gradeChartCount"));
    column->addWidget(count);
    column->addSpacing(m::chartGap);
    column->addWidget(new GradeFrequencyChart(counts_, card));
    content_->addSpacing(m::topGap);
    content_->addWidget(new VrexCard(card, VrexCard::Options{.padding = m::padding}, this));
}

}  // namespace vrex::userProfile
