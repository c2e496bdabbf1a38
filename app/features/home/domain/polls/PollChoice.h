#pragma once

#include "features/home/domain/polls/PollEntity.h"

#include <QList>

namespace vrex {

// The options chosen on a card after a tap on one: a multiple-choice poll adds the index or takes it
// away again; any other poll keeps only the index tapped last. Kept in the order of the taps.
QList<int> pollChoiceAfterTap(PollType type, QList<int> chosen, int index);

}  // namespace vrex
