#pragma once

#include "platform/async/Completer.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/firestore/embedded/WriteApplier.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

// The client's local view: the server's documents with this client's pending writes on top (and,
// while offline, the states it last saw of documents others changed since). Reads are planned on
// the UI thread, answered on the database thread in one piece, and laid under the pending writes
// back on the UI thread, as those stand when the answer arrives.
namespace vrex::firestore::embedded {

// A write applied locally and not yet committed.
struct PendingBatch {
    std::uint64_t id = 0;
    std::vector<Write> writes;
    Timestamp localTime;  // server times in the local view are estimated as this
    std::optional<QString> uid;  // the user who made it; sent only while they are signed in
    QString writeId;  // with an upstream: the id it is kept and sent under
    bool restored = false;  // kept from an earlier run: nobody awaits it
    bool sending = false;  // with an upstream: handed to the server, its answer not yet in
    Completer<void> done;
    std::shared_ptr<WriteHold::State> hold;
};

// A document in the local view: the server's (or the cache's) state with pending writes on top.
struct LocalDocument {
    std::shared_ptr<const ValueMap> data;
    std::vector<PendingServerTimestamp> stamps;
    bool pending = false;
    std::int64_t version = 0;  // the stored version the data are, when no pending write changed them
};

struct LocalEntry {
    QString path;
    LocalDocument document;
};

// What lies on top of the server's documents for the signed-in user at one moment.
struct Overlay {
    bool online = true;
    QHash<QString, std::vector<std::pair<std::shared_ptr<PendingBatch>, const Write*>>> pendingByPath;
    // While offline: the state each document had before a commit this client has not seen yet.
    QHash<QString, std::optional<StoredDocument>> staleStates;

    static Overlay of(const std::deque<std::shared_ptr<PendingBatch>>& pending, const std::optional<QString>& uid,
                      bool online, const QHash<QString, std::optional<StoredDocument>>& staleOverrides);

    // The paths whose local state differs from the server's, among the query's documents.
    QSet<QString> pathsCoveredBy(const QueryDefinition& query) const;
    bool hasStaleState(const QString& path) const { return staleStates.contains(path); }
    LocalDocument withPendingWrites(const QString& path, std::shared_ptr<const ValueMap> base) const;
};

// What one reader (a listener, a read) asks of the database thread.
struct ReadRequest {
    std::vector<QString> documents;  // server states to read
    std::optional<QueryDefinition> query;  // checked as a list
    bool listQuery = true;  // and its documents on the server read
    std::int64_t widenLimitBy = 0;  // room for the documents the overlay replaces
    // A single document read: the path and, while offline, the state the client still shows.
    std::optional<QString> authorizeGet;
    std::optional<std::optional<StoredDocument>> staleState;
    // A listener's refresh after an announced commit: the documents may be read as the
    // announcements left them.
    bool followsAnnouncements = false;
};

struct ReadAnswer {
    QHash<QString, std::optional<StoredDocument>> documents;
    std::vector<StoredDocument> listed;
    std::exception_ptr error;
};

// On the store's thread: answers each request, its failure (access refused) kept with it.
std::vector<ReadAnswer> answerReads(StoreReader& backend, const std::vector<ReadRequest>& requests, const Auth& auth);

// On the UI thread: the local view of the documents an answer holds.
struct LocalReader {
    const Overlay& overlay;
    const ReadAnswer& answer;

    std::optional<StoredDocument> base(const QString& path) const;
    LocalDocument document(const QString& path) const;
    // The query's documents as the server listed them, those the overlay changes replaced by their
    // local state; unfiltered, unordered.
    std::vector<LocalEntry> listed(const QueryDefinition& query) const;
    // The query's result in order: indexes into listed(query). The server's list is the result
    // itself (in order, within the limit) unless the overlay changed some of its documents.
    std::vector<std::size_t> select(const QueryDefinition& query, const std::vector<LocalEntry>& entries) const;
};

// A plan for reading the whole of a query: the overlay's documents among it and room for them.
ReadRequest wholeQueryRequest(const QueryDefinition& query, const Overlay& overlay);

// The query's result in order: indexes into the entries.
std::vector<std::size_t> selectEntries(const QueryDefinition& query, const std::vector<LocalEntry>& entries);

}  // namespace vrex::firestore::embedded
