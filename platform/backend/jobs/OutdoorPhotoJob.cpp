/*
 * Keeps the community photo shown on an outdoor area, sector or problem in step with the documents
 * in outdoorPhotos. An event supplies only the document id, which is parsed into target, user and
 * slot. The target's photos are then read afresh, those whose path and address match their slot
 * are kept, and the newest is compared with the cover fields. Because the result is worked out
 * from the stored documents and not from the change itself, an added, edited or removed photo
 * takes the same path, and a repeated event finds nothing left to write.
 */
#include "platform/backend/jobs/OutdoorPhotoJob.h"

#include "platform/storage/DownloadUrl.h"

#include <QUrl>

#include <optional>
#include <vector>

namespace vrex::backend::jobs {

namespace {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;
using firestore::embedded::EmbeddedBackend;

const QString kOutdoorPhotoCollection = QStringLiteral("outdoorPhotos");
// Slots are parsed as a single digit, so a count above 10 would also need a new parser in
// outdoorPhotoIdOf.
constexpr int kOutdoorPhotoSlots = 5;

// A place as a photo id names it.
struct OutdoorPhotoTarget {
    QString text;  // "a~…", "s~…~…" or "r~…~…"
    QChar kind;    // 'a', 's' or 'r'
    QString areaId;
    QString childId;  // the sector or problem id; empty for an area
};

struct OutdoorPhotoId {
    OutdoorPhotoTarget target;
    QString uid;
    int slot = 0;
};

// Accepts one id component. The separators "~" and "__" and the slash are refused because the
// component is embedded in photo ids and object paths, where they would shift the boundaries; a
// single underscore is fine.
bool outdoorPhotoPart(const QString& part)
{
    return !part.isEmpty() && !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('~')) &&
           !part.contains(QLatin1String("__")) && part != QLatin1String(".") && part != QLatin1String("..");
}

std::optional<OutdoorPhotoTarget> outdoorPhotoTargetOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('~'));
    if (parts.size() < 2 || parts[0].size() != 1) return std::nullopt;
    const QChar kind = parts[0][0];
    // An area has 2 parts and a sector or problem 3, so "a~x~y" and "s~x" both fail. An unknown
    // kind expects 0, which the size check above has already ruled out.
    const qsizetype expected = kind == QLatin1Char('a') ? 2 : (kind == QLatin1Char('s') || kind == QLatin1Char('r')) ? 3 : 0;
    if (parts.size() != expected) return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!outdoorPhotoPart(parts[i])) return std::nullopt;
    }
    return OutdoorPhotoTarget{text, kind, parts[1], expected == 3 ? parts[2] : QString()};
}

// "{target}__{uid}__{slot}", the slot 0 to 4.
std::optional<OutdoorPhotoId> outdoorPhotoIdOf(const QString& id)
{
    // Parsed from the right: in "r~A~P__u1__2" the last "__" cuts off slot 2, the one before it
    // cuts off u1, and the rest is the target. Both positions must be above 0, so an empty target
    // is refused.
    const qsizetype slotAt = id.lastIndexOf(QLatin1String("__"));
    if (slotAt <= 0) return std::nullopt;
    const qsizetype uidAt = id.lastIndexOf(QLatin1String("__"), slotAt - 1);
    if (uidAt <= 0) return std::nullopt;
    const QString slotText = id.mid(slotAt + 2);
    // With 5 slots the highest digit is '4', so "5", "00" and an empty slot are refused, and toInt
    // below cannot fail.
    if (slotText.size() != 1 || slotText[0] < QLatin1Char('0') || slotText[0] > QLatin1Char('0' + kOutdoorPhotoSlots - 1))
        return std::nullopt;
    const QString uid = id.mid(uidAt + 2, slotAt - uidAt - 2);
    if (!outdoorPhotoPart(uid)) return std::nullopt;
    const auto target = outdoorPhotoTargetOf(id.left(uidAt));
    if (!target) return std::nullopt;
    return OutdoorPhotoId{*target, uid, slotText.toInt()};
}

