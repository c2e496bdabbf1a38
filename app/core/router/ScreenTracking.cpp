/*
 * Hands each reported location, masked once, to the registered reporters in the order they were
 * added. Ids count up from 1 and are not reused.
 */
#include "core/router/ScreenTracking.h"

#include "core/router/LocationMasking.h"

#include <map>

namespace vrex {

namespace {

struct Reporters {
    std::map<int, ScreenTracking::Reporter> byId;
    int nextId = 1;
};

Reporters& reporters()
{
    static Reporters instance;
    return instance;
}

}  // namespace

int ScreenTracking::addReporter(Reporter reporter)
{
    const int id = reporters().nextId++;
    reporters().byId.emplace(id, std::move(reporter));
    return id;
}

void ScreenTracking::removeReporter(int id) { reporters().byId.erase(id); }

void ScreenTracking::report(const QString& location)
{
    // With no reporters the masking is skipped.
    if (reporters().byId.empty()) return;
    const QString masked = maskLocationSecrets(location);
    // A copy: a reporter may add or remove reporters.
    const auto current = reporters().byId;
    // Because of the copy, a reporter removed during this round is still called in it, and one
    // added waits for the next report.
    for (const auto& [id, reporter] : current) reporter(masked);
}

}  // namespace vrex
