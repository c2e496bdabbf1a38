/*
 * Copies a save's photos into a fresh folder, has the caller build the job around those copies,
 * and waits until the queue has recorded it. The order matters: the job names the copies, so they
 * must exist first. A failure in copying, building or recording removes the folder and reaches the
 * caller.
 */
#include "features/routes/data/kept/KeptRouteHandOver.h"

#include "core/upload/KeptUploadFiles.h"
#include "core/utils/NewId.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"

#include <exception>
#include <stdexcept>

namespace vrex::keptRouteHandOver {

QCoro::Task<> keep(std::shared_ptr<providers::ProviderContainer> session, QString uid, QStringList photos,
                   std::function<Job(const Copies& copies)> makeJob)
{
    if (uid.isEmpty()) throw std::logic_error("a kept route save needs its user");
    std::shared_ptr<preferences::PreferencesStore> store = session->read(preferences::preferencesProvider);
    std::shared_ptr<UploadJobs> queue = session->read(uploadJobsProvider.notifier());
    if (!store) throw std::logic_error("a kept route save needs the preferences file");
    queue->openFor(uid);

    Copies copies;
    // Set before the try, so the cleanup knows the folder even when the first copy fails.
    copies.folderKey = newDocId();
    std::exception_ptr failure;
    try {
        const QString folder = keptUploadFiles::saveFolder(*store, uid, copies.folderKey);
        for (qsizetype i = 0; i < photos.size(); ++i) {
            // The index keeps names distinct and in order: two picks become photo-0.jpg and
            // photo-1.jpg, even if both are the same file.
            copies.files.append(keptUploadFiles::copyInto(folder, photos.at(i), QStringLiteral("photo-%1.jpg").arg(i)));
        }
        Job job = makeJob(copies);
        // Returns once the job is recorded, not once it has run.
        co_await queue->startKept(job.label, job.request, job.meta);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The form stays on its page with its own files; nothing refers to the copies.
        keptUploadFiles::removeSaveFolder(*store, uid, copies.folderKey);
        std::rethrow_exception(failure);
    }
}

}  // namespace vrex::keptRouteHandOver
