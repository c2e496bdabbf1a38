/*
 * Works out the sheet's view from borrowed sources and forwards its writes. The view function is
 * pure: it checks for errors, then for missing data, then fills in the content, so the order of
 * its returns decides which state wins. The model class holds only the two services and the two
 * ids; pending state is asked from the kept writes on each call, not stored, so an answer given
 * after a write reflects its outcome.
 */
#include "features/competitions/presentation/results/ClimberResultsSheetModel.h"

#include "core/utils/ServerClock.h"
#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/presentation/results/HostWriteBackups.h"

#include <algorithm>

namespace vrex {

ClimberResultsSheetView climberResultsSheetView(const QString& uid, const ClimberResultsSources& sources)
{
    ClimberResultsSheetView view;
    // A value kept after an error still shows; only an error with nothing to show is the error.
    const std::vector<Scorecard>* scorecards = sources.scorecards ? sources.scorecards->valueOrNull() : nullptr;
    const std::vector<CompetitionBoulder>* boulders = sources.boulders ? sources.boulders->valueOrNull() : nullptr;
    std::exception_ptr failure;
    if (sources.boulders && !boulders && sources.boulders->hasError()) failure = sources.boulders->error();
    // Checked second, so it overwrites the boulders' error: when both streams fail, the
    // scorecards' error is shown.
    if (sources.scorecards && !scorecards && sources.scorecards->hasError()) failure = sources.scorecards->error();
    if (failure) {
        view.state = ClimberResultsSheetView::State::error;
        view.error = failure;
        return view;
    }
    // The bare view returned here, and below for a climber without a card, is still in its default
    // loading state.
    if (!scorecards || !boulders) return view;
    const auto card = std::find_if(scorecards->begin(), scorecards->end(), [&uid](const Scorecard& c) { return c.uid == uid; });
    if (card == scorecards->end()) return view;

    view.state = ClimberResultsSheetView::State::content;
    view.scorecard = *card;
    view.totals = card->totals();
    view.categoriesInUse = sources.competition && sources.competition->useCategories;
    if (view.categoriesInUse && sources.categories) {
        const auto found = sources.categories->constFind(uid);
        // Category chips can be in use while no category is set: the map may not have arrived, or
        // may have no entry for this climber.
        if (found != sources.categories->constEnd()) view.category = *found;
    }
    view.lockPending = sources.pendingLock.has_value();
    // A pending unlock counts as much as a pending lock: with false pending over a finished card,
    // the switch shows unlocked. Testing the optional's value instead of its presence would lose
    // that case.
    view.locked = sources.pendingLock.value_or(card->finished);
    view.rows.reserve(boulders->size());
    // Rows follow the boulder list, not the results, so an untried boulder still gets a row with
    // zeros.
    for (const CompetitionBoulder& boulder : *boulders) {
        ClimberResultRowView row;
        row.boulder = boulder;
        if (const BoulderAttempt* result = card->results.find(boulder.id)) row.result = *result;
        row.values = climberResultValuesOf(row.result ? &*row.result : nullptr);
        row.pending = sources.pendingBoulders.contains(boulder.id);
        view.rows.push_back(std::move(row));
    }
    return view;
}

QString climberTotalsLine(const ClimberTotals& totals)
{
    // 3 tops, 4 zones, 7 attempts to top and 6 to zone give "3 T · 4 Z · 7 / 6".
    return QString::number(totals.tops) + QStringLiteral(" T · ") + QString::number(totals.zones) +
           QStringLiteral(" Z · ") + QString::number(totals.attemptsToTop) + QStringLiteral(" / ") +
           QString::number(totals.attemptsToZone);
}

ClimberResultsSheetModel::ClimberResultsSheetModel(std::shared_ptr<HostWriteBackups> writes,
                                                   std::shared_ptr<EntrantNames> entrants, QString competitionId,
                                                   QString uid)
    : writes_(std::move(writes)), entrants_(std::move(entrants)), competitionId_(std::move(competitionId)),
      uid_(std::move(uid))
{
}

QCoro::Task<> ClimberResultsSheetModel::set(Scorecard scorecard, QString boulderId, ClimberResultValues asked) const
{
    // Must come before the scorecard and id are moved away below. The time is taken here too, so
    // it marks when the correction was asked for, not when it is committed.
    std::optional<BoulderAttempt> result = climberResultToWrite(scorecard, boulderId, asked, ServerClock::now());
    auto writes = writes_;
    // An empty result is passed on as well, since it stands for removing the boulder's result.
    co_await writes->setResult(std::move(scorecard), std::move(boulderId), std::move(result));
}

QCoro::Task<> ClimberResultsSheetModel::setLocked(bool locked) const
{
    auto writes = writes_;
    co_await writes->setLocked(competitionId_, uid_, locked);
}

QCoro::Task<> ClimberResultsSheetModel::setCategory(CompCategory category) const
{
    // The local shared_ptr keeps the service alive while the coroutine is suspended, whatever
    // happens to the model.
    auto entrants = entrants_;
    co_await entrants->setCategory(competitionId_, uid_, category);
}

bool ClimberResultsSheetModel::resultKept(const QString& boulderId) const
{
    return pendingBoulders().contains(boulderId);
}

bool ClimberResultsSheetModel::lockKept() const
{
    // Tests for presence, not value: a kept unlock holds false and is still kept.
    return pendingLock().has_value();
}

QStringList ClimberResultsSheetModel::pendingBoulders() const
{
    return writes_->pendingBoulders(competitionId_, uid_);
}

std::optional<bool> ClimberResultsSheetModel::pendingLock() const
{
    return writes_->pendingLock(competitionId_, uid_);
}

}  // namespace vrex
