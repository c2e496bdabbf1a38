#include "platform/backend/jobs/PhotoBackupJob.h"

#include "platform/backend/jobs/RouteCommentsJob.h"
#include "platform/backend/jobs/SharedWallFiles.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Write.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace vrex::backend::jobs {

Q_LOGGING_CATEGORY(lcPhotoBackups, "vrex.backend.photobackups", QtWarningMsg)

namespace {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::embedded::EmbeddedBackend;

// Routes read per query of the sweep.
constexpr std::int64_t kPhotoBackupSweepPage = 100;

// A backup as the app reads one: a map with a `rect` map and non-empty texts `url` and `cropped`.
const ValueMap* photoBackupOf(const Value& element)
{
    const ValueMap* backup = element.toMap();
    if (!backup || !backup->value(QStringLiteral("rect")).toMap()) return nullptr;
    for (const char* key : {"url", "cropped"}) {
        const auto* text = backup->value(QString::fromLatin1(key)).getIf<QString>();
        if (!text || text->isEmpty()) return nullptr;
    }
    return backup;
}

// A backup's end as the app reads it: an integer, a real cut to one, 0 for anything else.
std::int64_t photoBackupEnd(const ValueMap& backup)
{
    const Value until = backup.value(QStringLiteral("until"));
    if (const auto* integer = until.getIf<std::int64_t>()) return *integer;
    if (const auto* real = until.getIf<double>(); real && std::isfinite(*real)) return static_cast<std::int64_t>(*real);
    return 0;
}

// What the route's backups become at a time.
struct PhotoBackupDrop {
    ValueList kept;                      // every element but the expired backups, in order
    QStringList expiredUrls;             // the uncropped photos of the expired ones
    std::optional<std::int64_t> until;   // the earliest end among the kept backups
};

PhotoBackupDrop photoBackupDropAt(const ValueMap& route, std::int64_t nowMs)
{
    PhotoBackupDrop drop;
    const ValueList* stored = route.value(QString::fromLatin1(kPhotoBackupsField)).toList();
    if (!stored) return drop;
    for (const Value& element : *stored) {
        const ValueMap* backup = photoBackupOf(element);
        if (!backup) {
            drop.kept.push_back(element);
            continue;
        }
        const std::int64_t end = photoBackupEnd(*backup);
        // The app offers a backup while its end lies after now.
        if (end <= nowMs) {
            drop.expiredUrls.append(*backup->value(QStringLiteral("url")).getIf<QString>());
            continue;
        }
        drop.kept.push_back(element);
        drop.until = std::min(drop.until.value_or(end), end);
    }
    return drop;
}

// Whether the stored `photoBackupUntil` already is what the drop leaves (absent when none).
bool photoBackupUntilKept(const ValueMap& route, const PhotoBackupDrop& drop)
{
    const Value* stored = route.find(QString::fromLatin1(kPhotoBackupUntilField));
    if (!drop.until) return stored == nullptr;
    return stored && *stored == Value(*drop.until);
}

bool photoBackupDropChanges(const ValueMap& route, const PhotoBackupDrop& drop)
{
    return !drop.expiredUrls.isEmpty() || !photoBackupUntilKept(route, drop);
}

// Whether any text in the value is an address of the object at the path.
bool photoBackupNamesObject(const Value& value, const QString& objectPath)
{
    if (const auto* text = value.getIf<QString>()) {
        if (!text->contains(QLatin1Char(':'))) return false;
        const auto location = storage::objectLocationOfUrl(QUrl(*text, QUrl::StrictMode));
        return location && location->path == objectPath;
    }
    if (const ValueList* list = value.toList()) {
        for (const Value& item : *list) {
            if (photoBackupNamesObject(item, objectPath)) return true;
        }
        return false;
    }
    if (const ValueMap* map = value.toMap()) {
        for (const auto& [key, item] : *map) {
            if (photoBackupNamesObject(item, objectPath)) return true;
        }
    }
    return false;
}

// Every text of the value (a document, a list, a map) that is an address of an object.
void photoBackupObjectsNamed(const Value& value, QList<storage::ObjectLocation>& found)
{
    if (const auto* text = value.getIf<QString>()) {
        if (!text->contains(QLatin1Char(':'))) return;
        if (const auto location = storage::objectLocationOfUrl(QUrl(*text, QUrl::StrictMode))) found.append(*location);
        return;
    }
    if (const ValueList* list = value.toList()) {
        for (const Value& item : *list) photoBackupObjectsNamed(item, found);
        return;
    }
    if (const ValueMap* map = value.toMap()) {
        for (const auto& [key, item] : *map) photoBackupObjectsNamed(item, found);
    }
}

// The file store's folder of the route's own photos: walls/{wallId}/routes/{routeId}/, where an
// outdoor problem's go as well (its area in the wall's place).
QString photoBackupRouteFolder(const QString& routePath)
{
    const QStringList segments = routePath.split(QLatin1Char('/'));
    if (segments.size() != 4) return QString();
    return QStringLiteral("walls/%1/routes/%2/").arg(segments[1], segments[3]);
}

std::int64_t photoBackupMillis(const Timestamp& time)
{
    // A backup ending at this millisecond is over once the server's time reaches it.
    const std::int64_t micros = time.toMicrosecondsSinceEpoch();
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

// The route folders' objects go on the UI thread, where the file store lives, once its index is
// open (it may still open at start-up). Each is removed past the rules; one that is already gone
// is no failure.
QCoro::Task<void> removePhotoBackupObjects(std::weak_ptr<storage::EmbeddedStorageEngine> files,
                                           QList<storage::ObjectLocation> objects)
{
    const std::shared_ptr<storage::EmbeddedStorageEngine> store = files.lock();
    if (!store) co_return;
    try {
        co_await store->opened();
    } catch (const storage::StorageException&) {
        qCWarning(lcPhotoBackups) << "route photos kept: the file store is not open";
        co_return;
    }
    for (const storage::ObjectLocation& object : objects) {
        // The last guard before a removal past the rules: shared files stay whoever asked.
        if (object.bucket != store->bucket() || isSharedWallFile(object.path)) continue;
        try {
            store->removeAsServer(object.path);
        } catch (const storage::StorageException& e) {
            qCWarning(lcPhotoBackups) << "a route's photo could not be removed:" << object.path << e.code();
        }
    }
}

void handPhotoBackupObjectsOver(const std::weak_ptr<storage::EmbeddedStorageEngine>& files,
                                QList<storage::ObjectLocation> objects)
{
    if (objects.isEmpty() || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        // Runs on its own; QCoro frees the coroutine when it ends.
        [files, objects = std::move(objects)] { static_cast<void>(removePhotoBackupObjects(files, objects)); },
        Qt::QueuedConnection);
}

firestore::QueryDefinition photoBackupsDueBy(const QString& group, std::int64_t nowMs, std::int64_t limit)
{
    firestore::QueryDefinition due;
    due.collectionGroup = group;
    const FieldPath until(QString::fromLatin1(kPhotoBackupUntilField));
    due.filters.push_back(firestore::Filter{until, firestore::FilterOperator::LessThanOrEqual, Value(nowMs)});
    due.orderBy.push_back(firestore::OrderBy{until});
    due.limit = limit;
    return due;
}

}  // namespace

QList<storage::ObjectLocation> dropExpiredPhotoBackups(EmbeddedBackend& database, const QString& routePath,
                                                       const Timestamp& now)
{
    const auto route = database.document(routePath);
    if (!route || !route->data) return {};
    const PhotoBackupDrop drop = photoBackupDropAt(*route->data, photoBackupMillis(now));
    if (!photoBackupDropChanges(*route->data, drop)) return {};

    const Value removed = FieldValue::deleteField();
    std::vector<std::pair<FieldPath, Value>> fields;
    fields.emplace_back(FieldPath(QString::fromLatin1(kPhotoBackupsField)), drop.kept.empty() ? removed : Value(drop.kept));
    fields.emplace_back(FieldPath(QString::fromLatin1(kPhotoBackupUntilField)), drop.until ? Value(*drop.until) : removed);
    database.commit({firestore::Write::update(routePath, std::move(fields))}, firestore::embedded::Auth::server(),
                    {{routePath, route->version}});

    // What the route still names, now that the expired backups are gone, keeps its file.
    const auto written = database.document(routePath);
    const Value remaining = written && written->data ? Value(*written->data) : Value();
    const QString folder = photoBackupRouteFolder(routePath);
    QList<storage::ObjectLocation> objects;
    QSet<QString> seen;
    for (const QString& url : drop.expiredUrls) {
        if (!url.contains(QLatin1Char(':'))) continue;
        const auto location = storage::objectLocationOfUrl(QUrl(url, QUrl::StrictMode));
        if (!location || folder.isEmpty() || !location->path.startsWith(folder) || isSharedWallFile(location->path) ||
            seen.contains(location->path))
            continue;
        seen.insert(location->path);
        if (!photoBackupNamesObject(remaining, location->path)) objects.append(*location);
    }
    return objects;
}

QList<storage::ObjectLocation> deletedRoutePhotos(const QString& routePath, const ValueMap& route)
{
    const QString folder = photoBackupRouteFolder(routePath);
    if (folder.isEmpty()) return {};
    QList<storage::ObjectLocation> named;
    photoBackupObjectsNamed(Value(route), named);
    QList<storage::ObjectLocation> objects;
    QSet<QString> seen;
    for (const storage::ObjectLocation& location : named) {
        // Only the route's own files: a name elsewhere (a wall's plan, a template's photo) is shared.
        if (!location.path.startsWith(folder) || isSharedWallFile(location.path) || seen.contains(location.path)) continue;
        seen.insert(location.path);
        objects.append(location);
    }
    return objects;
}

QList<storage::ObjectLocation> sweepExpiredPhotoBackups(EmbeddedBackend& database)
{
    const Timestamp now = database.serverNow();
    const std::int64_t nowMs = photoBackupMillis(now);
    QList<storage::ObjectLocation> objects;
    for (const QString& group : {QStringLiteral("routes"), QStringLiteral("problems")}) {
        // A route that could not be written stays due; the next pages read past it.
        QSet<QString> failed;
        for (;;) {
            const std::int64_t limit = kPhotoBackupSweepPage + failed.size();
            const auto due = database.query(photoBackupsDueBy(group, nowMs, limit));
            bool dropped = false;
            for (const firestore::embedded::StoredDocument& route : due) {
                if (failed.contains(route.path)) continue;
                try {
                    objects += dropExpiredPhotoBackups(database, route.path, now);
                    dropped = true;
                } catch (const firestore::FirestoreException& e) {
                    qCWarning(lcPhotoBackups) << "expired photo backups not dropped from" << route.path << e.codeName();
                    failed.insert(route.path);
                }
            }
            if (!dropped || static_cast<std::int64_t>(due.size()) < limit) break;
        }
    }
    return objects;
}

void registerDeletedRoutePhotoJobs(EmbeddedBackend& database, RoutePhotoRemoval remove)
{
    const auto onRouteWritten = [remove](EmbeddedBackend&, const firestore::embedded::TriggerEvent& event) {
        // Deleted: nothing names its photos any more, also those its author may not remove.
        if (event.after || !event.before) return;
        QList<storage::ObjectLocation> objects = deletedRoutePhotos(event.path, *event.before);
        if (!objects.isEmpty()) remove(std::move(objects));
    };
    for (const char* pattern : {kRoutePattern, kProblemPattern})
        database.onDocumentWritten(QString::fromLatin1(pattern), onRouteWritten);
}

void registerPhotoBackupJobs(EmbeddedBackend& database, std::weak_ptr<storage::EmbeddedStorageEngine> files)
{
    const auto onRouteWritten = [files](EmbeddedBackend& server, const firestore::embedded::TriggerEvent& event) {
        // A deletion is the deleted-photo job's.
        if (!event.after) return;
        // Most writes hold nothing to drop, and then nothing is read.
        const Timestamp now = server.serverNow();
        if (!photoBackupDropChanges(*event.after, photoBackupDropAt(*event.after, photoBackupMillis(now)))) return;
        handPhotoBackupObjectsOver(files, dropExpiredPhotoBackups(server, event.path, now));
    };
    for (const char* pattern : {kRoutePattern, kProblemPattern})
        database.onDocumentWritten(QString::fromLatin1(pattern), onRouteWritten);
    registerDeletedRoutePhotoJobs(database, [files](QList<storage::ObjectLocation> objects) {
        handPhotoBackupObjectsOver(files, std::move(objects));
    });
    // What expired while the backend was not running, once the database is open.
    database.handOver([files](EmbeddedBackend& server) { handPhotoBackupObjectsOver(files, sweepExpiredPhotoBackups(server)); });
}

}  // namespace vrex::backend::jobs
