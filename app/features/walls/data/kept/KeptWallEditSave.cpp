#include "features/walls/data/kept/KeptWallEditSave.h"

#include "core/io/UploadStamps.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/NewId.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/WallProviders.h"
#include "core/walls/WallRepository.h"
#include "core/upload/KeptUploadFiles.h"
#include "features/walls/data/kept/WallEditDrafts.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex {

namespace {

using EditPreferencesHandle = std::shared_ptr<preferences::PreferencesStore>;

QString keptWallEditKind()
{
    return QString::fromLatin1(kWallEditUploadKind);
}

// One run: the edit (once), then its folder goes, and what shows the wall loads again.
QCoro::Task<> runKeptWallEdit(std::shared_ptr<WallRepository> repository, EditPreferencesHandle store,
                              std::weak_ptr<providers::ProviderContainer> session, KeptWallEdit kept,
                              UploadProgress onProgress)
{
    co_await repository->saveEditOnce(wallEditOf(kept), std::move(onProgress));
    keptUploadFiles::removeSaveFolder(*store, kept.editorId, kept.folderKey);
    clearWallPlaceCache(kept.wallId);
    if (const std::shared_ptr<providers::ProviderContainer> alive = session.lock()) {
        alive->invalidate(wallByIdProvider(kept.wallId));
        alive->invalidate(wallResolvedPlacePhotosProvider);
        alive->invalidate(allWallsProvider);
    }
}

UploadJobTask keptWallEditTask(const providers::Ref& ref, const QJsonObject& inputs)
{
    const std::optional<KeptWallEdit> kept = keptWallEditFromJson(inputs);
    if (!kept) return {};
    std::shared_ptr<WallRepository> repository = ref.read(wallRepositoryProvider);
    EditPreferencesHandle store = ref.read(preferences::preferencesProvider);
    std::weak_ptr<providers::ProviderContainer> session = ref.container().weakHandle();
    return [repository, store, session, kept = *kept](UploadProgress onProgress) {
        return runKeptWallEdit(repository, store, session, kept, std::move(onProgress));
    };
}

// Closed after it failed: the edit comes back for the wall's page, its files where they are, and
// its uploads go while the wall does not name them. An edit given back earlier for the wall goes.
QCoro::Task<> abandonKeptWallEdit(std::shared_ptr<WallRepository> repository, EditPreferencesHandle store,
                                  KeptWallEdit kept)
{
    if (const std::optional<KeptWallEdit> earlier = wallEditDrafts::load(*store, kept.editorId, kept.wallId)) {
        for (const QString& key : wallEditDrafts::folderKeys(*store, *earlier)) {
            if (key != kept.folderKey) keptUploadFiles::removeSaveFolder(*store, kept.editorId, key);
        }
    }
    try {
        co_await wallEditDrafts::putDurably(store, kept.editorId, kept);
    } catch (...) {
        // Kept in memory for this run; the page still opens with it.
    }
    try {
        co_await repository->abandonEdit(wallEditOf(kept));
    } catch (...) {
        // Offline or refused: the objects stay where nothing refers to them.
    }
}

void keptWallEditAbandoned(const providers::Ref& ref, const QString& uid, const QJsonObject& inputs)
{
    std::optional<KeptWallEdit> kept = keptWallEditFromJson(inputs);
    if (!kept || kept->editorId != uid) return;
    std::shared_ptr<WallRepository> repository = ref.read(wallRepositoryProvider);
    EditPreferencesHandle store = ref.read(preferences::preferencesProvider);
    runUnawaited(abandonKeptWallEdit(std::move(repository), std::move(store), std::move(*kept)));
}

// The user's queue opened: a given-back edit whose save was recorded after all goes (the job owns
// the save).
void keptWallEditOpened(const providers::Ref& ref, const QString& uid, const std::vector<QJsonObject>& kept)
{
    EditPreferencesHandle store = ref.read(preferences::preferencesProvider);
    if (!store) return;
    QSet<QString> owned;
    for (const QJsonObject& inputs : kept) {
        if (const auto edit = keptWallEditFromJson(inputs)) owned.insert(edit->folderKey);
    }
    for (const KeptWallEdit& draft : wallEditDrafts::all(*store, uid)) {
        if (owned.contains(draft.folderKey)) wallEditDrafts::forget(store, uid, draft.wallId);
    }
}

// The folders of the edits saves gave back stay while their walls' edit pages may open with them.
QSet<QString> keptWallEditHeldFolders(const providers::Ref& ref, const QString& uid)
{
    EditPreferencesHandle store = ref.read(preferences::preferencesProvider);
    QSet<QString> held;
    if (!store) return held;
    for (const KeptWallEdit& edit : wallEditDrafts::all(*store, uid)) held.unite(wallEditDrafts::folderKeys(*store, edit));
    return held;
}

// The edit with its picked files copied into the save's folder: photo-<i>.jpg in order, then map.jpg.
KeptWallEdit keptWallEditCopies(const KeptWallEdit& edit, const QString& folder)
{
    KeptWallEdit copied = edit;
    copied.photos.clear();
    int index = 0;
    for (const WallPhotoDraft& photo : edit.photos) {
        if (!photo.file) {
            copied.photos.push_back(photo);
            continue;
        }
        const QString name = QStringLiteral("photo-%1.jpg").arg(index++);
        copied.photos.push_back(WallPhotoDraft::ofFile(keptUploadFiles::copyInto(folder, *photo.file, name)));
    }
    if (edit.mapFile) copied.mapFile = keptUploadFiles::copyInto(folder, *edit.mapFile, QStringLiteral("map.jpg"));
    return copied;
}

}  // namespace

