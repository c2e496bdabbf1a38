/*
 * Carries a new route from the create form through the upload queue until it is stored.
 * startKeptRouteCreation gives keptRouteHandOver::keep a builder that turns the copied photos into
 * a job with JSON inputs. Later keptRouteCreateTask parses those inputs and returns the run, or
 * keptRouteCreateAbandoned parses them to clean up. registerRouteUploads ties both functions to
 * the kind. What the steps share is the recorded inputs and the folder of copies they name.
 */
#include "features/routes/data/kept/KeptRouteCreate.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/RouteRepository.h"
#include "core/upload/KeptUploadFiles.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/UncaughtErrors.h"
#include "features/routes/data/kept/KeptRouteEditSave.h"
#include "features/routes/data/kept/KeptRouteHandOver.h"
#include "features/routes/domain/KeptRouteCreation.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex {

namespace {

using KeptRouteStore = std::shared_ptr<preferences::PreferencesStore>;

// Registration, request and meta all take the kind from here; a recorded job is matched to its
// task by this string, so changing it would strand jobs already recorded.
QString keptRouteCreateKind()
{
    return QString::fromLatin1(kRouteCreateUploadKind);
}

// One run: the route (once: a route already stored under the id counts as done), then its copies
// go, and the wall's routes and the allowance are read again.
QCoro::Task<> runKeptRouteCreation(std::shared_ptr<RouteRepository> repository, KeptRouteStore store,
                                   std::weak_ptr<providers::ProviderContainer> session, KeptRouteCreation kept,
                                   UploadProgress onProgress)
{
    // The id comes from the record, not from this run, so a repeat aims at the same route. A throw
    // here skips everything below, which keeps the copies for another run.
    co_await repository->create(kept.route, std::move(onProgress), std::optional<QString>(kept.routeId), kept.photos);
    if (store) keptUploadFiles::removeSaveFolder(*store, kept.route.creatorId, kept.folderKey);
    // The session is held weakly, so an upload does not keep a closed one alive. If it is gone
    // there are no lists to refresh, and the route is stored all the same.
    if (const std::shared_ptr<providers::ProviderContainer> alive = session.lock()) {
        alive->invalidate(wallRoutesProvider(kept.route.wallId));
        alive->invalidate(canCreateRouteProvider);
    }
}

UploadJobTask keptRouteCreateTask(const providers::Ref& ref, const QJsonObject& inputs)
{
    const std::optional<KeptRouteCreation> kept = keptRouteCreationFromJson(inputs);
    // Inputs that do not parse give an empty task, so no run starts from an unusable record.
    if (!kept) return {};
    std::shared_ptr<RouteRepository> repository = ref.read(routeRepositoryProvider);
    KeptRouteStore store = ref.read(preferences::preferencesProvider);
    std::weak_ptr<providers::ProviderContainer> session = ref.container().weakHandle();
    // Each call copies the captured values into the coroutine's own parameters, so a run does not
    // depend on this closure living on and the task can be called again.
    return [repository, store, session, kept = *kept](UploadProgress onProgress) {
        return runKeptRouteCreation(repository, store, session, kept, std::move(onProgress));
    };
}

// The photos a closed creation stored go (by their uploader, while no route has the id).
QCoro::Task<> abandonKeptRouteCreation(std::shared_ptr<RouteRepository> repository, KeptRouteCreation kept)
{
    try {
        co_await repository->abandonCreation(kept.route.wallId, kept.routeId, static_cast<int>(kept.photos.size()));
    } catch (...) {
        // Offline or refused: the objects stay where nothing refers to them.
    }
}

// Closed after it failed: it never runs again, so its copies go now, and what it uploaded.
void keptRouteCreateAbandoned(const providers::Ref& ref, const QString& uid, const QJsonObject& inputs)
{
    const std::optional<KeptRouteCreation> kept = keptRouteCreationFromJson(inputs);
    // The folder and the uploads belong to the creator, so a record naming anyone but uid is left
    // untouched.
    if (!kept || kept->route.creatorId != uid) return;
    if (const KeptRouteStore store = ref.read(preferences::preferencesProvider)) {
        keptUploadFiles::removeSaveFolder(*store, uid, kept->folderKey);
    }
    if (std::shared_ptr<RouteRepository> repository = ref.read(routeRepositoryProvider)) {
        // The hook returns nothing to wait on, so the removal runs by itself, with its own copy of
        // the record, and swallows its own failures.
        runUnawaited(abandonKeptRouteCreation(std::move(repository), *kept));
    }
}

}  // namespace

void registerRouteUploads()
{
    UploadKindHooks hooks;
    hooks.abandoned = keptRouteCreateAbandoned;
    UploadJobs::registerKind(keptRouteCreateKind(), keptRouteCreateTask, std::move(hooks));
    registerRouteEditUploads();
}

QCoro::Task<> startKeptRouteCreation(std::shared_ptr<providers::ProviderContainer> session, ClimbingRoute record,
                                     QString routeId, QStringList photoPaths)
{
    const QString uid = record.creatorId;
    std::function<keptRouteHandOver::Job(const keptRouteHandOver::Copies&)> makeJob =
        [record, routeId](const keptRouteHandOver::Copies& copies) {
            const KeptRouteCreation kept{.folderKey = copies.folderKey, .routeId = routeId, .route = record,
                                         .photos = copies.files};
            // Trimmed for the label and meta only: "  Roof  " is labelled with "Roof", while the
            // record keeps its spaces.
            const QString name = record.name.trimmed();
            QMap<QString, QString> meta{{QStringLiteral("kind"), keptRouteCreateKind()},
                                        {QStringLiteral("wallId"), record.wallId},
                                        {QStringLiteral("name"), name},
                                        {QStringLiteral("grade"), record.grade}};
            // first() needs a non-empty list, so a route without photos gets no photo entry. The
            // path is the kept copy's, since the picked file may go after the hand-over.
            if (!copies.files.isEmpty()) meta.insert(QStringLiteral("photo"), copies.files.first());
            return keptRouteHandOver::Job{.label = AppStrings::current()->uploadRouteLabel(name),
                                          .request = {keptRouteCreateKind(), keptRouteCreationToJson(kept)},
                                          .meta = meta};
        };
    co_await keptRouteHandOver::keep(std::move(session), uid, std::move(photoPaths), std::move(makeJob));
}

}  // namespace vrex
