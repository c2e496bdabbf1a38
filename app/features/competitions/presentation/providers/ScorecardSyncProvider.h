#pragma once

// One climber's scorecard in one competition while a screen (or the rescue) listens: the live,
// map and paper views watch the state and call the notifier's commands.
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/ClimberAttemptsArgs.h"
#include "features/competitions/presentation/providers/ScorecardSyncState.h"
#include "platform/providers/Providers.h"

#include <memory>

namespace vrex {

class ScorecardSyncEngine;

class ScorecardSyncNotifier : public providers::StateNotifier<ScorecardSyncState> {
public:
    // Loads the device backup; the server's copy and the competition are followed from the next
    // event-loop turn on.
    ScorecardSyncState build(const ClimberAttemptsArgs& key);

    // The climber's new result on one boulder; ignored once the scorecard is finished.
    void updateResult(const BoulderAttempt& attempt);
    // Hands the scorecard in; ignored when it is already finished.
    void markFinished();
    // Sync now (the sync chip).
    void retry();
    // The live screen's answer, after every build, whether the climber may compete now.
    void allowCreate(bool allowed);

private:
    std::shared_ptr<ScorecardSyncEngine> engine_;
};

extern const providers::NotifierProviderFamily<ScorecardSyncNotifier, ClimberAttemptsArgs> scorecardSyncProvider;

}  // namespace vrex
