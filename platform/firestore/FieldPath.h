#pragma once

#include "platform/firestore/Value.h"

#include <QString>
#include <QStringList>

namespace vrex::firestore {

// The path to a field inside a document: its segments from the top-level field down. A text
// converts implicitly by splitting at dots ("stats.sends" is the field "sends" of the map "stats");
// of() takes segments literally, for field names that contain dots.
class FieldPath {
public:
    FieldPath() = default;
    FieldPath(const QString& dotted);  // NOLINT(google-explicit-constructor): feature code passes texts
    FieldPath(const char* dotted) : FieldPath(QString::fromUtf8(dotted)) {}
    FieldPath(QLatin1String dotted) : FieldPath(QString(dotted)) {}

    static FieldPath of(QStringList segments);
    // The document's own id (or full path, in comparisons), usable in where() and orderBy().
    static FieldPath documentId();

    const QStringList& segments() const { return segments_; }
    qsizetype size() const { return segments_.size(); }
    bool isEmpty() const { return segments_.isEmpty(); }
    bool isDocumentId() const;
    // Whether this path is other or lies inside it ("a" is a prefix of "a.b").
    bool startsWith(const FieldPath& other) const;
    FieldPath child(const QString& segment) const;

    // The dotted form; segments that are not plain identifiers are quoted with backticks.
    QString toString() const;

    friend bool operator==(const FieldPath&, const FieldPath&) = default;
    friend bool operator<(const FieldPath& a, const FieldPath& b) { return a.segments_ < b.segments_; }

private:
    QStringList segments_;
};

// The value at the path inside the map, or nullptr when a segment is missing or not a map.
const Value* lookupField(const ValueMap& map, const FieldPath& path);
// Sets the value at the path, creating intermediate maps (and replacing non-map values on the way).
void setField(ValueMap& map, const FieldPath& path, Value value);
// Removes the field at the path; nothing happens when it is not there.
void removeField(ValueMap& map, const FieldPath& path);

}  // namespace vrex::firestore
