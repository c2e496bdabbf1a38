#pragma once

#include "features/competitions/presentation/exports/RankingExportData.h"

#include <QByteArray>
#include <QImage>

namespace vrex {

// The results list picture: 782 logical points wide, 110 + 32 per climber high, at scale 2. Safe on
// a worker thread (paints into a QImage only).
QImage paintRankingImage(const ExportTable& table, const l10n::AppLocalizations& t);

// The same picture encoded as PNG; throws std::runtime_error when encoding fails.
QByteArray buildRankingPng(const ExportTable& table, const l10n::AppLocalizations& t);

}  // namespace vrex
