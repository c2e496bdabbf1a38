#pragma once

#include "platform/firestore/Value.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>

namespace vrex::firestore::embedded {

// Decoded documents by path and version, so that documents read again are not decoded again.
// Bounded by the memory the decoded values take (an estimate of each document's size): the
// least recently used documents leave first.
class DecodedCache {
public:
    explicit DecodedCache(std::int64_t budgetBytes);

    // The decoded fields of the document at this version, or null.
    std::shared_ptr<const ValueMap> find(const QString& path, std::int64_t version);
    void insert(const QString& path, std::int64_t version, std::shared_ptr<const ValueMap> data);
    void remove(const QString& path);

    std::int64_t usedBytes() const { return usedBytes_; }
    qsizetype size() const { return byPath_.size(); }

private:
    struct Entry {
        QString path;
        std::int64_t version;
        std::shared_ptr<const ValueMap> data;
        std::int64_t bytes;
    };
    using Recency = std::list<Entry>;  // most recently used first

    void evictBeyondBudget();

    std::int64_t budgetBytes_;
    std::int64_t usedBytes_ = 0;
    Recency recency_;
    QHash<QString, Recency::iterator> byPath_;
};

// An estimate of the memory a decoded document takes, in bytes.
std::int64_t decodedSize(const ValueMap& data);

}  // namespace vrex::firestore::embedded