// The object the photo of this slot is stored as.
QString outdoorPhotoObjectPath(const OutdoorPhotoId& id)
{
    const QString kind = id.target.kind == QLatin1Char('r')   ? QStringLiteral("route")
                         : id.target.kind == QLatin1Char('s') ? QStringLiteral("sector")
                                                              : QStringLiteral("area");
    // An area has no child id, so its name repeats the kind: "a~A__u1__0" gives
    // walls/A/community/u1/area-area-0.jpg, while "r~A~P__u1__2" gives
    // walls/A/community/u1/route-P-2.jpg.
    const QString name = id.target.childId.isEmpty() ? QStringLiteral("area") : id.target.childId;
    // The strings go into one arg call, which fills the places in a single pass, so a "%1" inside
    // an id is not replaced again.
    return QStringLiteral("walls/%1/community/%2/%3-%4-%5.jpg")
        .arg(id.target.areaId, id.uid, kind, name, QString::number(id.slot));
}

QString outdoorPhotoText(const ValueMap& data, const char* field)
{
    // A missing field and one of another type both read as empty text, which then fails the
    // comparisons made by the callers.
    const auto* text = data.value(QString::fromLatin1(field)).getIf<QString>();
    return text ? *text : QString();
}

struct OutdoorPhotoChoice {
    QString url;
    Timestamp createdAt;
    QString documentId;
};

// The photo's address when the document really describes its slot's stored object.
std::optional<OutdoorPhotoChoice> outdoorPhotoUsable(const QString& documentId, const ValueMap& data)
{
    const auto id = outdoorPhotoIdOf(documentId);
    if (!id) return std::nullopt;
    const QString expectedPath = outdoorPhotoObjectPath(*id);
    if (outdoorPhotoText(data, "path") != expectedPath) return std::nullopt;
    const QString url = outdoorPhotoText(data, "url").trimmed();
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http")))
        return std::nullopt;
    const auto location = storage::objectLocationOfUrl(parsed);
    // The path field alone is not enough: the address must lead to the same object, or a document
    // could name its own slot while showing another picture.
    if (!location || location->path != expectedPath) return std::nullopt;
    const auto* createdAt = data.value(QStringLiteral("createdAt")).getIf<Timestamp>();
    // A photo without a createdAt timestamp stays usable and is ranked with a default Timestamp.
    return OutdoorPhotoChoice{url, createdAt ? *createdAt : Timestamp{}, documentId};
}

// The newest usable photo of the target among the stored photo documents.
std::optional<OutdoorPhotoChoice> outdoorPhotoNewest(EmbeddedBackend& backend, const QString& target)
{
    firestore::QueryDefinition all;
    all.collectionPath = kOutdoorPhotoCollection;
    // The closing "__" keeps "a~x" from also matching photos of "a~xy".
    const QString prefix = kOutdoorPhotoCollection + QLatin1Char('/') + target + QStringLiteral("__");
    std::optional<OutdoorPhotoChoice> newest;
    for (const auto& document : backend.documentsOf(all)) {
        if (!document.path.startsWith(prefix) || !document.data) continue;
        const QString documentId = document.path.mid(kOutdoorPhotoCollection.size() + 1);
        const auto id = outdoorPhotoIdOf(documentId);
        // The prefix can still match another target: "a~x___u__0" starts with "a~x__" but parses
        // as target "a~x_", so the parsed text decides.
        if (!id || id->target.text != target) continue;
        const auto choice = outdoorPhotoUsable(documentId, *document.data);
        if (!choice) continue;
        // Equal times are settled by the greater document id, so the choice doesn't depend on the
        // order in which documents arrive.
        if (!newest || choice->createdAt > newest->createdAt ||
            (choice->createdAt == newest->createdAt && choice->documentId > newest->documentId))
            newest = choice;
    }
    return newest;
}

// The value a field should have: the given one, or removed.
Value outdoorPhotoWanted(const std::optional<Value>& value)
{
    return value ? *value : Value(FieldValue::deleteField());
}

