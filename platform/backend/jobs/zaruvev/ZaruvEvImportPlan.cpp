/*
 * Turns a user's logbook into a plan of database changes, then into either a preview or a list of
 * writes. The make step groups the ascents by route and walks the routes in diary order, resolving
 * area, then sector, then problem against the stored documents and against what the plan has
 * already added. Every route ends as one item, and new documents collect beside the items. The
 * preview and the commit both read that finished state, so neither decides a match again; the
 * commit only looks up once more which documents exist by now.
 */
#include "platform/backend/jobs/zaruvev/ZaruvEvImportPlan.h"

#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <map>

namespace vrex::backend::jobs::zaruvev {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::Write;
using firestore::embedded::EmbeddedBackend;

namespace {

// How many suffixes ("-2", "-3", ...) an area id may get before the area counts as a conflict.
constexpr int kZaruvEvAreaIdTries = 50;

// A missing field and a field of another type both read as empty, so callers treat them alike as
// "not set".
QString zaruvEvTextOf(const ValueMap& map, const char* key)
{
    const auto* text = map.value(QString::fromLatin1(key)).getIf<QString>();
    return text ? *text : QString();
}

// The noon of the logbook's day in UTC, which is the same calendar day all over Europe.
Value zaruvEvDayValue(const QString& date)
{
    const QDate day = QDate::fromString(date, Qt::ISODate);
    // An undated ascent has an empty date, which does not parse, so it gets the time of the write
    // instead.
    if (!day.isValid()) return FieldValue::serverTimestamp();
    return firestore::Timestamp::fromDateTime(QDateTime(day, QTime(12, 0), Qt::UTC));
}

Value zaruvEvOptionalText(const QString& text)
{
    return text.isEmpty() ? Value() : Value(text);
}

// The ascent that counts as the send: the earliest dated one, the diary's first among equals;
// ascents without a date come last.
const ZaruvEvAscent& zaruvEvFirstAscent(const std::vector<const ZaruvEvAscent*>& ascents)
{
    // The list must not be empty; make only creates a list in order to put an ascent in it.
    const ZaruvEvAscent* first = ascents.front();
    for (const ZaruvEvAscent* ascent : ascents) {
        if (ascent->date.isEmpty()) continue;
        // ISO dates sort as text in calendar order, and the strict comparison keeps the earlier
        // entry on a tie. With the dates "", "2024-05-03", "2023-08-01" the choice moves from the
        // first to the second and ends on the third.
        if (first->date.isEmpty() || ascent->date < first->date) first = ascent;
    }
    return *first;
}

}  // namespace

// Working state for one logbook area while make runs. All routes of the area share it, so a sector
// or problem planned for one route is found by the next.
struct ZaruvEvImportPlan::AreaPlan {
    struct Problem {
        QString id;
        QString foldedName;
        // Empty for a stored problem that is not tied to a logbook route; such a problem can still
        // match by name.
        QString zaruvEvId;
    };

