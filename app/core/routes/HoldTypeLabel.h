#pragma once

#include "core/routes/HoldType.h"

#include <QString>

class QWidget;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The label of a hold role in the catalogue's language ("Start", "Mid", "Top", ...).
QString localizedLabel(HoldType type, const l10n::AppLocalizations& texts);
// The same in the language of the view (its nearest localisation scope).
QString localizedLabel(HoldType type, const QWidget* context);

}  // namespace vrex
