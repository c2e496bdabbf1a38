#pragma once

#include "core/routes/HoldType.h"
#include "features/competitions/presentation/live/CompBoulderStatus.h"

#include <QColor>
#include <QString>

#include <variant>
#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}
struct AppTheme;

// One row of the help sheet's colour lists: a hold role or a boulder status.
struct CompHelpRow {
    std::variant<HoldType, CompBoulderStatus> what;

    QColor fill(const AppTheme& theme) const;
    QColor ring(const AppTheme& theme) const;
    QString text(const l10n::AppLocalizations& l) const;
};

// Every hold role in order, then every status in order.
std::vector<CompHelpRow> compHelpHoldRows();
std::vector<CompHelpRow> compHelpStatusRows();

}  // namespace vrex
