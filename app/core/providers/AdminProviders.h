#pragma once

#include "platform/providers/Providers.h"

namespace vrex {

// What the administrator flags are made of; the account's own providers supply it.
struct AdminInputs {
    bool ownerAccount = false;        // isOwnerAccountProvider: the e-mail is a configured owner account
    bool admin = false;               // isAdminProvider: the role is administrator
    bool adminSessionActive = false;  // adminSessionActiveProvider: always false in this build
    friend bool operator==(const AdminInputs&, const AdminInputs&) = default;
};

// Has no value of its own: the session wiring overrides it with the account's providers —
//   adminInputsProvider.overrideWith([](Ref& ref) {
//       return AdminInputs{ref.watch(isOwnerAccountProvider), ref.watch(isAdminProvider),
//                          ref.watch(adminSessionActiveProvider)};
//   })
// — and reading it without that override fails, so an unwired container never grants anything.
extern const providers::Provider<AdminInputs> adminInputsProvider;

// The account may open the administrator tools: an owner account or the administrator role.
extern const providers::Provider<bool> adminAccessAllowedProvider;
// Administrator variants are shown: an administrator session is active and the role is administrator.
extern const providers::Provider<bool> adminModeEffectiveProvider;
// The generator explains how it made a route: an administrator session, or the administrator mode.
extern const providers::Provider<bool> generatorInsightsProvider;

}  // namespace vrex
