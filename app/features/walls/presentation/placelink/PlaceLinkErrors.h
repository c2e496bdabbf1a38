#pragma once

// The sentence the place link sheet shows for a failed search or save.
#include <QString>

#include <exception>

class QWidget;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// Places failures by their status and reason; database, sign-in and file-store failures and
// finished sentences as the app tells them everywhere; everything else (time-outs, an unreachable
// proxy) as the photo server not answering.
QString placeLinkErrorText(const l10n::AppLocalizations& texts, const QWidget* context, std::exception_ptr error);

}  // namespace vrex