// Whether a stored field (or its absence) already is what is wanted.
bool outdoorPhotoSame(const Value* current, const std::optional<Value>& wanted)
{
    // When nothing is wanted, only an absent field counts as the same; any stored value leads to a
    // removal.
    if (!wanted) return current == nullptr;
    return current && *current == *wanted;
}

bool outdoorPhotoAreaListsSector(const ValueMap& area, const QString& sectorId)
{
    const auto* sectors = area.value(QStringLiteral("sectors")).toList();
    if (!sectors) return false;
    for (const Value& sector : *sectors) {
        const ValueMap* map = sector.toMap();
        if (map && outdoorPhotoText(*map, "id") == sectorId) return true;
    }
    return false;
}

void outdoorPhotoCommit(EmbeddedBackend& backend, const firestore::embedded::StoredDocument& document,
                        std::vector<std::pair<FieldPath, Value>> fields)
{
    // With no differing field there is no commit at all. Otherwise the version that was read is
    // handed over together with the write.
    if (fields.empty()) return;
    backend.commit({Write::update(document.path, std::move(fields))}, firestore::embedded::Auth::server(),
                   {{document.path, document.version}});
}

}  // namespace

void keepOutdoorCommunityCovers(EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event)
{
    // The last path segment is the photo id; an id that doesn't parse names no target, so nothing
    // is touched.
    const auto id = outdoorPhotoIdOf(event.path.section(QLatin1Char('/'), -1));
    if (!id) return;
    const OutdoorPhotoTarget& target = id->target;
    const auto newest = outdoorPhotoNewest(backend, target.text);
    const QString areaPath = QStringLiteral("outdoorAreas/") + target.areaId;

    if (target.kind == QLatin1Char('r')) {
        const auto problem = backend.document(areaPath + QStringLiteral("/problems/") + target.childId);
        if (!problem) return;
        // Without a usable photo both values stay empty, which removes the address and its time
        // together.
        const std::optional<Value> url = newest ? std::optional<Value>(newest->url) : std::nullopt;
        const std::optional<Value> at = newest ? std::optional<Value>(newest->createdAt) : std::nullopt;
        std::vector<std::pair<FieldPath, Value>> fields;
        if (!outdoorPhotoSame(problem->data->find(QStringLiteral("communityPhotoUrl")), url))
            fields.emplace_back(FieldPath::of({QStringLiteral("communityPhotoUrl")}), outdoorPhotoWanted(url));
        if (!outdoorPhotoSame(problem->data->find(QStringLiteral("communityPhotoAt")), at))
            fields.emplace_back(FieldPath::of({QStringLiteral("communityPhotoAt")}), outdoorPhotoWanted(at));
        outdoorPhotoCommit(backend, *problem, std::move(fields));
        return;
    }

    const auto area = backend.document(areaPath);
    if (!area) return;
    std::optional<Value> url = newest ? std::optional<Value>(newest->url) : std::nullopt;
    std::vector<std::pair<FieldPath, Value>> fields;
    if (target.kind == QLatin1Char('a')) {
        if (!outdoorPhotoSame(area->data->find(QStringLiteral("communityImageUrl")), url))
            fields.emplace_back(FieldPath::of({QStringLiteral("communityImageUrl")}), outdoorPhotoWanted(url));
    } else {
        // A sector the area doesn't list gets no cover, even if it has a usable photo, and an
        // entry left from before is removed.
        if (!outdoorPhotoAreaListsSector(*area->data, target.childId)) url.reset();
        const ValueMap* covers = area->data->value(QStringLiteral("sectorCommunity")).toMap();
        const Value* current = covers ? covers->find(target.childId) : nullptr;
        if (!outdoorPhotoSame(current, url))
            fields.emplace_back(FieldPath::of({QStringLiteral("sectorCommunity"), target.childId}), outdoorPhotoWanted(url));
    }
    outdoorPhotoCommit(backend, *area, std::move(fields));
}

}  // namespace vrex::backend::jobs
