#pragma once

// What the organiser page's ranking tab starts: the three downloads into the documents folder's
// "exports", adding a guest through the kept paper-card writes, and a climber's results sheet.
#include "features/competitions/presentation/exports/RankingExportData.h"
#include "features/competitions/presentation/ranking/CompRankingTab.h"

#include <QString>

class QWidget;

namespace vrex {

// The export input of what the tab hands a download.
RankingExportInput rankingExportInputOf(const QString& competitionId, const CompRankingExport& shown);

// The tab's callbacks; `view` is the page they report on (notes, dialogs) while it is there.
CompRankingTabActions compDetailRankingActions(QWidget* view, QString competitionId);

}  // namespace vrex
