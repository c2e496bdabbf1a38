#pragma once

#include "features/accounts/domain/AuthFailure.h"
#include "features/accounts/domain/AuthProviderKind.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class VrexDialogFrame;

// What the account-exists dialog offers: to sign in with the provider the account already uses
// (Google when the failure names no provider we know), shown by its name, for the e-mail.
struct AccountLinkOffer {
    AuthProviderKind kind = AuthProviderKind::google;
    QString providerName;
    QString email;  // empty when the failure carries none
};

AccountLinkOffer accountLinkOfferFor(const AuthAccountExistsFailure& failure);

// The dialog: the title authAccountExistsTitle, the text authAccountExistsBody with the e-mail and
// the provider's name, a text button commonCancel that closes it with false and a filled button
// authContinueWith (Enter) that closes it with true.
VrexDialogFrame* buildAccountExistsDialog(const l10n::AppLocalizations& strings, const AccountLinkOffer& offer);

// Shows the dialog over the window; true or false by the button pressed, none when it was closed
// otherwise (Escape, a click outside).
QCoro::Task<std::optional<bool>> showAccountExistsDialog(std::shared_ptr<const l10n::AppLocalizations> strings,
                                                         AccountLinkOffer offer);

}  // namespace vrex
