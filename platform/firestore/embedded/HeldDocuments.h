#pragma once

#include "platform/firestore/embedded/DocumentStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

// Documents a server read lately, by path, each with the bytes its reader made of it to send, so a
// point read of one still held is answered without a read of the store. Every commit the backend
// announces forgets the paths it wrote, inside the commit, before the commit is answered; and what
// a read found is kept only when no commit touching its path was announced after the read began
// (a read that began before a commit may end after it, with the document as it was before). So
// what is held is each document as every commit announced here left it, or newer. Absence is held
// as a document is. Bounded by bytes, the least recently used leaving first. Safe from any thread.
class HeldDocuments {
public:
    struct Held {
        QString path;
        std::optional<StoredDocument> document;  // none: no document at the path
        QByteArray encoded;                      // what the reader made of it to send
    };
    // Taken before a read of the store begins, handed back with what it found.
    using ReadTicket = std::uint64_t;

    static constexpr std::int64_t kDefaultBudgetBytes = 64 * 1024 * 1024;

    explicit HeldDocuments(std::int64_t budgetBytes = kDefaultBudgetBytes);
    HeldDocuments(const HeldDocuments&) = delete;
    HeldDocuments& operator=(const HeldDocuments&) = delete;

    ReadTicket beforeRead() const;
    // Keeps what a read begun at the ticket found at the path; false (nothing kept) when a commit
    // touching the path was announced since the ticket, or the table was emptied or is closed.
    bool keep(ReadTicket ticket, const QString& path, std::optional<StoredDocument> document, QByteArray encoded);
    // The held entry, now the most recently used; null when the path is not held.
    std::shared_ptr<const Held> find(const QString& path);
    // Commits that wrote these paths were announced: they are read again.
    void forget(const std::vector<QString>& paths);
    // Empties the table and keeps nothing until opened again (while the commits of other servers
    // cannot be heard); reads begun before it is opened again keep nothing either.
    void close();
    void open();
    bool isOpen() const;

    std::int64_t usedBytes() const;
    std::size_t size() const;

private:
    struct Entry {
        std::shared_ptr<const Held> held;
        std::int64_t cost = 0;
    };
    using Recency = std::list<Entry>;  // most recently used first

    static std::int64_t costOf(const Held& held);
    void eraseLocked(Recency::iterator entry);
    void raiseFloorLocked();

    // Paths forgotten at a sequence number are remembered for this many paths; past it they are
    // dropped together and every read begun before is refused instead.
    static constexpr qsizetype kMaxTouched = 20'000;

    mutable std::mutex mutex_;
    std::int64_t budgetBytes_;
    std::int64_t usedBytes_ = 0;
    Recency recency_;
    QHash<QString, Recency::iterator> byPath_;
    // Raised by every forget(), close() and open(); a ticket is its value when the read began.
    std::uint64_t sequence_ = 0;
    // When each path was last forgotten, and below which tickets nothing is kept.
    QHash<QString, std::uint64_t> touchedAt_;
    std::uint64_t floor_ = 0;
    bool open_ = true;
    mutable bool readsBegun_ = false;
};

}  // namespace vrex::firestore::embedded
