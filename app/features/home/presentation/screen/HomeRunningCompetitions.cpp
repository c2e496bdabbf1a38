/*
 * Shows a card for each competition whose status is running and hides itself when there is none.
 * The provider's list is filtered by homeRunningCompetitions() and passed to present(), which
 * rebuilds the cards if the result differs from what is shown. A list without a value counts as
 * empty.
 */
#include "features/home/presentation/screen/HomeRunningCompetitions.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "platform/providers/WidgetRef.h"

#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <cmath>

namespace vrex {

std::vector<CompetitionEntity> homeRunningCompetitions(const std::vector<CompetitionEntity>& competitions)
{
    std::vector<CompetitionEntity> running;
    std::copy_if(competitions.begin(), competitions.end(), std::back_inserter(running),
                 [](const CompetitionEntity& competition) { return competition.status == CompetitionStatus::running; });
    return running;
}

HomeRunningCompetitions::HomeRunningCompetitions(QWidget* parent) : QWidget(parent)
{
    namespace m = homeRunningCompsMetrics;
    setObjectName(QStringLiteral("homeRunningCompetitions"));
    hide();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, m::bottomGap);
    column_->setSpacing(m::cardGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t); }, this);
    title_->setObjectName(QStringLiteral("homeCompetitionTitle"));
    column_->addWidget(title_);
    // The layout's own spacing already puts cardGap between the title and the first card, so just
    // the difference is added: 8 + (8 - 8) = 8 px. A titleGap of 12 would give 8 + 4.
    column_->addSpacing(m::titleGap - m::cardGap);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { title_->setText(l.homeCompetitionTitle()); });
    providers::watch(this, activeCompetitionProvider, [this](const providers::AsyncValue<std::vector<CompetitionEntity>>& all) {
        static const std::vector<CompetitionEntity> none;
        present(homeRunningCompetitions(all.valueOrNull() ? *all.valueOrNull() : none));
    });
}

void HomeRunningCompetitions::setSidePadding(double side)
{
    const int pixels = static_cast<int>(std::lround(side));
    column_->setContentsMargins(pixels, 0, pixels, homeRunningCompsMetrics::bottomGap);
}

void HomeRunningCompetitions::present(std::vector<CompetitionEntity> running)
{
    // Equal lists keep their cards. An empty list goes on to the end, where the section is hidden;
    // that costs nothing, as there are no cards to make.
    if (running == shown_ && !cards_.empty()) return;
    shown_ = std::move(running);
    for (PinnedCompCard* card : cards_) {
        column_->removeWidget(card);
        // Out of the layout but still a child until the event loop deletes it, the card would
        // otherwise stay painted at its old place.
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    for (const CompetitionEntity& competition : shown_) {
        auto* card = new PinnedCompCard(competition, this);
        card->setFixedHeight(PinnedCompCard::cardHeight);
        column_->addWidget(card);
        cards_.push_back(card);
    }
    // The whole widget is hidden, so the title and the bottom gap take no room either.
    setVisible(!shown_.empty());
    updateGeometry();
}

}  // namespace vrex
