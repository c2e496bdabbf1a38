#pragma once

#include "features/competitions/presentation/exports/RankingExportData.h"

#include <QByteArray>
#include <QDateTime>

namespace vrex {

// The results document: A4 portrait, 18 pt margins, the heading blocks, the summary table and a
// per-route table for every climber, tables continuing over pages. Every text is set in DejaVu
// Sans, embedded, so every letter of the catalogue and of the names prints (Cyrillic too). `t` is
// the catalogue to write in, the interface's, as for the workbook and the picture; the date follows
// its locale.
// Throws std::runtime_error on failure. Safe on a worker thread.
QByteArray buildRankingPdf(const ExportTable& table, const l10n::AppLocalizations& t, const QDateTime& generatedAt);

// "Generated" date: the locale's numeric year-month-day date, a space and the 24-hour time.
QString pdfGeneratedText(const QString& localeName, const QDateTime& at);

}  // namespace vrex
