/*
 * Reads the import job out of a Firestore map into plain structs, field by field and with a
 * fallback for values that are missing or of the wrong type. ZaruvEvImportJob::fromMap is the
 * entry point: it reads the top-level fields, then the nested progress and preview maps, and hands
 * each preview item to ZaruvEvItem::fromMap. The helpers above them let a malformed nested map
 * read as an empty one, so the rest of the job still loads.
 */
#include "features/zaruvev_import/domain/ZaruvEvImportJob.h"

#include "core/utils/FsParse.h"

#include <algorithm>

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueMap;

// A map of counts, entry by entry; an unreadable count is 0, a value that is not a map no counts.
QMap<QString, std::int64_t> zaruvEvCountsOf(const Value& value)
{
    QMap<QString, std::int64_t> counts;
    // toMap gives a null pointer for any other type, which leaves the counts empty.
    if (const ValueMap* map = value.toMap()) {
        for (const auto& [key, count] : *map) counts.insert(key, FsParse::integer(count, 0));
    }
    return counts;
}

// A map of texts: other values in their text form, null as the empty text.
QMap<QString, QString> zaruvEvTextsOf(const Value& value)
{
    QMap<QString, QString> texts;
    if (const ValueMap* map = value.toMap()) {
        for (const auto& [key, text] : *map) texts.insert(key, FsParse::string(text));
    }
    return texts;
}

// The map under the key, or an empty one when the value is no map.
const ValueMap& zaruvEvMapAt(const ValueMap& data, const QString& key)
{
    // Static because the function returns a reference: an empty map local to the call would be
    // gone before the caller read it.
    static const ValueMap empty;
    const ValueMap* map = data.value(key).toMap();
    return map ? *map : empty;
}

}  // namespace

ZaruvEvItem ZaruvEvItem::fromMap(const ValueMap& data)
{
    ZaruvEvItem item;
    item.routeName = FsParse::string(data.value(QStringLiteral("routeName")));
    item.grade = FsParse::string(data.value(QStringLiteral("grade")));
    item.style = FsParse::string(data.value(QStringLiteral("style")));
    item.date = FsParse::string(data.value(QStringLiteral("date")));
    item.areaName = FsParse::string(data.value(QStringLiteral("areaName")));
    item.sectorName = FsParse::string(data.value(QStringLiteral("sectorName")));
    // Without an action nothing says the ascent can be brought over.
    item.action = FsParse::string(data.value(QStringLiteral("action")), QStringLiteral("skip"));
    item.reason = FsParse::string(data.value(QStringLiteral("reason")));
    item.newArea = FsParse::boolean(data.value(QStringLiteral("newArea")));
    item.newSector = FsParse::boolean(data.value(QStringLiteral("newSector")));
    item.alreadySent = FsParse::boolean(data.value(QStringLiteral("alreadySent")));
    item.note = FsParse::boolean(data.value(QStringLiteral("note")));
    return item;
}

bool ZaruvEvImportJob::working() const
{
    // These two states alone count as work under way; an empty or unknown status does not.
    return status == QLatin1String("queued") || status == QLatin1String("running");
}

std::int64_t ZaruvEvImportJob::importable() const
{
    // Counted from the items on each call, not taken from the summary: five items with two skipped
    // give 3. It walks the whole list, so keep the result when it is needed repeatedly.
    return std::count_if(items.begin(), items.end(), [](const ZaruvEvItem& item) { return !item.skipped(); });
}

ZaruvEvImportJob ZaruvEvImportJob::fromMap(const ValueMap& data)
{
    ZaruvEvImportJob job;
    job.url = FsParse::string(data.value(QStringLiteral("url")));
    // A job without a mode is taken for a preview, so it never passes for a real import.
    job.mode = FsParse::string(data.value(QStringLiteral("mode")), QStringLiteral("preview"));
    job.status = FsParse::string(data.value(QStringLiteral("status")));
    job.error = FsParse::string(data.value(QStringLiteral("error")));
    job.errorInfo = zaruvEvTextsOf(data.value(QStringLiteral("errorInfo")));

    // When progress is absent, the empty map makes the phase fall back to an empty text and both
    // counts to 0.
    const ValueMap& progress = zaruvEvMapAt(data, QStringLiteral("progress"));
    job.phase = FsParse::string(progress.value(QStringLiteral("phase")));
    // Both numbers are taken as they come: nothing here keeps done within total or total above 0,
    // so check before dividing.
    job.done = FsParse::integer(progress.value(QStringLiteral("done")), 0);
    job.total = FsParse::integer(progress.value(QStringLiteral("total")), 0);

    const ValueMap& preview = zaruvEvMapAt(data, QStringLiteral("preview"));
    job.summary = zaruvEvCountsOf(preview.value(QStringLiteral("summary")));
    // The items keep the order in which the document lists them.
    const std::vector<ValueMap> items = FsParse::mapList(preview.value(QStringLiteral("items")));
    job.items.reserve(items.size());
    for (const ValueMap& item : items) job.items.push_back(ZaruvEvItem::fromMap(item));

    // The result is read from the top level of the document, beside the preview and not inside it,
    // so a job can carry both.
    job.result = zaruvEvCountsOf(data.value(QStringLiteral("result")));
    return job;
}

}  // namespace vrex
