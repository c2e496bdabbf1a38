#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vrex {

// One tag of the routes a climber sent and on how many of those routes it stands.
struct SentTagCount {
    QString tag;
    int count = 0;

    bool operator==(const SentTagCount&) const = default;
};

// The tags in the order they were first met: the radar's axes follow it.
using SentTagCounts = std::vector<SentTagCount>;

// Counts every tag of every list, keyed by the tag exactly as stored ("Crimp " and "Crimp" are two
// tags); the generator tag (also with blanks around it) is not a climbing style and is skipped.
SentTagCounts countSentTags(const std::vector<QStringList>& tagLists);

}  // namespace vrex
