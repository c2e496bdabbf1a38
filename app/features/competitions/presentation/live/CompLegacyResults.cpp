/*
 * Shows the leaderboard of a competition under its name, with a read-only note above the board
 * while the competition is not over. The constructor builds the widgets with empty texts;
 * refresh() then sets the title and the note's visibility, and runs again when the competition,
 * the language or the profanity filter changes.
 */
#include "features/competitions/presentation/live/CompLegacyResults.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/board/CompLeaderboardView.h"
#include "features/competitions/presentation/live/CompLiveBanners.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

CompLegacyResults::CompLegacyResults(CompetitionEntity competition, QString uid, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("compLegacyResults"));
    setAutoFillBackground(true);
    usePageBackground(this);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("compLegacyTitle"));
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_}, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compLiveBannerMetrics::gap);
    column->addWidget(bar_);
    noteRow_ = new QWidget(this);
    auto* margins = new QHBoxLayout(noteRow_);
    margins->setContentsMargins(compLiveBannerMetrics::side, 0, compLiveBannerMetrics::side, 0);
    note_ = new CompLiveBanner(glyphIcon(Glyph::info), QString(), colorsOf(this).accent, noteRow_);
    note_->setObjectName(QStringLiteral("compLegacyReadOnly"));
    margins->addWidget(note_);
    column->addWidget(noteRow_);
    // Uses the member competition_, since the constructor's parameter has already been moved from.
    // The uid is moved on into the board and not kept here.
    board_ = new CompLeaderboardView(competition_, competition_.id, std::move(uid), compLegacyMetrics::boardBottom, this);
    column->addWidget(board_, 1);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        note_->setText(l.compLegacyReadOnly());
        refresh();
    });
    profanityScope.watch(this, [this](const bool&) { refresh(); });
    refresh();
}

void CompLegacyResults::setCompetition(CompetitionEntity competition)
{
    // The member is replaced first, because the board and refresh() both read from it.
    competition_ = std::move(competition);
    board_->setCompetition(competition_);
    refresh();
}

bool CompLegacyResults::readOnlyNoteShown() const
{
    // Each status other than finished and migrated shows the note, so a newly added status would
    // show it too.
    return competition_.status != CompetitionStatus::finished && competition_.status != CompetitionStatus::migrated;
}

void CompLegacyResults::refresh()
{
    // Only the displayed text is filtered; competition_ keeps the name as it came, so a changed
    // filter can be applied to the original again.
    title_->setText(censorFor(this, competition_.name));
    // Hides the whole row and not just the banner, so its side margins and the column's spacing
    // for it go as well.
    noteRow_->setVisible(readOnlyNoteShown());
}

}  // namespace vrex
