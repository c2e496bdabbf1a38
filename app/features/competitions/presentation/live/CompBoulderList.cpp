/*
 * Shows the live scoring tiles in one scrolling column under a status summary and a button that
 * opens the paper, or a waiting page when there are no boulders. Each setter stores its value and
 * passes it to the tiles already there, and rebuildTiles gives the stored values to tiles made
 * later, so the setters can come in different orders. A change in a tile goes out through the
 * callback given at construction; the summary counts it only once the owner returns it through
 * setResults.
 */
#include "features/competitions/presentation/live/CompBoulderList.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/competitions/presentation/live/CompBoulderStatus.h"
#include "features/competitions/presentation/live/CompLiveBanners.h"
#include "features/competitions/presentation/paper/CompPaper.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

namespace liveListLook = compBoulderListMetrics;

// The tile hands its change over as a task; the list's owner takes it at once.
QCoro::Task<> passBoulderChange(CompBoulderList::OnChanged onChanged, BoulderAttempt attempt)
{
    // The parameters are taken by value, so they live in the coroutine's own frame. An empty
    // callback drops the change without an error.
    if (onChanged) onChanged(std::move(attempt));
    co_return;
}

}  // namespace

CompBoulderList::CompBoulderList(OnChanged onChanged, QWidget* parent) : QWidget(parent), onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("compBoulderList"));
    pages_ = new QStackedLayout(this);
    empty_ = new CompLiveWaiting(QString(), this);
    pages_->addWidget(empty_);

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("compBoulderScroll"));
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setSpacing(liveListLook::gap);
    summary_ = new CompStatusSummary({}, content);
    // The summary and the paper button hold layout places 0 and 1, and rebuildTiles inserts tiles
    // from place 2. Another widget added before them needs that start index changed too. The
    // hidden button still keeps its place.
    column_->addWidget(summary_);
    paper_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> { return openPaper(); }, glyphIcon(Glyph::editNote),
                                {}, content);
    paper_->setObjectName(QStringLiteral("compBeforeHandIn"));
    paper_->hide();
    column_->addWidget(paper_);
    // The stretch stays last because tiles are inserted ahead of it; it takes the spare height, so
    // a short list sits at the top.
    column_->addStretch(1);
    scroll_->setWidget(content);
    pages_->addWidget(scroll_);

    // The waiting text and the button label are created empty and get their words here.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        empty_->text()->setText(l.compNoBouldersYet());
        paper_->setLabel(l.compBeforeHandIn());
    });
    // Runs last because it uses the pages, scroll area, column and summary made above. With no
    // boulders yet it sets the margins and selects the waiting page.
    rebuildTiles();
}

CompBoulderList::~CompBoulderList() = default;

void CompBoulderList::setOptions(const CompBoulderListOptions& options)
{
    if (options == options_) return;
    options_ = options;
    paper_->setVisible(options_.showPaperCard);
    for (const QPointer<BoulderLiveTile>& tile : tiles_) {
        // The pointer turns null when a tile is destroyed elsewhere, so the entry is skipped.
        if (!tile) continue;
        tile->setFlags(options_.flags);
        tile->setScoringEnabled(options_.editable);
    }
}

void CompBoulderList::setBoulders(const std::vector<CompetitionBoulder>& boulders)
{
    boulders_ = boulders;
    rebuildTiles();
}

void CompBoulderList::setResults(const ScorecardResults& results)
{
    if (results == results_) return;
    // The full set is stored, including results of boulders not listed now; rebuildTiles looks
    // them up if such a boulder appears later.
    results_ = results;
    for (const CompetitionBoulder& boulder : boulders_) {
        BoulderLiveTile* tile = tileFor(boulder.id);
        if (!tile) continue;
        const BoulderAttempt* attempt = results_.find(boulder.id);
        // A missing result is passed on as none rather than skipped, since that is how a tile
        // learns that its earlier result was removed.
        tile->setAttempt(attempt ? std::optional<BoulderAttempt>(*attempt) : std::nullopt);
    }
    refreshSummary();
}

void CompBoulderList::setHighlighted(const std::optional<QString>& boulderId)
{
    // Stored as well as passed on, so a tile built later starts with the right highlight. None
    // clears the highlight on all tiles.
    highlighted_ = boulderId;
    for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) {
        if (it.value()) it.value()->setHighlighted(highlighted_ && *highlighted_ == it.key());
    }
}

void CompBoulderList::setTopConfirm(TopConfirmFn confirm)
{
    topConfirm_ = std::move(confirm);
    // Tiles take the answer when made; the ones there now are made again with it.
    for (const QPointer<BoulderLiveTile>& tile : tiles_) delete tile.data();
    // The deletes leave null pointers behind. With the map empty, the rebuild finds nothing to
    // keep and makes a new tile for each listed boulder from the stored flags and results.
    tiles_.clear();
    rebuildTiles();
}

