/*
 * Turns dotted text into path segments and back, and follows such segments through nested maps to
 * read, set or remove one field. Reading and removing stop quietly where the path breaks off,
 * while setting builds the maps it needs. An empty path finds nothing and changes nothing.
 */
#include "platform/firestore/FieldPath.h"

#include <QRegularExpression>

namespace vrex::firestore {

namespace {

const QString kDocumentIdName = QStringLiteral("__name__");

bool isPlainIdentifier(const QString& segment)
{
    // The pattern ends in \z because $ would also match before a final newline and let such a name
    // through unquoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\z"));
    return plain.match(segment).hasMatch();
}

}  // namespace

FieldPath::FieldPath(const QString& dotted)
{
    if (dotted == kDocumentIdName) {
        segments_ = QStringList{kDocumentIdName};
        return;
    }
    // Empty parts are kept: "a..b" gives three segments and an empty text gives one empty segment,
    // so isEmpty() is false for it. Query building rejects such paths in requireField().
    segments_ = dotted.split(QLatin1Char('.'));
}

FieldPath FieldPath::of(QStringList segments)
{
    FieldPath path;
    path.segments_ = std::move(segments);
    return path;
}

FieldPath FieldPath::documentId()
{
    return of(QStringList{kDocumentIdName});
}

bool FieldPath::isDocumentId() const
{
    return segments_.size() == 1 && segments_.front() == kDocumentIdName;
}

bool FieldPath::startsWith(const FieldPath& other) const
{
    // Keeps the index below in range; an empty path counts as a prefix of every path.
    if (other.segments_.size() > segments_.size()) return false;
    for (qsizetype i = 0; i < other.segments_.size(); ++i) {
        if (segments_[i] != other.segments_[i]) return false;
    }
    return true;
}

FieldPath FieldPath::child(const QString& segment) const
{
    FieldPath path = *this;
    path.segments_.append(segment);
    return path;
}

QString FieldPath::toString() const
{
    QStringList parts;
    parts.reserve(segments_.size());
    for (const QString& segment : segments_) {
        if (isPlainIdentifier(segment) || isDocumentId()) {
            parts << segment;
        } else {
            QString escaped = segment;
            // Backslashes are doubled first; in the other order the backslashes added before
            // backticks would be doubled too.
            escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('`'), QStringLiteral("\\`"));
            parts << QLatin1Char('`') + escaped + QLatin1Char('`');
        }
    }
    return parts.join(QLatin1Char('.'));
}

const Value* lookupField(const ValueMap& map, const FieldPath& path)
{
    const ValueMap* current = &map;
    const Value* found = nullptr;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!current) return nullptr;
        found = current->find(path.segments()[i]);
        if (!found) return nullptr;
        // Null when the value is not a map. That is fine on the last segment, but on an earlier
        // one the next turn returns nullptr.
        current = found->toMap();
    }
    return found;
}

void setField(ValueMap& map, const FieldPath& path, Value value)
{
    if (path.isEmpty()) return;
    ValueMap* current = &map;
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        const QString& segment = path.segments()[i];
        Value* next = current->find(segment);
        // A value in the way is lost: setting "a.b" to 1 where "a" holds 5 leaves "a" as a map
        // with only "b". The second find() fetches the stored map, so the walk goes on inside the
        // document and not in a temporary.
        if (!next || !next->is<ValueMap>()) {
            current->insert(segment, ValueMap{});
            next = current->find(segment);
        }
        current = next->getIf<ValueMap>();
    }
    current->insert(path.segments().back(), std::move(value));
}

void removeField(ValueMap& map, const FieldPath& path)
{
    if (path.isEmpty()) return;
    ValueMap* current = &map;
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        Value* next = current->find(path.segments()[i]);
        if (!next) return;
        current = next->getIf<ValueMap>();
        if (!current) return;
    }
    // Only the last segment goes; a map emptied by this stays in its parent.
    current->remove(path.segments().back());
}

}  // namespace vrex::firestore
