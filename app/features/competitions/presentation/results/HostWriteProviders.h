#pragma once

// The signed-in organiser's kept paper-card writes, made anew for each user; making it sends what
// an earlier run of that user kept.
#include "features/competitions/presentation/results/HostWriteBackups.h"
#include "platform/providers/Providers.h"

#include <memory>

namespace vrex {

extern const providers::Provider<std::shared_ptr<HostWriteBackups>> hostWriteBackupsProvider;

}  // namespace vrex
