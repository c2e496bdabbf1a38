/*
 * Completes outdoor areas and problems that lack a creatorId by writing the missing fields into
 * the stored documents. Areas, and the problems of imported ones, are first read into memory, then
 * turned into an ordered list of writes without touching the database, and finally merged in
 * batches. The creatorId field is both the test for an unfinished document and one of the fields
 * written, so a completed document is left alone by the next run. An area's problems come before
 * the area itself in the list, so a run that stops halfway leaves the area marked as imported and
 * its remaining problems are found again.
 */
#include "features/walls/data/repair/OutdoorRepair.h"

#include "core/data/OutdoorGrade.h"
#include "core/utils/FsParse.h"
#include "core/walls/WallEntity.h"
#include "features/walls/data/repair/OutdoorRepairLogging.h"

#include <algorithm>
#include <numeric>

Q_LOGGING_CATEGORY(lcOutdoorRepair, "vrex.walls.repair", QtWarningMsg)

namespace vrex {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace {

const QString& outdoorRepairAreasCollection()
{
    static const QString collection = QStringLiteral("outdoorAreas");
    return collection;
}

// Stands for the time the server applies the write, so the device's clock plays no part in the
// stored dates.
Value outdoorRepairServerTime() { return Value(FieldValue::serverTimestamp()); }
// A field delete needs a merge write to act on one field of an existing document, which is how run
// applies every write.
Value outdoorRepairDeleted() { return Value(FieldValue::deleteField()); }

// The stored value when present and not null, else none.
const Value* outdoorRepairPresent(const ValueMap& data, const char* key)
{
    const Value* value = data.find(QString::fromLatin1(key));
    return value && !value->isNull() ? value : nullptr;
}

// A list field keeps its list; anything else becomes an empty list.
void outdoorRepairListOrEmpty(ValueMap& write, const ValueMap& data, const char* key)
{
    // A stored list is left out of the write altogether, and the merge then keeps it as it is; an
    // absent, null or differently typed field is replaced by an empty list.
    const Value* value = data.find(QString::fromLatin1(key));
    if (!value || !value->toList()) write.insert(QString::fromLatin1(key), Value(ValueList()));
}

// The fields that complete one problem. Whatever is not named here, such as the problem's name,
// survives because the write is merged.
ValueMap outdoorRepairProblemWrite(const QString& areaId, const ValueMap& problem)
{
    ValueMap write;
    // The problem is tied to its area by the id of the area it was read under, not by anything
    // stored in the problem.
    write.insert(QStringLiteral("wallId"), Value(areaId));
    write.insert(QStringLiteral("creatorId"), Value(QString::fromLatin1(kOutdoorImportCreatorId)));
    write.insert(QStringLiteral("creatorName"), Value(QString()));
    write.insert(QStringLiteral("createdAt"), outdoorRepairServerTime());
    outdoorRepairListOrEmpty(write, problem, "points");
    outdoorRepairListOrEmpty(write, problem, "imageUrls");
    outdoorRepairListOrEmpty(write, problem, "tags");
    write.insert(QStringLiteral("noMatching"), Value(false));
    write.insert(QStringLiteral("allFeet"), Value(false));
    write.insert(QStringLiteral("hidden"), Value(false));
    write.insert(QStringLiteral("visibleSince"), outdoorRepairServerTime());
    const QString stored = FsParse::string(problem.value(QStringLiteral("grade")));
    // The comparison below ignores case and outer spaces: if a stored "6a+ " comes back as "6A+",
    // no guideGrade is written, while any other result keeps the stored text exactly as it was.
    const QString grade = vrexGradeOf(stored);
    write.insert(QStringLiteral("grade"), Value(grade));
    // The guide's own notation is kept when the app's scale had to change it; a problem without a
    // grade has none to keep.
    if (!stored.trimmed().isEmpty() && grade != stored.trimmed().toUpper())
        write.insert(QStringLiteral("guideGrade"), Value(stored));
    write.insert(QStringLiteral("sourceUrl"), outdoorRepairDeleted());
    return write;
}

// The fields that complete one area. nameIndex and areaCount place it among all areas read, and
// are used only to spread the tints.
ValueMap outdoorRepairAreaWrite(const OutdoorRepairArea& entry, int nameIndex, int areaCount,
                                const QString& creatorName, const QString& uid)
{
    const ValueMap& area = entry.area.data;
    ValueMap write;
    write.insert(QStringLiteral("creatorId"), Value(uid));
    write.insert(QStringLiteral("creatorName"), Value(creatorName));
    write.insert(QStringLiteral("createdAt"), outdoorRepairServerTime());
    // A null location counts as missing and falls back to region. The value has to be taken from
    // the data as read, because region is deleted by this same write.
    const Value* location = outdoorRepairPresent(area, "location");
    if (!location) location = outdoorRepairPresent(area, "region");
    write.insert(QStringLiteral("location"), location ? *location : Value());
    // Imported areas are all Slovak crags.
    write.insert(QStringLiteral("country"), Value(defaultWallCountry()));
    const Value* photoUrls = outdoorRepairPresent(area, "photoUrls");
    write.insert(QStringLiteral("photoUrls"), photoUrls ? *photoUrls : Value(ValueList()));
    write.insert(QStringLiteral("openingHours"), Value(ValueMap()));
    // Counts every problem read, including those an interrupted earlier run already completed, so
    // a repeated run still stores the full number.
    write.insert(QStringLiteral("routeCount"), Value(static_cast<std::int64_t>(entry.problems.size())));
    write.insert(QStringLiteral("hidden"), Value(false));
    write.insert(QStringLiteral("visibleSince"), outdoorRepairServerTime());
    // Sectors go through WallSector and back, so they are stored in the map form that type writes
    // rather than as imported.
    ValueList sectors;
    for (const WallSector& sector : WallSector::listFrom(area.value(QStringLiteral("sectors"))))
        sectors.push_back(Value(sector.toMap()));
    write.insert(QStringLiteral("sectors"), Value(std::move(sectors)));
    // The table fix comes first, then the area's own rock in capitalised form. For
    // "sk-bana-milochov" a stored "pieskovec" is read as "Pieskovec", matches the wrong rock and
    // becomes "Ílovec"; a stored "žula" there has no fix and is written as "Žula". With neither,
    // the field is not touched.
    std::optional<QString> rock = outdoorRockFixFor(entry.area.id, area);
    if (!rock) rock = outdoorRepairRockOf(area);
    if (rock) write.insert(QStringLiteral("rock"), Value(*rock));
    // A numeric tint is kept. Otherwise the tints run evenly from 0 for the first name to 1 for
    // the last: with 5 areas, index 2 gives 2 / 4 = 0.5. A single area gets 0.0, which avoids
    // dividing by zero.
    if (!area.value(QStringLiteral("tint")).isNumber()) {
        const double tint = areaCount >= 2 ? static_cast<double>(nameIndex) / (areaCount - 1) : 0.0;
        write.insert(QStringLiteral("tint"), Value(tint));
    }
    write.insert(QStringLiteral("region"), outdoorRepairDeleted());
    write.insert(QStringLiteral("problemCount"), outdoorRepairDeleted());
    write.insert(QStringLiteral("sourceUrl"), outdoorRepairDeleted());
    return write;
}

// The path is kept because the write is later addressed by it, while the id is the key into the
// rock tables and the wallId of the problems.
OutdoorRepairDocument outdoorRepairDocumentOf(const firestore::DocumentSnapshot& snapshot)
{
    return OutdoorRepairDocument{snapshot.reference().path(), snapshot.id(), snapshot.data()};
}

}  // namespace

// The wrong rock must be spelled as outdoorRepairRockOf returns it, first letter upper-cased, or
// the exact comparison in outdoorRockFixFor won't match. An area may also stand in the fill table,
// which serves it when it has no rock at all.
const QHash<QString, std::pair<QString, QString>>& outdoorRockSwapTable()
{
    static const QHash<QString, std::pair<QString, QString>> table{
        {QStringLiteral("sk-bana-milochov"), {QStringLiteral("Pieskovec"), QStringLiteral("Ílovec")}},
        {QStringLiteral("sk-t-l-s-za-lavkou"), {QStringLiteral("Vápenec"), QStringLiteral("Travertín")}},
    };
    return table;
}

const QHash<QString, QString>& outdoorRockFillTable()
{
    // Written down by rock for easy reading and turned round once, on first use, into a lookup by
    // area id. An id must stand under one rock only: insert replaces, so a second entry would
    // silently win.
    static const QHash<QString, QString> table = [] {
        const std::vector<std::pair<QString, QStringList>> byRock{
            {QStringLiteral("Vápenec"),
             {"sk-agpaoa-kamenne", "sk-borova", "sk-cierny-vrch", "sk-dobra-voda-boulder", "sk-dubnik-st-tura",
              "sk-harmanecka-jaskyna", "sk-kraliky", "sk-lom-skalka-pri-trencine", "sk-malachovske-skalky",
              "sk-maziar-jaslicky", "sk-medene-hamre", "sk-modranska-skala", "sk-pavucia-skala",
              "sk-plavecke-podhradie-lom", "sk-plavecky-hrad-blazon", "sk-pod-baborskou", "sk-rovence", "sk-rozbehy",
              "sk-skalka-bolave", "sk-tajov-vapenica", "sk-tomasovsky-vyhlad", "sk-vabec-baterka"}},
            {QStringLiteral("Zlepenec"),
             {"sk-badura", "sk-male-skalky-chtelnica", "sk-precin", "sk-pusta-ves", "sk-turniska"}},
            {QStringLiteral("Ílovec"), {"sk-bana-milochov"}},
            {QStringLiteral("Andezit"), {"sk-kalamarka", "sk-koncita", "sk-okolie-zarnova", "sk-pukanec"}},
            {QStringLiteral("Rula"), {"sk-kolarka-limbach"}},
            {QStringLiteral("Pieskovec"),
             {"sk-makita", "sk-makita-stica", "sk-makita-sulikovec", "sk-makita-zbrojnica",
              "sk-vysny-skalnik-pieskovcove-bane"}},
            {QStringLiteral("Žula"),
             {"sk-medvedia-skala", "sk-mengusovska-dolina-bouldre", "sk-murik-nad-pko-bratislava", "sk-posvatna-skala",
              "sk-sucha-liska-limbach", "sk-zelezna-studnicka"}},
            {QStringLiteral("Kremenec"), {"sk-mnichove-skaly", "sk-psie-skaly", "sk-rybnicek", "sk-skycov"}},
            {QStringLiteral("Travertín"), {"sk-t-l-s-za-lavkou"}},
        };
        QHash<QString, QString> fills;
        for (const auto& [rock, ids] : byRock) {
            for (const QString& id : ids) fills.insert(id, rock);
        }
        return fills;
    }();
    return table;
}

bool outdoorRepairIsImported(const ValueMap& data) { return !data.contains(QStringLiteral("creatorId")); }

std::optional<QString> outdoorRepairRockOf(const ValueMap& area)
{
    QString rock = FsParse::string(area.value(QStringLiteral("rock"))).trimmed();
    if (rock.isEmpty()) return std::nullopt;
    // Only the first character changes, and the blank check above must come first because an empty
    // string has no character 0.
    rock[0] = rock[0].toUpper();
    return rock;
}

// The result settles after one write: a filled rock is no longer blank, and no right rock in the
// swap table equals its wrong one. Areas already in the app's format can therefore be checked on
// every run without being written again.
std::optional<QString> outdoorRockFixFor(const QString& areaId, const ValueMap& area)
{
    const std::optional<QString> rock = outdoorRepairRockOf(area);
    if (!rock) {
        const auto fill = outdoorRockFillTable().constFind(areaId);
        if (fill == outdoorRockFillTable().constEnd()) return std::nullopt;
        return *fill;
    }
    const auto swap = outdoorRockSwapTable().constFind(areaId);
    if (swap != outdoorRockSwapTable().constEnd() && swap->first == *rock) return swap->second;
    return std::nullopt;
}

// Sorts positions instead of the areas, then inverts the result. Names "c", "a", "b" give the
// order 1, 2, 0 and so the indexes 2, 0, 1: the first area is last by name.
std::vector<int> outdoorRepairNameIndexes(const std::vector<OutdoorRepairArea>& areas)
{
    std::vector<QString> names;
    names.reserve(areas.size());
    // An absent or null name sorts as the text "null", as the name's text form reads.
    for (const OutdoorRepairArea& entry : areas)
        names.push_back(FsParse::textOf(entry.area.data.value(QStringLiteral("name"))).toLower());
    std::vector<int> order(areas.size());
    std::iota(order.begin(), order.end(), 0);
    // Compares character codes, not a language's alphabet, so a name starting with "š" sorts after
    // one starting with "z".
    std::stable_sort(order.begin(), order.end(), [&names](int a, int b) { return names[a] < names[b]; });
    std::vector<int> indexes(areas.size());
    for (std::size_t position = 0; position < order.size(); ++position)
        indexes[static_cast<std::size_t>(order[position])] = static_cast<int>(position);
    return indexes;
}

// Builds the whole list before anything is written. The order matters to run, which commits it
// from front to back.
std::vector<OutdoorRepairWrite> collectOutdoorRepairWrites(const std::vector<OutdoorRepairArea>& areas,
                                                           const QString& creatorName, const QString& uid)
{
    // Indexes cover all areas, also those already in the app's format, so that a new tint reflects
    // the area's place in the full list.
    const std::vector<int> nameIndexes = outdoorRepairNameIndexes(areas);
    const int areaCount = static_cast<int>(areas.size());
    std::vector<OutdoorRepairWrite> writes;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const OutdoorRepairArea& entry = areas[i];
        if (!outdoorRepairIsImported(entry.area.data)) {
            // Already the app's: only a wrong or missing rock is mended.
            if (const auto rock = outdoorRockFixFor(entry.area.id, entry.area.data))
                writes.push_back(OutdoorRepairWrite{entry.area.path, ValueMap{{QStringLiteral("rock"), Value(*rock)}}});
            continue;
        }
        for (const OutdoorRepairDocument& problem : entry.problems) {
            // A problem that has a creatorId was completed earlier or made in the app; writing it
            // again would reset its creator, dates and hidden flag.
            if (!outdoorRepairIsImported(problem.data)) continue;
            writes.push_back(OutdoorRepairWrite{problem.path, outdoorRepairProblemWrite(entry.area.id, problem.data)});
        }
        // The area must follow its problems. Its creatorId makes later runs skip it without
        // reading its problems, so writing it first could leave some of them unfinished for good
        // after a failure.
        writes.push_back(OutdoorRepairWrite{
            entry.area.path, outdoorRepairAreaWrite(entry, nameIndexes[i], areaCount, creatorName, uid)});
    }
    return writes;
}

