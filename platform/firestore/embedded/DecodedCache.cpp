/*
 * Keeps decoded documents in a list ordered by last use, with a hash from path to list position,
 * so lookups and evictions need no walk through the list. The list and the hash hold the same
 * paths, and usedBytes_ is the sum of the sizes noted in the entries; insert, remove and the
 * eviction change all three together. Nothing here locks, and even find reorders the list, so one
 * thread at a time may use a cache.
 */
#include "platform/firestore/embedded/DecodedCache.h"

namespace vrex::firestore::embedded {

namespace {

// Strings count two bytes per UTF-16 unit: ten characters add 2 * 10 + 16 = 36 bytes to
// sizeof(Value). Lists and maps recurse into their contents.
std::int64_t decodedValueSize(const Value& value)
{
    std::int64_t bytes = sizeof(Value);
    switch (value.type()) {
    case Value::Type::String:
        bytes += 2 * value.getIf<QString>()->size() + 16;
        break;
    case Value::Type::Bytes:
        bytes += value.getIf<QByteArray>()->size() + 16;
        break;
    case Value::Type::Reference:
        bytes += 2 * value.getIf<DocumentPathValue>()->path.size() + 16;
        break;
    case Value::Type::List:
        for (const Value& element : *value.getIf<ValueList>()) bytes += decodedValueSize(element);
        break;
    case Value::Type::Map:
        bytes += decodedSize(*value.getIf<ValueMap>());
        break;
    default:
        break;
    }
    return bytes;
}

}  // namespace

std::int64_t decodedSize(const ValueMap& data)
{
    std::int64_t bytes = sizeof(ValueMap);
    for (const auto& [key, value] : data) bytes += sizeof(QString) + 2 * key.size() + 16 + decodedValueSize(value);
    return bytes;
}

DecodedCache::DecodedCache(std::int64_t budgetBytes) : budgetBytes_(budgetBytes) {}

std::shared_ptr<const ValueMap> DecodedCache::find(const QString& path, std::int64_t version)
{
    const auto found = byPath_.constFind(path);
    // Another version counts as a miss; the stale entry stays until insert replaces it or it is
    // evicted.
    if (found == byPath_.cend() || (*found)->version != version) return nullptr;
    // splice moves the node itself, so the iterator kept in byPath_ stays valid.
    recency_.splice(recency_.begin(), recency_, *found);
    return (*found)->data;
}

void DecodedCache::insert(const QString& path, std::int64_t version, std::shared_ptr<const ValueMap> data)
{
    // An entry already under this path goes first, or its bytes would be counted twice and its
    // list node would lose its hash entry.
    remove(path);
    // Measured before data is moved from; the entry keeps the number, so removal subtracts exactly
    // what was added.
    const std::int64_t bytes = decodedSize(*data) + 2 * path.size() + 64;
    recency_.push_front(Entry{path, version, std::move(data), bytes});
    byPath_.insert(path, recency_.begin());
    usedBytes_ += bytes;
    evictBeyondBudget();
}

void DecodedCache::remove(const QString& path)
{
    const auto found = byPath_.find(path);
    if (found == byPath_.end()) return;
    usedBytes_ -= (*found)->bytes;
    recency_.erase(*found);
    byPath_.erase(found);
}

void DecodedCache::evictBeyondBudget()
{
    // The newest entry stays even when it alone is over the budget: it is being handed out.
    while (usedBytes_ > budgetBytes_ && recency_.size() > 1) {
        // A reference into the last node, so the hash entry must go before pop_back destroys the
        // path.
        const Entry& oldest = recency_.back();
        usedBytes_ -= oldest.bytes;
        byPath_.remove(oldest.path);
        recency_.pop_back();
    }
}

}  // namespace vrex::firestore::embedded
