#pragma once

#include "features/competitions/presentation/exports/RankingExportData.h"

#include <QByteArray>

namespace vrex {

// The results workbook: one sheet, a heading row, one row per climber with two columns per boulder.
// libxlsxwriter writes only to a path, so the workbook is built in a private temporary folder and
// its bytes read back; nothing of a failed build is left behind. Throws std::runtime_error on
// failure. Safe on a worker thread.
QByteArray buildRankingXlsx(const ExportTable& table, bool withCategories, const l10n::AppLocalizations& t);

}  // namespace vrex
