#pragma once

#include "platform/firestore/References.h"
#include "platform/firestore/Write.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace vrex::firestore {

// Writes that commit together or not at all (at most 500). Malformed data throws
// FirestoreException "invalid-argument" when it is added.
class WriteBatch {
public:
    explicit WriteBatch(std::shared_ptr<FirestoreEngine> engine);

    WriteBatch& set(const DocumentReference& document, const ValueMap& data, SetOptions options = {});
    WriteBatch& update(const DocumentReference& document, const ValueMap& fields);
    WriteBatch& update(const DocumentReference& document, std::vector<std::pair<FieldPath, Value>> fields);
    WriteBatch& remove(const DocumentReference& document);

    // Applies the writes locally at once and resolves when the server has committed them all;
    // a batch commits once ("failed-precondition" after that).
    QCoro::Task<void> commit();

    std::size_t size() const { return writes_.size(); }

private:
    void add(const DocumentReference& document, Write write);

    std::shared_ptr<FirestoreEngine> engine_;
    std::vector<Write> writes_;
    bool committed_ = false;
};

}  // namespace vrex::firestore
