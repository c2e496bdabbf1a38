#pragma once

#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// What the host shows during a browser sign-in, handed over with the request: the host has no
// texts of its own, so these follow the app's language.
struct WebAuthTexts {
    QString waiting;  // the host's panel while the browser is out
    QString cancel;   // the panel's button that gives the sign-in up
    QString done;     // the page the browser shows once it came back to this computer
};

WebAuthTexts webAuthTexts(const l10n::AppLocalizations& l);

}  // namespace vrex
