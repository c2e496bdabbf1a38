/*
 * Defines the account actions provider with a body that throws when it is read, so a session needs
 * an override to supply a working object.
 */
#include "core/account/AccountActions.h"

namespace vrex {

const providers::Provider<std::shared_ptr<AccountActions>> accountActionsProvider(
    "accountActionsProvider", [](providers::Ref&) -> std::shared_ptr<AccountActions> {
        throw providers::UnimplementedError(
            QStringLiteral("accountActionsProvider has no value of its own: the session must be given the "
                           "accounts feature's body (featureSessionOverrides)"));
    });

}  // namespace vrex
