#pragma once

// The notes of the attempts card's failures: a refusal by the database's access rules is told as
// such, any other failure as a plain failure.
#include <QString>

#include <exception>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// A write of attempts that failed.
QString attemptsWriteFailureText(const l10n::AppLocalizations& l, std::exception_ptr error);
// Taking a send back that failed.
QString cancelSendFailureText(const l10n::AppLocalizations& l, std::exception_ptr error);

}  // namespace vrex