void registerWallEditUploads()
{
    UploadKindHooks hooks;
    hooks.abandoned = keptWallEditAbandoned;
    hooks.opened = keptWallEditOpened;
    hooks.heldFolders = keptWallEditHeldFolders;
    UploadJobs::registerKind(keptWallEditKind(), keptWallEditTask, std::move(hooks));
}

QCoro::Task<> startKeptWallEdit(std::shared_ptr<providers::ProviderContainer> session, QString editorId,
                                KeptWallEdit edit, QString label, std::function<void(const QString& step)> onStep)
{
    const auto reached = [&onStep](const char* step) {
        if (onStep) onStep(QString::fromLatin1(step));
    };
    EditPreferencesHandle store = session->read(preferences::preferencesProvider);
    std::shared_ptr<UploadJobs> queue = session->read(uploadJobsProvider.notifier());
    queue->openFor(editorId);

    edit.editorId = editorId;
    edit.folderKey = newDocId();
    edit.uploadsMs = UploadStamps::next();
    const std::optional<KeptWallEdit> earlier = wallEditDrafts::load(*store, editorId, edit.wallId);

    // 1. The edit as the person left it, before anything else: a kill from here on gives it back.
    co_await wallEditDrafts::putDurably(store, editorId, edit);
    reached("draft");

    // 2. Its files, copied where nothing else removes them.
    const QString folder = keptUploadFiles::saveFolder(*store, editorId, edit.folderKey);
    KeptWallEdit kept = edit;
    std::exception_ptr failure;
    try {
        kept = keptWallEditCopies(edit, folder);
        reached("copied");
    } catch (...) {
        failure = std::current_exception();
    }

    // 3. The job, and the given-back edit gone, in one write of the file.
    if (!failure) {
        const KeptUploadRequest request{keptWallEditKind(), keptWallEditToJson(kept)};
        const QMap<QString, QString> meta{{QStringLiteral("wallId"), kept.wallId},
                                          {QStringLiteral("name"), kept.form.name.trimmed()}};
        auto keeping = queue->startKept(label, request, meta);
        wallEditDrafts::forget(store, editorId, kept.wallId);
        try {
            co_await keeping;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // The form stays on its page; the edit (as picked) is what a kill would give back.
        keptUploadFiles::removeSaveFolder(*store, editorId, edit.folderKey);
        try {
            co_await wallEditDrafts::putDurably(store, editorId, edit);
        } catch (...) {
            // Nothing more to keep it with.
        }
        std::rethrow_exception(failure);
    }
    reached("kept");
    // The files of the edit the page opened with are copied now.
    if (earlier) {
        for (const QString& key : wallEditDrafts::folderKeys(*store, *earlier)) {
            if (key != kept.folderKey) keptUploadFiles::removeSaveFolder(*store, editorId, key);
        }
    }
}

}  // namespace vrex
