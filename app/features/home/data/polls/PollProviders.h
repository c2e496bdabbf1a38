#pragma once

#include "features/home/data/polls/DismissedPollsNotifier.h"
#include "features/home/data/polls/PollRepository.h"
#include "features/home/domain/polls/PollEntity.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// The polls of the session's database.
extern const providers::Provider<std::shared_ptr<PollRepository>> pollRepositoryProvider;

// The polls to offer on the home screen, newest first; one empty list while nobody is signed in.
// Visibility is decided when a snapshot arrives or the user changes, not on a timer. Kept for the
// session.
extern const providers::StreamProvider<std::vector<PollEntity>> activePollsProvider;

// The signed-in user's vote in a poll (by poll id), none while there is none or nobody is signed
// in. Kept for the session.
extern const providers::StreamProviderFamily<std::optional<PollVote>, QString> myPollVoteProvider;

}  // namespace vrex
