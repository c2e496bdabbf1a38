#pragma once

// The people of a wall come from several live lists at once (favourites, ascent records, routes):
// each list's latest set of ids and the union of them all, and the stream that keeps that union
// as the lists change.
#include "platform/async/Stream.h"

#include <QStringList>

#include <cstddef>
#include <vector>

namespace vrex {

// The latest set of each source (empty until the source delivers one) and their union.
class CombinedSets {
public:
    explicit CombinedSets(std::size_t sources) : latest_(sources) {}

    // The source's new set replaces its last one.
    void replace(std::size_t source, QStringList set);
    // Every id of the latest sets, each once, in source order and within a source in its order.
    QStringList united() const;

private:
    std::vector<QStringList> latest_;
};

// One stream of the union of the sources' latest sets. Listening subscribes to every source at
// once; each event of a source replaces its set and emits the union of all, so the first value
// comes with the first answer of any source. An error of a source is passed on and every source
// stays subscribed; a source that ends keeps its last set. The stream never ends by itself;
// cancelling it cancels the sources one after the other.
Stream<QStringList> combineSets(std::vector<Stream<QStringList>> sources);

}  // namespace vrex
