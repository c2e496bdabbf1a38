#pragma once

#include "features/accounts/domain/AuthFailure.h"

#include <QString>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// What a failure shows: the catalogue text of its kind, a line break, "[debug] " and the detail
// (also in a release build, so a report from a user names the cause).
QString authFailureMessage(const l10n::AppLocalizations& strings, const AuthFailure& failure);

}  // namespace vrex
