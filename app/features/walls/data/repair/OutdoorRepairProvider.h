#pragma once

#include "platform/providers/Providers.h"

#include <QString>

namespace vrex {

// The done marker of the outdoor repair for a user on this device (a boolean preference).
QString outdoorRepairDoneKey(const QString& uid);

// The outdoor repair of the owner account, run once per session on first watch and never again on
// this device once it has succeeded: the number of documents written, 0 when it did not run (no
// user, not the owner account, already done) or failed (the marker stays unset, so the next
// session tries again).
extern const providers::FutureProvider<int> outdoorRepairProvider;

}  // namespace vrex