BoulderLiveTile* CompBoulderList::tileFor(const QString& boulderId) const
{
    // An unknown id gives a default null pointer, so callers must check for nullptr.
    return tiles_.value(boulderId).data();
}

std::vector<BoulderLiveTile*> CompBoulderList::tiles() const
{
    std::vector<BoulderLiveTile*> out;
    // Walks the boulders rather than the map, because a QHash has no dependable order.
    for (const CompetitionBoulder& boulder : boulders_) {
        if (BoulderLiveTile* tile = tileFor(boulder.id)) out.push_back(tile);
    }
    return out;
}

bool CompBoulderList::showsEmpty() const
{
    return pages_->currentWidget() == empty_;
}

void CompBoulderList::rebuildTiles()
{
    const double side = contentSidePadding(this);
    column_->setContentsMargins(static_cast<int>(std::lround(side)), liveListLook::top, static_cast<int>(std::lround(side)), liveListLook::bottom);
    QHash<QString, QPointer<BoulderLiveTile>> kept;
    // Tiles of boulders no longer listed go; the others keep their state and move into order.
    for (const CompetitionBoulder& boulder : boulders_) {
        // Taking a tile out of the old map marks it as kept: whatever remains there afterwards
        // belongs to boulders that were dropped and is deleted below.
        if (const QPointer<BoulderLiveTile> tile = tiles_.take(boulder.id)) kept.insert(boulder.id, tile);
    }
    for (const QPointer<BoulderLiveTile>& gone : tiles_) delete gone.data();
    tiles_ = kept;
    QWidget* content = scroll_->widget();
    const int firstTile = 2;  // after the summary and the paper button
    int position = firstTile;
    for (const CompetitionBoulder& boulder : boulders_) {
        BoulderLiveTile* tile = tileFor(boulder.id);
        const BoulderAttempt* attempt = results_.find(boulder.id);
        const std::optional<BoulderAttempt> current = attempt ? std::optional<BoulderAttempt>(*attempt) : std::nullopt;
        if (!tile) {
            BoulderLiveTileOptions tileOptions;
            tileOptions.flags = options_.flags;
            tileOptions.boulder = boulder;
            tileOptions.attempt = current;
            tileOptions.enabled = options_.editable;
            tileOptions.highlighted = highlighted_ && *highlighted_ == boulder.id;
            // Captures a copy of the callback instead of the list, so the tile's handler does not
            // reach back into this object.
            tileOptions.onChanged = [onChanged = onChanged_](BoulderAttempt changed) {
                return passBoulderChange(onChanged, std::move(changed));
            };
            tileOptions.confirmTop = topConfirm_;
            tile = new BoulderLiveTile(std::move(tileOptions), content);
            tile->setObjectName(QStringLiteral("compTile_") + boulder.id);
            tiles_.insert(boulder.id, tile);
        } else {
            // Only the boulder's data can be new here: results, flags, scoring state and highlight
            // reached this tile through their own setters.
            tile->setBoulder(boulder);
        }
        // Removing takes the tile out of the layout without destroying it, so it can be placed
        // again. Going from A, B to B, A, B is put at place 2 and A then at 3, with the stretch
        // still behind them.
        column_->removeWidget(tile);
        column_->insertWidget(position++, tile);
    }
    pages_->setCurrentWidget(boulders_.empty() ? static_cast<QWidget*>(empty_) : scroll_);
    refreshSummary();
}

void CompBoulderList::refreshSummary()
{
    QStringList ids;
    QHash<QString, BoulderAttempt> results;
    // Only listed boulders are counted, so leftover results of others do not change the summary.
    for (const CompetitionBoulder& boulder : boulders_) {
        ids.push_back(boulder.id);
        if (const BoulderAttempt* attempt = results_.find(boulder.id)) results.insert(boulder.id, *attempt);
    }
    summary_->setCounts(CompStatusSummary::count(ids, results));
}

bool CompBoulderList::scrollToBoulder(const QString& boulderId)
{
    BoulderLiveTile* tile = tileFor(boulderId);
    if (!tile) return false;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The tile is a direct child of the scrolled content, so its y is already a scroll position.
    // Part of the viewport height is subtracted to leave room above it: with a height of 600 and
    // an alignment of 0.1, a tile at 900 would give 840. The clamp covers tiles near either end,
    // and the result is true even when the bar cannot go that far.
    const int target = tile->y() - static_cast<int>(std::lround(scroll_->viewport()->height() * liveListLook::jumpAlignment));
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    return true;
}

QCoro::Task<> CompBoulderList::openPaper()
{
    // Copied into the coroutine before it suspends, because the setters may replace the options
    // and boulders while the paper is open.
    const ClimberAttemptsArgs args = options_.args;
    const std::vector<CompetitionBoulder> boulders = boulders_;
    const QString name = options_.competitionName;
    // Outside finish mode the card answers nothing.
    co_await whileAlive(this, openCompPaper(this, args, boulders, name, false));
}

}  // namespace vrex
