/*
 * Derives the administrator flags from one AdminInputs value that the session supplies by
 * override. Each flag watches its source, so a changed input recomputes it.
 */
#include "core/providers/AdminProviders.h"

namespace vrex {

using providers::Provider;
using providers::Ref;

const Provider<AdminInputs> adminInputsProvider("adminInputsProvider", [](Ref&) -> AdminInputs {
    throw providers::UnimplementedError(QStringLiteral(
        "adminInputsProvider has no value of its own: the session must override it with the account's role providers"));
});

const Provider<bool> adminAccessAllowedProvider("adminAccessAllowedProvider", [](Ref& ref) {
    const AdminInputs inputs = ref.watch(adminInputsProvider);
    return inputs.ownerAccount || inputs.admin;
});

const Provider<bool> adminModeEffectiveProvider("adminModeEffectiveProvider", [](Ref& ref) {
    const AdminInputs inputs = ref.watch(adminInputsProvider);
    // Stricter than the access flag above: an owner account without the administrator role may
    // open the tools but does not get this mode.
    return inputs.adminSessionActive && inputs.admin;
});

const Provider<bool> generatorInsightsProvider("generatorInsightsProvider", [](Ref& ref) {
    return ref.watch(adminInputsProvider).adminSessionActive || ref.watch(adminModeEffectiveProvider);
});

}  // namespace vrex
