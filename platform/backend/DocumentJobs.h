#pragma once

namespace vrex::firestore::embedded {
class EmbeddedBackend;
}

namespace vrex::backend {

// The server's own work after document changes, the same on every database server (the embedded
// one and vrex-server's over PostgreSQL): friend handshakes, search keys, the covers kept from
// community photos, the climbers' grade votes, poll counts, the generator templates' route counts,
// competitions' live rankings, notifications and logbook imports; and, right after the opening,
// e-mail addresses that earlier versions stored in public profiles made private before any client
// reads. The photo backups' jobs need the file store and are registered with it.
void registerDocumentJobs(firestore::embedded::EmbeddedBackend& database);

}  // namespace vrex::backend
