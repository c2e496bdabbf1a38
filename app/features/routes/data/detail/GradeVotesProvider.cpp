/*
 * Streams one route's vote document as an optional map. watchGradeVotes does the work on whatever
 * database it is given, and gradeVotesProvider calls it with the default one for each route id. A
 * bad id ends in a stream holding a single empty value, whereas read errors travel through the
 * snapshot stream.
 */
#include "features/routes/data/detail/GradeVotesProvider.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"

namespace vrex {

namespace {
const QString kGradeVotesCollection = QStringLiteral("gradeVotes");
}  // namespace

Stream<std::optional<firestore::ValueMap>> watchGradeVotes(firestore::Firestore db, const QString& routeId)
{
    firestore::DocumentReference document;
    try {
        document = db.collection(kGradeVotesCollection).doc(firestore::resource_path::requireSegment(routeId));
    } catch (const firestore::FirestoreException&) {
        return Stream<std::optional<firestore::ValueMap>>::value(std::nullopt);
    }
    return document.snapshots().map([](const firestore::DocumentSnapshot& snapshot) -> std::optional<firestore::ValueMap> {
        // No document gives nullopt, while a document without fields gives an empty map, so
        // callers can tell the two apart.
        if (!snapshot.exists()) return std::nullopt;
        return snapshot.data();
    });
}

const providers::StreamProviderFamily<std::optional<firestore::ValueMap>, QString> gradeVotesProvider(
    "gradeVotesProvider", providers::AutoDispose,
    [](providers::Ref&, const QString& routeId) -> Stream<std::optional<firestore::ValueMap>> {
        return watchGradeVotes(firestore::Firestore::instance(), routeId);
    });

}  // namespace vrex
