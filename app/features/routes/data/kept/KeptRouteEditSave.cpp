/*
 * Carries the edit of an existing route through the upload queue. startKeptRouteEdit fixes the
 * upload stamp and the backups' expiry once, then lets keptRouteHandOver::keep copy the photos and
 * record the job. keptRouteEditTask rebuilds the edit from the recorded JSON for each task it
 * makes, and keptRouteEditAbandoned does the same to clean up after a closed job. Because the
 * stamp travels in the record, a repeated run and the cleanup both refer to the same uploads.
 */
#include "features/routes/data/kept/KeptRouteEditSave.h"

#include "app/l10n/AppLocalizations.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/io/UploadStamps.h"
#include "core/localization/AppStrings.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/RouteRepository.h"
#include "core/upload/KeptUploadFiles.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/UncaughtErrors.h"
#include "features/routes/data/kept/KeptRouteHandOver.h"
#include "features/routes/domain/KeptRouteEdit.h"
#include "features/routes/domain/PhotoBackupEntries.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex {

namespace {

using KeptRouteEditStore = std::shared_ptr<preferences::PreferencesStore>;

QString keptRouteEditKind()
{
    return QString::fromLatin1(kRouteEditUploadKind);
}

// One run: the merged update (its photos under the names fixed for it), then its copies go and the
// wall's routes are read again. A failure is reported here, with the route it concerns, and goes on
// to the queue, which retries a passing one.
QCoro::Task<> runKeptRouteEdit(std::shared_ptr<RouteRepository> repository, KeptRouteEditStore store,
                               std::weak_ptr<providers::ProviderContainer> session, KeptRouteEdit kept,
                               UploadProgress onProgress)
{
    // Only the update is guarded, so a problem in the cleanup below is not reported as a failed
    // save. The base goes along with the edited record so the repository has both sides for its
    // merge.
    try {
        co_await repository->update(kept.updated, kept.base, std::optional<QString>(kept.editorUid), kept.backups,
                                    kept.newPhotos, std::move(onProgress), std::optional<std::int64_t>(kept.uploadsMs));
    } catch (...) {
        CrashErrorOptions options;
        // For wall w1 and route r7 the context reads "route.save w1/r7".
        options.context = QStringLiteral("route.save ") + kept.updated.wallId + QLatin1Char('/') + kept.updated.id;
        CrashReporter::instance().recordError(std::current_exception(), std::nullopt, QStringLiteral("upload_failed"),
                                              options);
        // The rethrow hands the failure to the queue and also skips the cleanup: without it the
        // copies would be deleted and the run would end as if the edit were saved.
        throw;
    }
    // Reached only after a successful update, as a retry reads its photos from this folder.
    if (store) keptUploadFiles::removeSaveFolder(*store, kept.editorUid, kept.folderKey);
    // A session that has ended has no list to refresh. Unlike a creation, an edit leaves
    // canCreateRouteProvider alone.
    if (const std::shared_ptr<providers::ProviderContainer> alive = session.lock()) {
        alive->invalidate(wallRoutesProvider(kept.updated.wallId));
    }
}

UploadJobTask keptRouteEditTask(const providers::Ref& ref, const QJsonObject& inputs)
{
    const std::optional<KeptRouteEdit> kept = keptRouteEditFromJson(inputs);
    // An unreadable record gives an empty task instead of an update with missing parts.
    if (!kept) return {};
    std::shared_ptr<RouteRepository> repository = ref.read(routeRepositoryProvider);
    KeptRouteEditStore store = ref.read(preferences::preferencesProvider);
    // Weak, unlike the repository and the store: those two must last as long as the run, the
    // session need not.
    std::weak_ptr<providers::ProviderContainer> session = ref.container().weakHandle();
    return [repository, store, session, kept = *kept](UploadProgress onProgress) {
        return runKeptRouteEdit(repository, store, session, kept, std::move(onProgress));
    };
}

// The new photos a closed edit stored go (by their uploader) unless the route names them.
QCoro::Task<> abandonKeptRouteEdit(std::shared_ptr<RouteRepository> repository, KeptRouteEdit kept)
{
    try {
        // The stamp and the count say which uploads are meant: an edit with two new photos passes
        // the uploadsMs its runs used and 2.
        co_await repository->abandonEdit(kept.updated.wallId, kept.updated.id, kept.uploadsMs,
                                         static_cast<int>(kept.newPhotos.size()));
    } catch (...) {
        // Offline or refused: the objects stay where nothing refers to them.
    }
}

// Closed after it failed: it never runs again, so its copies go now, and what it uploaded.
void keptRouteEditAbandoned(const providers::Ref& ref, const QString& uid, const QJsonObject& inputs)
{
    const std::optional<KeptRouteEdit> kept = keptRouteEditFromJson(inputs);
    // The kept files lie under the editor's uid, so another user's record must not lead to a
    // removal here.
    if (!kept || kept->editorUid != uid) return;
    if (const KeptRouteEditStore store = ref.read(preferences::preferencesProvider)) {
        keptUploadFiles::removeSaveFolder(*store, uid, kept->folderKey);
    }
    if (std::shared_ptr<RouteRepository> repository = ref.read(routeRepositoryProvider)) {
        runUnawaited(abandonKeptRouteEdit(std::move(repository), *kept));
    }
}

}  // namespace

