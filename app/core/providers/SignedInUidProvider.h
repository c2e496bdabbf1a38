#pragma once

#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

namespace vrex {

// The signed-in user's uid as the session's providers follow it: none while nobody is signed in.
// Taken from the process's sign-in client; the services that belong to one signed-in user
// (display sync, push registration) watch it.
extern const providers::StreamProvider<std::optional<QString>> signedInUidProvider;

// The uid a value of signedInUidProvider holds; none while it loads or failed.
std::optional<QString> signedInUidOf(const providers::AsyncValue<std::optional<QString>>& value);

}  // namespace vrex
