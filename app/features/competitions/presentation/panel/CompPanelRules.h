#pragma once

// The competition panel's decisions without widgets: which competitions a user sees, and what a
// tile says and in which colour.
#include "core/competitions/CompetitionEntity.h"
#include "core/theme/AppColors.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

namespace compStatusColours {
inline constexpr QColor scheduled = brand::blue;
inline constexpr QColor running = brand::successGreen;
inline constexpr QColor finished = brand::warningAmber;
inline constexpr QColor migrated = brand::slate;
}  // namespace compStatusColours

// Drafts of other people stay hidden: a draft is kept for an admin, or when uid (not empty) is its
// creator or one of its co-organisers. Other competitions are always kept; the order stays.
std::vector<CompetitionEntity> compPanelVisible(std::vector<CompetitionEntity> source, bool admin, const QString& uid);

QColor compStatusColour(CompetitionStatus status);
// "Scheduled", "Running", "Finished" or "Migrated".
QString compStatusLabel(const l10n::AppLocalizations& l, CompetitionStatus status);

// The name through the filter when the trimmed name is not empty, else "Untitled competition".
QString compPanelTileTitle(const l10n::AppLocalizations& l, const QString& name,
                           const std::function<QString(const QString&)>& censor);
// The draft badge or the status, the location when not empty, and the creation date, joined by " · ".
QString compPanelTileSubtitle(const l10n::AppLocalizations& l, const CompetitionEntity& competition,
                              const QString& createdText);

}  // namespace vrex
