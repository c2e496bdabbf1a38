#pragma once

#include "platform/firestore/Value.h"

#include <QByteArray>

#include <list>
#include <memory>
#include <unordered_map>

namespace vrex::firestore::wire {

// The wire bytes of documents' data, kept by the decoded data they encode. A server lists the same
// documents to many clients, and its store hands out one shared decoded map per document version,
// so each is encoded once while it stays here. Bounded by bytes, the least recently used leaving
// first; used on one thread.
class WireDataCache {
public:
    explicit WireDataCache(qsizetype budgetBytes = kDefaultBudgetBytes);
    WireDataCache(const WireDataCache&) = delete;
    WireDataCache& operator=(const WireDataCache&) = delete;

    // The bytes WireWriter::map writes for the data: kept ones, or written now and kept.
    QByteArray encodedData(const std::shared_ptr<const ValueMap>& data);

    qsizetype usedBytes() const { return usedBytes_; }
    std::size_t size() const { return entries_.size(); }

    static constexpr qsizetype kDefaultBudgetBytes = 32 * 1024 * 1024;

private:
    struct Entry {
        // Checked before the bytes are used: a map freed and another made at its address is not it.
        std::weak_ptr<const ValueMap> data;
        QByteArray bytes;
        std::list<const ValueMap*>::iterator recency;
    };

    void forget(std::unordered_map<const ValueMap*, Entry>::iterator entry);

    qsizetype budgetBytes_;
    qsizetype usedBytes_ = 0;
    std::unordered_map<const ValueMap*, Entry> entries_;
    std::list<const ValueMap*> recency_;  // most recently used first
};

}  // namespace vrex::firestore::wire
