// The walls tab's documents at a large app's size: the scale bench's generated walls (bench/firestore
// WallCorpus) laid out as the app stores them, every fifth one an outdoor area under outdoorAreas/
// with an "sk-" id, each wall with three of the given photos.
#pragma once

#include "bench/firestore/RouteCorpus.h"

#include <QStringList>

#include <vector>

namespace vrex::bench {

std::vector<CorpusDocument> wallsTabDocuments(int count, const QStringList& photoUrls);

}  // namespace vrex::bench
