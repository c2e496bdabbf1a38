/*
 * Walks a document's fields depth first and writes them into one flat JSON object, while
 * collecting the distinct element keys of its list fields. projectDocument feeds the top-level
 * fields to one ProjectionWriter, which calls itself for the fields inside maps. Buffer and first
 * flag are shared across that recursion, which keeps braces and commas right.
 */
#include "platform/firestore/embedded/DocumentProjection.h"

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/embedded/ProjectionKey.h"

#include <algorithm>

namespace vrex::firestore::embedded {

namespace {

void appendJsonString(QByteArray& out, const QByteArray& utf8)
{
    out.append('"');
    for (const char c : utf8) {
        // char may be signed: without the cast, bytes from 0x80 up would be negative and be taken
        // for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(c);
        } else if (byte < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out.append("\\u00", 4);
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0xf]);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

struct ProjectionWriter {
    const QSet<QString>* elementFields = nullptr;
    DocumentProjection projection;
    bool first = true;

    void field(const FieldPath& path, const Value& value)
    {
        const QString name = projectionName(path);
        projection.fields.append(first ? '{' : ',');
        first = false;
        appendJsonString(projection.fields, name.toUtf8());
        projection.fields.append(':');
        appendJsonString(projection.fields, valueKey(value));
        // A map gets an entry of its own and then one for each nested field, all in the same flat
        // object.
        if (const ValueMap* map = value.toMap()) {
            for (const auto& [key, nested] : *map) field(path.child(key), nested);
        } else if (const ValueList* list = value.toList(); list && (!elementFields || elementFields->contains(name))) {
            std::vector<QByteArray> keys;
            for (const Value& element : *list) {
                if (!isRankOnlyKey(element)) keys.push_back(valueKey(element));
            }
            // unique drops only neighbours that are equal, hence the sort: a list of 2, 1, 2
            // leaves two keys.
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            for (QByteArray& key : keys) projection.elements.emplace_back(name, std::move(key));
        }
    }
};

}  // namespace

DocumentProjection projectDocument(const ValueMap& data, const QSet<QString>* elementFields)
{
    ProjectionWriter writer;
    writer.elementFields = elementFields;
    for (const auto& [key, value] : data) writer.field(FieldPath::of(QStringList{key}), value);
    // first is still true when the document has no fields; then the opening brace was not written
    // either.
    writer.projection.fields.append(writer.first ? "{}" : "}");
    return std::move(writer.projection);
}

}  // namespace vrex::firestore::embedded
