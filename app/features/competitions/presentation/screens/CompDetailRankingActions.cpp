/*
 * Turns the ranking tab's callbacks into background tasks: exports, the guest dialog and the
 * results sheet. Each callback holds the page weakly and the competition id by value, so it
 * depends on nothing from the call that made it.
 */
#include "features/competitions/presentation/screens/CompDetailRankingActions.h"

#include "core/utils/UncaughtErrors.h"
#include "features/competitions/presentation/exports/RankingExportFlow.h"
#include "features/competitions/presentation/results/ClimberResultsSheet.h"
#include "features/competitions/presentation/results/CompGuestDialog.h"
#include "features/competitions/presentation/results/HostWriteProviders.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>

namespace vrex {

RankingExportInput rankingExportInputOf(const QString& competitionId, const CompRankingExport& shown)
{
    RankingExportInput input;
    input.competitionId = competitionId;
    input.entries = shown.scores;
    input.category = shown.category;
    input.attempts = shown.attempts;
    input.boulders = shown.boulders;
    input.categories = shown.categories;
    return input;
}

CompRankingTabActions compDetailRankingActions(QWidget* view, QString competitionId)
{
    // The callbacks may be called after the page was deleted. The pointer is null then, and each
    // of them returns before starting anything.
    const QPointer<QWidget> page(view);
    // Makes one callback per format; the inner function remembers `kind` and receives the ranking
    // on show only when it is called.
    const auto exporter = [page, competitionId](RankingExportKind kind) {
        return [page, competitionId, kind](const CompRankingExport& shown) {
            if (!page) return;
            runUnawaited(exportRanking(page, kind, rankingExportInputOf(competitionId, shown)));
        };
    };
    CompRankingTabActions actions;
    actions.exportPdf = exporter(RankingExportKind::Pdf);
    actions.exportExcel = exporter(RankingExportKind::Excel);
    actions.exportPng = exporter(RankingExportKind::Image);
    actions.addGuest = [page, competitionId] {
        if (!page) return;
        // The provider is read at the tap, not when the callbacks are made, so the writes belong
        // to whoever is signed in at that moment.
        runUnawaited(addCompGuest(page, providers::read(page.data(), hostWriteBackupsProvider), competitionId));
    };
    actions.openResults = [page, competitionId](const QString& uid) {
        if (!page) return;
        runUnawaited(showClimberResultsSheet(page, uid, competitionId));
    };
    return actions;
}

}  // namespace vrex
