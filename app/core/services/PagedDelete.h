#pragma once

#include "platform/firestore/Firestore.h"

#include <qcoro/qcorotask.h>

namespace vrex {

// Documents deleted per write batch: well under the 500 writes one commit may hold.
inline constexpr int kDeletePageSize = 400;

// Deletes every document the query selects, a page at a time: reads at most `pageSize` documents
// from the server, deletes them in one batch, and goes on while a page comes back full. Gives the
// number deleted; the first failed read or commit passes its error on (the pages before stay deleted).
QCoro::Task<int> deleteInPages(firestore::Query query, int pageSize = kDeletePageSize);

}  // namespace vrex
