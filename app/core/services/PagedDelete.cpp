#include "core/services/PagedDelete.h"

namespace vrex {

QCoro::Task<int> deleteInPages(firestore::Query query, int pageSize)
{
    const firestore::Query page = query.limit(pageSize);
    const firestore::GetOptions fromServer{firestore::Source::Server};
    int deleted = 0;
    for (;;) {
        // From the server: a deletion acts on what is stored, and offline it fails at once
        // instead of waiting on a queue that cannot drain.
        const firestore::QuerySnapshot snapshot = co_await page.get(fromServer);
        if (snapshot.empty()) break;
        firestore::WriteBatch batch = firestore::Firestore(query.engine()).batch();
        for (const firestore::DocumentSnapshot& document : snapshot.docs()) batch.remove(document.reference());
        co_await batch.commit();
        deleted += static_cast<int>(snapshot.size());
        if (static_cast<int>(snapshot.size()) < pageSize) break;
    }
    co_return deleted;
}

}  // namespace vrex
