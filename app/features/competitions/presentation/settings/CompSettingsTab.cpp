#include "features/competitions/presentation/settings/CompSettingsTab.h"

namespace vrex {

CompSettingsTab::CompSettingsTab(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("compSettingsTab"));
}

CompSettingsTab::~CompSettingsTab() = default;

void CompSettingsTab::setCompetition(const CompetitionEntity& competition)
{
    competition_ = competition;
}

}  // namespace vrex