void registerRouteEditUploads()
{
    UploadKindHooks hooks;
    hooks.abandoned = keptRouteEditAbandoned;
    // The hook is set before the move, as hooks should not be used after it.
    UploadJobs::registerKind(keptRouteEditKind(), keptRouteEditTask, std::move(hooks));
}

QCoro::Task<> startKeptRouteEdit(std::shared_ptr<providers::ProviderContainer> session, ClimbingRoute updated,
                                 ClimbingRoute base, QString editorUid, QStringList newPhotoPaths,
                                 std::vector<PhotoBackupDraft> backups)
{
    // Read once at the hand-over, so the backups' expiry counts from the save and does not move
    // when a run is delayed or repeated.
    const std::int64_t handedOverMs = clock::Clock::current().now().toMSecsSinceEpoch();
    // Taken here and recorded with the job, not drawn in the run: a new stamp for each retry would
    // give the same photos new names.
    const std::int64_t uploadsMs = UploadStamps::next();
    // A second copy of the list, because newPhotoPaths itself is moved into keep below while the
    // builder still needs the original paths.
    const QStringList picked = newPhotoPaths;
    std::function<keptRouteHandOver::Job(const keptRouteHandOver::Copies&)> makeJob =
        [updated, base, editorUid, picked, backups, handedOverMs, uploadsMs](const keptRouteHandOver::Copies& copies) {
            // copies.files follows the order of picked, so entry i of one is the kept copy of
            // entry i of the other. With both lists, a backup that names a picked file can be
            // matched to its copy.
            const KeptRouteEdit kept{
                .folderKey = copies.folderKey,
                .editorUid = editorUid,
                .uploadsMs = uploadsMs,
                .updated = updated,
                .base = base,
                .newPhotos = copies.files,
                .backups = keptRouteBackups(backups, picked, copies.files, photoBackupExpiry(handedOverMs))};
            // Only the label and the meta use the trimmed name; the recorded route keeps the name
            // as given.
            const QString name = updated.name.trimmed();
            const QMap<QString, QString> meta{{QStringLiteral("kind"), keptRouteEditKind()},
                                              {QStringLiteral("wallId"), updated.wallId},
                                              {QStringLiteral("name"), name}};
            return keptRouteHandOver::Job{.label = AppStrings::current()->uploadRouteLabel(name),
                                          .request = {keptRouteEditKind(), keptRouteEditToJson(kept)},
                                          .meta = meta};
        };
    co_await keptRouteHandOver::keep(std::move(session), editorUid, std::move(newPhotoPaths), std::move(makeJob));
}

}  // namespace vrex
