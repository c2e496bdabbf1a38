/*
 * Builds one line of text for messages from an index definition: the equality fields, then the
 * list field, then the ordered fields, each part left out when it is empty.
 */
#include "platform/backend/rules/IndexDefinition.h"

#include <QStringList>

namespace vrex::backend::rules {

QString IndexDefinition::describe() const
{
    QStringList parts;
    for (const firestore::FieldPath& field : equalities) parts << field.toString() + QStringLiteral(" ==");
    if (arrayContains) parts << arrayContains->toString() + QStringLiteral(" array-contains");
    QStringList ordered;
    for (const firestore::FieldPath& field : orderBy) ordered << field.toString();
    if (!ordered.isEmpty()) parts << QStringLiteral("order by ") + ordered.join(QStringLiteral(", "));
    const QString where = scope == IndexScope::CollectionGroup ? QStringLiteral("collection group") : QStringLiteral("collection");
    // An index without fields still reads as a full line: "routes" in collection scope gives
    // "routes (collection): documents by id".
    return QStringLiteral("%1 (%2): %3").arg(collectionId, where, parts.isEmpty() ? QStringLiteral("documents by id") : parts.join(QStringLiteral(", ")));
}

}  // namespace vrex::backend::rules
