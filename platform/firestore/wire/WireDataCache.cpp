/*
 * Finds encoded document data by the address of its map, writes it with WireWriter on a miss, and
 * evicts from the back of a recency list to stay within a byte budget. Table, list and byte count
 * change together.
 */
#include "platform/firestore/wire/WireDataCache.h"

#include "platform/firestore/wire/WireWriter.h"

namespace vrex::firestore::wire {

namespace {

// What an entry costs beyond its bytes: the table's node, the list's and the weak reference.
constexpr qsizetype kWireDataEntryOverhead = 96;

}  // namespace

WireDataCache::WireDataCache(qsizetype budgetBytes) : budgetBytes_(budgetBytes) {}

QByteArray WireDataCache::encodedData(const std::shared_ptr<const ValueMap>& data)
{
    const auto found = entries_.find(data.get());
    if (found != entries_.end()) {
        if (found->second.data.lock() == data) {
            recency_.splice(recency_.begin(), recency_, found->second.recency);
            return found->second.bytes;
        }
        forget(found);
    }
    WireWriter writer;
    writer.map(*data);
    QByteArray bytes = writer.take();
    bytes.squeeze();
    const qsizetype cost = bytes.size() + kWireDataEntryOverhead;
    // Larger than the whole budget: returned without being kept, so it does not push out the other
    // entries in vain.
    if (cost > budgetBytes_) return bytes;
    while (usedBytes_ + cost > budgetBytes_ && !recency_.empty()) forget(entries_.find(recency_.back()));
    recency_.push_front(data.get());
    entries_.emplace(data.get(), Entry{data, bytes, recency_.begin()});
    usedBytes_ += cost;
    return bytes;
}

void WireDataCache::forget(std::unordered_map<const ValueMap*, Entry>::iterator entry)
{
    usedBytes_ -= entry->second.bytes.size() + kWireDataEntryOverhead;
    // The list node goes first, while the entry holding its iterator still exists.
    recency_.erase(entry->second.recency);
    entries_.erase(entry);
}

}  // namespace vrex::firestore::wire