    QString id;
    bool isNew = false;
    // Set when no id could be found for the area; id then stays empty and the area's routes are
    // skipped.
    bool conflict = false;
    ZaruvEvArea source;
    ValueList sectors;  // the stored entries, then the new ones
    bool sectorsChanged = false;
    // The sector id chosen for each logbook sector id, so each is resolved once.
    QHash<QString, QString> sectorByLogbookId;
    QSet<QString> newSectorIds;
    // The stored problems, followed by those this plan creates.
    std::vector<Problem> problems;
};

// The index separates several notes on one route and day. User "u1", route "123", date
// "2024-05-03" and index 1 give "zaruvev-u1-123-20240503-1". Changing this form would make a later
// import add the same notes again.
QString zaruvEvCommentId(const QString& uid, const QString& routeId, const QString& date, int index)
{
    QString day = date;
    day.remove(QLatin1Char('-'));
    if (day.isEmpty()) day = QStringLiteral("undated");
    return QStringLiteral("zaruvev-%1-%2-%3-%4").arg(uid, routeId, day).arg(index);
}

ZaruvEvImportPlan ZaruvEvImportPlan::make(EmbeddedBackend& backend, const ZaruvEvImportInput& input)
{
    ZaruvEvImportPlan plan;
    // The copy has to come first: ascentsOf points into plan.input_.ascents, so that vector must
    // not change until make returns.
    plan.input_ = input;

    // The routes in the order the diary first names them, each with all its ascents.
    std::vector<QString> order;
    // The hash has no order of its own, which is why order is kept beside it. A diary naming
    // routes 7, 3, 7 gives the order 7, 3, with two ascents under 7.
    QHash<QString, std::vector<const ZaruvEvAscent*>> ascentsOf;
    for (const ZaruvEvAscent& ascent : plan.input_.ascents) {
        auto& list = ascentsOf[ascent.routeId];
        if (list.empty()) order.push_back(ascent.routeId);
        list.push_back(&ascent);
    }

    std::map<QString, AreaPlan> areas;  // by the logbook's area id
    // Ids already given out in this plan. A new area is not in the database yet, so without this
    // set two logbook areas of the same name would get the same id.
    QSet<QString> reservedAreaIds;

    // Finds or plans the area for a logbook area. The result is remembered, conflicts included, so
    // the database is searched once per logbook area.
    const auto resolveArea = [&](const ZaruvEvArea& source) -> AreaPlan& {
        auto found = areas.find(source.id);
        if (found != areas.end()) return found->second;
        AreaPlan& area = areas[source.id];
        area.source = source;
        QString base = zaruvEvSlug(source.name);
        // A name may leave nothing to build a slug from; the logbook's id then stands in for it.
        if (base.isEmpty()) base = QStringLiteral("zaruvev-") + zaruvEvSlug(source.id);
        base = QStringLiteral("sk-") + base;
        const QString folded = foldZaruvEvName(source.name);
        // Assumed until a candidate is accepted, so running out of tries leaves the conflict
        // standing.
        area.conflict = true;
        // Tries the plain id, then "-2" up to "-50". If "sk-foo" is stored but tied to another
        // logbook area and "sk-foo-2" has no document, the area is planned as new under
        // "sk-foo-2".
        for (int n = 1; n <= kZaruvEvAreaIdTries; ++n) {
            const QString candidate = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
            if (reservedAreaIds.contains(candidate)) continue;
            const auto stored = backend.document(QStringLiteral("outdoorAreas/") + candidate);
            if (!stored) {
                area.id = candidate;
                area.isNew = true;
                area.conflict = false;
                break;
            }
            const QString storedSource = zaruvEvTextOf(*stored->data, "zaruvEvId");
            // The same logbook area, or an area of that name nobody tied to another logbook area.
            if (storedSource == source.id ||
                (storedSource.isEmpty() && foldZaruvEvName(zaruvEvTextOf(*stored->data, "name")) == folded)) {
                area.id = candidate;
                area.conflict = false;
                if (const auto* sectors = stored->data->value(QStringLiteral("sectors")).getIf<ValueList>()) {
                    area.sectors = *sectors;
                }
                // All problems of the area are loaded once here, so the routes can be matched in
                // memory by id or folded name.
                firestore::QueryDefinition problems;
                problems.collectionPath = QStringLiteral("outdoorAreas/%1/problems").arg(candidate);
                for (const auto& problem : backend.documentsOf(problems)) {
                    area.problems.push_back({problem.path.section(QLatin1Char('/'), -1),
                                             foldZaruvEvName(zaruvEvTextOf(*problem.data, "name")),
                                             zaruvEvTextOf(*problem.data, "zaruvEvId")});
                }
                break;
            }
        }
        if (!area.conflict) reservedAreaIds.insert(area.id);
        return area;
    };

    // Returns the id of the sector within the area, appending a new entry to the area's list if
    // none fits. The created flag tells the preview whether the sector comes from this import.
    const auto resolveSector = [&](AreaPlan& area, const ZaruvEvSector& sector, bool* created) -> QString {
        *created = false;
        // Answered from the cache, where an id this plan has made still counts as created for
        // later routes.
        if (const auto it = area.sectorByLogbookId.constFind(sector.id); it != area.sectorByLogbookId.constEnd()) {
            *created = area.newSectorIds.contains(*it);
            return *it;
        }
        const QString folded = foldZaruvEvName(sector.name);
        QSet<QString> taken;
        QString match;
        // The list includes entries added earlier in this plan. Entries that are not maps or have
        // no id cannot match, but they stay in the list and are written back with it.
        for (const Value& entry : area.sectors) {
            const auto* map = entry.getIf<ValueMap>();
            if (!map) continue;
            const QString id = zaruvEvTextOf(*map, "id");
            if (id.isEmpty()) continue;
            taken.insert(id);
            // Either the logbook id or the folded name is enough, and the first fitting entry in
            // list order wins.
            if (match.isEmpty() && (zaruvEvTextOf(*map, "zaruvEvId") == sector.id ||
                                    foldZaruvEvName(zaruvEvTextOf(*map, "name")) == folded)) {
                match = id;
            }
        }
        if (match.isEmpty()) {
            QString base = zaruvEvSlug(sector.name);
            if (base.isEmpty()) base = QStringLiteral("sektor");
            match = base;
            // Sector ids must be unique within the area: if "sektor" and "sektor-2" are taken, the
            // new one becomes "sektor-3".
            for (int n = 2; taken.contains(match); ++n) match = base + QLatin1Char('-') + QString::number(n);
            area.sectors.push_back(ValueMap{{"id", match}, {"name", sector.name}, {"zaruvEvId", sector.id}});
            area.sectorsChanged = true;
            area.newSectorIds.insert(match);
            ++plan.newSectorCount_;
            *created = true;
        }
        area.sectorByLogbookId.insert(sector.id, match);
        return match;
    };

    for (const QString& routeId : order) {
        const auto& ascents = ascentsOf[routeId];
        const ZaruvEvAscent& first = zaruvEvFirstAscent(ascents);
        ZaruvEvPlannedItem item;
        item.routeId = routeId;
        item.style = first.style;
        item.date = first.date;
        item.tries = first.tries;
        const auto route = plan.input_.routes.constFind(routeId);
        // Without a route record there is no area to resolve, so only the diary's own name and
        // grade can be shown, or "#" and the id if the name is empty.
        if (route == plan.input_.routes.constEnd()) {
            item.routeName = first.routeName.isEmpty() ? QStringLiteral("#") + routeId : first.routeName;
            item.grade = first.grade;
            item.action = QStringLiteral("skip");
            item.reason = QStringLiteral("missing");
            plan.items_.push_back(std::move(item));
            continue;
        }
        item.routeName = route->name;
        item.grade = route->grade;
        item.areaName = route->area.name;
        item.sectorName = route->sector ? route->sector->name : QString();
        // Checked before the area is resolved, so a route that is not a boulder never causes a new
        // area or sector.
        if (!route->boulder) {
            item.action = QStringLiteral("skip");
            item.reason = QStringLiteral("rope");
            plan.items_.push_back(std::move(item));
            continue;
        }
        AreaPlan& area = resolveArea(route->area);
        if (area.conflict) {
            item.action = QStringLiteral("skip");
            item.reason = QStringLiteral("conflict");
            plan.items_.push_back(std::move(item));
            continue;
        }
        item.areaId = area.id;
        item.newArea = area.isNew;
        // A route without a sector keeps an empty sectorId and does not count as having a new
        // sector.
        if (route->sector) item.sectorId = resolveSector(area, *route->sector, &item.newSector);

        const QString folded = foldZaruvEvName(route->name);
        const QString ownId = QStringLiteral("zv-") + routeId;
        const AreaPlan::Problem* match = nullptr;
        // Ids are tried over the whole list before any name, so a problem tied to this route wins
        // over a namesake that is listed earlier.
        for (const auto& problem : area.problems) {
            if (problem.zaruvEvId == routeId || problem.id == ownId) {
                match = &problem;
                break;
            }
        }
        if (!match) {
            for (const auto& problem : area.problems) {
                // The name is compared across the whole area, whatever sector the problem is in.
                if (problem.foldedName == folded) {
                    match = &problem;
                    break;
                }
            }
        }
        if (match) {
            item.action = QStringLiteral("match");
            item.problemId = match->id;
        } else {
            item.action = QStringLiteral("create");
            item.problemId = ownId;
            // Makes the new problem visible to later routes: another route of the same folded name
            // in this area matches it instead of creating a second one.
            area.problems.push_back({ownId, folded, routeId});
            plan.newProblems_.emplace_back(
                QStringLiteral("outdoorAreas/%1/problems/%2").arg(area.id, ownId),
                ValueMap{{"name", route->name},
                         {"grade", route->grade.trimmed().toUpper()},
                         {"wallId", area.id},
                         {"sectorId", item.sectorId},
                         {"createdAt", FieldValue::serverTimestamp()},
                         {"source", plan.input_.importTag},
                         {"zaruvEvId", routeId}});
        }
        const auto stat = backend.document(QStringLiteral("outdoorStats/%1_%2").arg(plan.input_.uid, item.problemId));
        // Only a stored boolean true counts; a document without the field, or with another value,
        // is not a send.
        item.alreadySent = stat && stat->data->value(QStringLiteral("sent")) == Value(true);
        // Notes come from every ascent of the route, not just the one that counts as the send.
        // They are copied, so the items do not depend on the local pointers.
        for (const ZaruvEvAscent* ascent : ascents) {
            if (!ascent->note.isEmpty()) item.notes.push_back(*ascent);
        }
        item.note = !item.notes.empty();
        plan.items_.push_back(std::move(item));
    }

    // Runs after all routes, because only then are the sector lists complete.
    for (auto& [logbookId, area] : areas) {
        if (area.conflict) continue;
        const QString path = QStringLiteral("outdoorAreas/") + area.id;
        if (area.isNew) {
            ValueMap document{{"name", area.source.name}, {"sectors", area.sectors}};
            // Coordinates are stored as a pair or not at all.
            if (area.source.lat && area.source.lng) {
                document.insert(QStringLiteral("lat"), *area.source.lat);
                document.insert(QStringLiteral("lng"), *area.source.lng);
            }
            if (!area.source.rock.isEmpty()) document.insert(QStringLiteral("rock"), area.source.rock);
            document.insert(QStringLiteral("source"), plan.input_.importTag);
            document.insert(QStringLiteral("zaruvEvId"), area.source.id);
            document.insert(QStringLiteral("importedAt"), FieldValue::serverTimestamp());
            plan.newAreas_.emplace_back(path, std::move(document));
        } else if (area.sectorsChanged) {
            // An existing area only gets its sector list rewritten; its other fields are left
            // alone.
            plan.sectorLists_.emplace_back(path, area.sectors);
        }
    }
    return plan;
}

ValueMap ZaruvEvImportPlan::previewValue() const
{
    int match = 0;
    int create = 0;
    int skip = 0;
    int notes = 0;
    ValueList items;
    for (const auto& item : items_) {
        if (item.action == QLatin1String("match")) ++match;
        else if (item.action == QLatin1String("create")) ++create;
        else ++skip;
        // Counts single notes, while an item's "note" is only a flag: a route with two noted
        // ascents adds 2 here. Skipped items have none, since they leave make before notes are
        // collected.
        notes += static_cast<int>(item.notes.size());
        ValueMap entry{{"routeId", item.routeId},   {"routeName", item.routeName},   {"grade", item.grade},
                       {"style", item.style},       {"date", item.date},             {"areaName", item.areaName},
                       {"sectorName", item.sectorName}, {"action", item.action},    {"newArea", item.newArea},
                       {"newSector", item.newSector},   {"alreadySent", item.alreadySent}, {"note", item.note}};
        if (!item.reason.isEmpty()) entry.insert(QStringLiteral("reason"), item.reason);
        items.push_back(std::move(entry));
    }
    const ValueMap summary{{"match", match},
                           {"create", create},
                           {"newAreas", static_cast<int>(newAreas_.size())},
                           {"newSectors", newSectorCount_},
                           {"notes", notes},
                           {"skip", skip}};
    return ValueMap{{"summary", summary}, {"items", std::move(items)}};
}

// Only builds the writes and counts them; applying them is up to the caller. The counts are added
// to, so they should start at zero, and the pointer must not be null.
std::vector<Write> ZaruvEvImportPlan::commitWrites(EmbeddedBackend& backend, ZaruvEvImportCounts* counts) const
{
    std::vector<Write> writes;
    for (const auto& [path, document] : newAreas_) {
        // Looked up again, so an area document that has appeared since the plan was made is not
        // overwritten.
        if (!backend.document(path)) writes.push_back(Write::set(path, document));
    }
    for (const auto& [path, sectors] : sectorLists_) {
        // Replaces the whole list with the one make read plus the new sectors, so the plan has to
        // be made from the database's current state.
        writes.push_back(Write::update(path, {{FieldPath(QStringLiteral("sectors")), sectors}}));
    }
    for (const auto& [path, document] : newProblems_) {
        if (backend.document(path)) continue;
        writes.push_back(Write::set(path, document));
        ++counts->routesCreated;
    }

    // Two logbook routes can lead to one problem. If routes 5 and 9 share a name in one area and 5
    // is created first, both use "zv-5" and only the first writes a send.
    QSet<QString> statsWritten;
    for (const auto& item : items_) {
        if (item.action == QLatin1String("skip")) continue;
        const QString path = QStringLiteral("outdoorStats/%1_%2").arg(input_.uid, item.problemId);
        const auto stored = backend.document(path);
        // A send the user has already keeps everything they recorded.
        if (statsWritten.contains(path) || (stored && stored->data->value(QStringLiteral("sent")) == Value(true))) continue;
        statsWritten.insert(path);
        // The logbook's tries come first, then attempts already stored, then 0. Without logbook
        // tries, a stored 4 stays 4 and a stored -1 becomes 0.
        qint64 attempts = 0;
        if (item.tries) {
            attempts = *item.tries;
        } else if (stored) {
            if (const auto* logged = stored->data->value(QStringLiteral("attempts")).getIf<std::int64_t>()) {
                attempts = std::max<qint64>(0, *logged);
            }
        }
        // Merging keeps the fields of an existing unsent document that are not named here.
        writes.push_back(Write::set(path,
                                    ValueMap{{"uid", input_.uid},
                                             {"routeId", item.problemId},
                                             {"wallId", item.areaId},
                                             {"sent", true},
                                             {"attempts", attempts},
                                             {"sentAt", zaruvEvDayValue(item.date)},
                                             {"routeName", item.routeName},
                                             {"originalGrade", item.grade},
                                             {"userName", zaruvEvOptionalText(input_.userName)},
                                             {"userPhotoUrl", zaruvEvOptionalText(input_.userPhotoUrl)},
                                             {"source", input_.importTag},
                                             {"triesUnknown", !item.tries.has_value()}},
                                    firestore::SetOptions::merge()));
        ++counts->sends;
    }

    // A separate pass, so notes are also written for problems whose send existed already.
    for (const auto& item : items_) {
        if (item.action == QLatin1String("skip")) continue;
        QHash<QString, int> perDay;
        for (const ZaruvEvAscent& ascent : item.notes) {
            // Counted before the check for an existing comment, so numbers do not shift on a
            // repeated import: with "-1" already stored, the second note of that day still gets
            // "-2".
            const int index = ++perDay[ascent.date];
            const QString path = QStringLiteral("outdoorAreas/%1/problems/%2/outdoorComments/%3")
                                     .arg(item.areaId, item.problemId,
                                          zaruvEvCommentId(input_.uid, item.routeId, ascent.date, index));
            if (backend.document(path)) continue;
            writes.push_back(Write::set(path, ValueMap{{"uid", input_.uid},
                                                       {"userName", input_.userName},
                                                       {"userPhotoUrl", zaruvEvOptionalText(input_.userPhotoUrl)},
                                                       {"text", ascent.note},
                                                       {"sent", true},
                                                       {"attempts", ascent.tries.value_or(0)},
                                                       {"createdAt", zaruvEvDayValue(ascent.date)}}));
            ++counts->notes;
        }
    }
    return writes;
}

}  // namespace vrex::backend::jobs::zaruvev
