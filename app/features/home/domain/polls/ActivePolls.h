#pragma once

#include "features/home/domain/polls/PollEntity.h"

#include <QDateTime>

#include <vector>

namespace vrex {

// The polls to offer at `now`: visible then and with a question, newest first by `createdAt`
// (a poll without one counts as made on 1 January 2000, local time).
std::vector<PollEntity> pollsToOffer(std::vector<PollEntity> polls, const QDateTime& now);

}  // namespace vrex