OutdoorRepair::OutdoorRepair(firestore::Firestore db) : db_(std::move(db)) {}

// The texts are taken by value because the coroutine is suspended at each database call, and
// references could outlive the caller's strings.
QCoro::Task<int> OutdoorRepair::run(QString creatorName, QString uid)
{
    const firestore::CollectionReference areasCollection = db_.collection(outdoorRepairAreasCollection());
    const firestore::QuerySnapshot areaSnapshot = co_await areasCollection.get();
    std::vector<OutdoorRepairArea> areas;
    areas.reserve(areaSnapshot.size());
    for (const firestore::DocumentSnapshot& snapshot : areaSnapshot.docs()) {
        OutdoorRepairArea entry;
        entry.area = outdoorRepairDocumentOf(snapshot);
        // Problems are read for imported areas only, one area after another; for the others the
        // list stays empty and is not used.
        if (outdoorRepairIsImported(entry.area.data)) {
            const firestore::CollectionReference problemsCollection =
                snapshot.reference().collection(QStringLiteral("problems"));
            const firestore::QuerySnapshot problems = co_await problemsCollection.get();
            entry.problems.reserve(problems.size());
            for (const firestore::DocumentSnapshot& problem : problems.docs())
                entry.problems.push_back(outdoorRepairDocumentOf(problem));
        }
        areas.push_back(std::move(entry));
    }

    const std::vector<OutdoorRepairWrite> writes = collectOutdoorRepairWrites(areas, creatorName, uid);
    // Splits the list into runs of at most kOutdoorRepairBatchSize: 1000 writes give 0–399,
    // 400–799 and 800–999. An empty list commits nothing.
    for (std::size_t start = 0; start < writes.size(); start += kOutdoorRepairBatchSize) {
        firestore::WriteBatch batch = db_.batch();
        const std::size_t end = std::min(writes.size(), start + kOutdoorRepairBatchSize);
        // Merging is essential here: a plain set would replace the document and lose the imported
        // fields that the write does not name.
        for (std::size_t i = start; i < end; ++i)
            batch.set(db_.doc(writes[i].path), writes[i].data, firestore::SetOptions::merge());
        // Each batch is awaited before the next is built, which keeps the problems-before-area
        // order across batches when one fails.
        co_await batch.commit();
    }
    const int written = static_cast<int>(writes.size());
    if (written > 0) qCDebug(lcOutdoorRepair).noquote() << QStringLiteral("OutdoorRepair: %1 documents completed").arg(written);
    co_return written;
}

}  // namespace vrex
