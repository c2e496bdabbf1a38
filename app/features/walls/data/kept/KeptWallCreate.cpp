#include "features/walls/data/kept/KeptWallCreate.h"

#include "core/io/UploadStamps.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/NewId.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/WallProviders.h"
#include "core/walls/WallRepository.h"
#include "features/walls/data/kept/KeptWallEditSave.h"
#include "core/upload/KeptUploadFiles.h"
#include "features/walls/data/kept/WallCreateDrafts.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"

#include <QSet>

namespace vrex {

namespace {

using PreferencesHandle = std::shared_ptr<preferences::PreferencesStore>;

QString keptWallCreateKind()
{
    return QString::fromLatin1(kWallCreateUploadKind);
}

// One run: the wall (once), then its folder goes, and the lists and the limit follow.
QCoro::Task<> runKeptWallCreation(std::shared_ptr<WallRepository> repository, PreferencesHandle store,
                                  std::weak_ptr<providers::ProviderContainer> session, KeptWallCreation kept,
                                  UploadProgress onProgress)
{
    WallCreation creation = wallCreationOf(kept);
    co_await repository->createOnce(std::move(creation), std::move(onProgress));
    keptUploadFiles::removeSaveFolder(*store, kept.creatorId, kept.folderKey);
    if (const std::shared_ptr<providers::ProviderContainer> alive = session.lock()) {
        alive->invalidate(allWallsProvider);
        alive->invalidate(canCreateWallProvider);
    }
}

UploadJobTask keptWallCreateTask(const providers::Ref& ref, const QJsonObject& inputs)
{
    const std::optional<KeptWallCreation> kept = keptWallCreationFromJson(inputs);
    if (!kept) return {};
    std::shared_ptr<WallRepository> repository = ref.read(wallRepositoryProvider);
    PreferencesHandle store = ref.read(preferences::preferencesProvider);
    std::weak_ptr<providers::ProviderContainer> session = ref.container().weakHandle();
    return [repository, store, session, kept = *kept](UploadProgress onProgress) {
        return runKeptWallCreation(repository, store, session, kept, std::move(onProgress));
    };
}

// Closed after it failed: its uploads go (by their uploader, while its wall does not exist) and the
// form comes back as the draft, its files where they are. A draft left by an earlier save goes.
QCoro::Task<> abandonKeptWallCreation(std::shared_ptr<WallRepository> repository, PreferencesHandle store,
                                      KeptWallCreation kept)
{
    if (const std::optional<KeptWallCreation> earlier = wallCreateDrafts::load(*store, kept.creatorId)) {
        for (const QString& key : wallCreateDrafts::folderKeys(*store, *earlier)) {
            if (key != kept.folderKey) keptUploadFiles::removeSaveFolder(*store, kept.creatorId, key);
        }
    }
    try {
        co_await wallCreateDrafts::putDurably(store, kept.creatorId, kept);
    } catch (...) {
        // Kept in memory for this run; the form still opens with it.
    }
    try {
        WallCreation creation = wallCreationOf(kept);
        co_await repository->abandonCreation(std::move(creation));
    } catch (...) {
        // Offline or refused: the objects stay where nothing refers to them.
    }
}

void keptWallCreateAbandoned(const providers::Ref& ref, const QString& uid, const QJsonObject& inputs)
{
    std::optional<KeptWallCreation> kept = keptWallCreationFromJson(inputs);
    if (!kept || kept->creatorId != uid) return;
    std::shared_ptr<WallRepository> repository = ref.read(wallRepositoryProvider);
    PreferencesHandle store = ref.read(preferences::preferencesProvider);
    runUnawaited(abandonKeptWallCreation(std::move(repository), std::move(store), std::move(*kept)));
}

// The user's queue opened: a draft whose save was recorded after all goes (the job owns the save).
void keptWallCreateOpened(const providers::Ref& ref, const QString& uid, const std::vector<QJsonObject>& kept)
{
    PreferencesHandle store = ref.read(preferences::preferencesProvider);
    if (!store) return;
    QSet<QString> owned;
    for (const QJsonObject& inputs : kept) {
        if (const auto creation = keptWallCreationFromJson(inputs)) owned.insert(creation->folderKey);
    }
    if (const std::optional<KeptWallCreation> draft = wallCreateDrafts::load(*store, uid)) {
        if (owned.contains(draft->folderKey)) wallCreateDrafts::forget(store, uid);
    }
}

// The folders of the form a save gave back stay while the create page may open with it.
QSet<QString> keptWallCreateHeldFolders(const providers::Ref& ref, const QString& uid)
{
    PreferencesHandle store = ref.read(preferences::preferencesProvider);
    if (!store) return {};
    const std::optional<KeptWallCreation> draft = wallCreateDrafts::load(*store, uid);
    return draft ? wallCreateDrafts::folderKeys(*store, *draft) : QSet<QString>{};
}

// The form with its files copied into the save's folder: photo-<i>.jpg in order, then map.jpg.
NewWallForm keptWallCopies(const NewWallForm& form, const QString& folder)
{
    NewWallForm copied = form;
    copied.photos.clear();
    int index = 0;
    for (const WallPhotoDraft& photo : form.photos) {
        if (!photo.file) continue;
        const QString name = QStringLiteral("photo-%1.jpg").arg(index++);
        copied.photos.push_back(WallPhotoDraft::ofFile(keptUploadFiles::copyInto(folder, *photo.file, name)));
    }
    if (form.mapImage) copied.mapImage = keptUploadFiles::copyInto(folder, *form.mapImage, QStringLiteral("map.jpg"));
    return copied;
}

}  // namespace

void registerWallUploads()
{
    UploadKindHooks hooks;
    hooks.abandoned = keptWallCreateAbandoned;
    hooks.opened = keptWallCreateOpened;
    hooks.heldFolders = keptWallCreateHeldFolders;
    UploadJobs::registerKind(keptWallCreateKind(), keptWallCreateTask, std::move(hooks));
    registerWallEditUploads();
}

QCoro::Task<> startKeptWallCreation(std::shared_ptr<providers::ProviderContainer> session, KeptWallCreation creation,
                                    QString label, std::function<void(const QString& step)> onStep)
{
    const auto reached = [&onStep](const char* step) {
        if (onStep) onStep(QString::fromLatin1(step));
    };
    PreferencesHandle store = session->read(preferences::preferencesProvider);
    std::shared_ptr<UploadJobs> queue = session->read(uploadJobsProvider.notifier());
    const QString uid = creation.creatorId;
    queue->openFor(uid);

    creation.folderKey = newDocId();
    creation.wallId = newWallId(creation.form.outdoor);
    creation.photosMs = UploadStamps::next();
    const std::optional<KeptWallCreation> earlier = wallCreateDrafts::load(*store, uid);

    // 1. The form as the person left it, before anything else: a kill from here on gives it back.
    co_await wallCreateDrafts::putDurably(store, uid, creation);
    reached("draft");

    // 2. Its files, copied where nothing else removes them.
    const QString folder = keptUploadFiles::saveFolder(*store, uid, creation.folderKey);
    KeptWallCreation kept = creation;
    std::exception_ptr failure;
    try {
        kept.form = keptWallCopies(creation.form, folder);
        reached("copied");
    } catch (...) {
        failure = std::current_exception();
    }

    // 3. The job, and the draft gone, in one write of the file.
    if (!failure) {
        const KeptUploadRequest request{keptWallCreateKind(), keptWallCreationToJson(kept)};
        const QMap<QString, QString> meta{{QStringLiteral("wallId"), kept.wallId}, {QStringLiteral("name"), kept.form.name}};
        auto keeping = queue->startKept(label, request, meta);
        wallCreateDrafts::forget(store, uid);
        try {
            co_await keeping;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // The form stays on its page; the draft (as picked) is what a kill would give back.
        keptUploadFiles::removeSaveFolder(*store, uid, creation.folderKey);
        try {
            co_await wallCreateDrafts::putDurably(store, uid, creation);
        } catch (...) {
            // Nothing more to keep it with.
        }
        std::rethrow_exception(failure);
    }
    reached("kept");
    // The files of the draft the form opened with are copied now.
    if (earlier) {
        for (const QString& key : wallCreateDrafts::folderKeys(*store, *earlier)) {
            if (key != kept.folderKey) keptUploadFiles::removeSaveFolder(*store, uid, key);
        }
    }
}

}  // namespace vrex
