#pragma once

// The paper page's rules apart from its widgets: what the card says, from the scorecard, the
// entrant and the competition.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/paper/CompPaper.h"
#include "features/competitions/presentation/paper/PaperSheetPainter.h"

#include <chrono>
#include <optional>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

namespace compPaperMetrics {
inline constexpr double kNameSize = 15;
inline constexpr double kNoteSize = 12;
inline constexpr int kCancelMinHeight = 48;
// How often the progress line moves while the confirm button waits.
inline constexpr std::chrono::milliseconds kProgressStep{50};
}  // namespace compPaperMetrics

// The entrant's full name, trimmed, when it has one; else the scorecard's climber name.
QString compPaperClimberName(const std::optional<QString>& entrantName, const Scorecard& scorecard);

// "Men" or "Women" when the competition uses categories and both it and the entrant's category are
// known; empty otherwise.
QString compPaperCategoryText(const l10n::AppLocalizations& strings, const std::optional<CompetitionEntity>& competition,
                              const std::optional<CompCategory>& category);

// One cell per boulder in the given order, over the scorecard's results.
std::vector<PaperCell> compPaperCells(const std::vector<CompetitionBoulder>& boulders, const Scorecard& scorecard);

// The card's texts and columns for the content, with the catalogue's labels.
paper::PaperSheetData compPaperSheetData(const l10n::AppLocalizations& strings, const CompPaperContent& content);

}  // namespace vrex
