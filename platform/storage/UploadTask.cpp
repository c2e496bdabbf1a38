/*
 * Turns the callbacks of a storage engine's upload into a stream of snapshots, a snapshot readable
 * at any moment and an awaitable outcome. The handle and the engine's observer share one state
 * object, which takes progress reports until the first success or failure. That outcome closes the
 * stream and completes the result; whatever is reported later is ignored. Cancelling only asks the
 * engine's control, and the state changes when the engine reports the failure back.
 */
#include "platform/storage/UploadTask.h"

#include "platform/storage/StorageException.h"

namespace vrex::storage {

namespace detail {

struct UploadState {
    TaskSnapshot snapshot;
    StreamController<TaskSnapshot> changes;
    Completer<TaskSnapshot> done;
    std::shared_ptr<UploadControl> control;
    std::exception_ptr failure;
    bool finished = false;

    void progress(qint64 transferred, qint64 total)
    {
        if (finished) return;
        snapshot.bytesTransferred = transferred;
        snapshot.totalBytes = total;
        changes.add(snapshot);
    }

    void succeed(const FullMetadata& metadata)
    {
        if (finished) return;
        // Set before listeners are told, so one that calls cancel() gets false and cannot cause a
        // second outcome.
        finished = true;
        control.reset();
        // Success counts as fully transferred even if the last progress report said less.
        snapshot.bytesTransferred = snapshot.totalBytes;
        snapshot.state = TaskState::Success;
        snapshot.metadata = metadata;
        changes.add(snapshot);
        changes.close();
        done.complete(snapshot);
    }

    void fail(std::exception_ptr error)
    {
        if (finished) return;
        finished = true;
        control.reset();
        // Kept for those who listen after the end: snapshotEvents() replays it.
        failure = error;
        snapshot.state = TaskState::Error;
        // An exception_ptr can only be inspected by rethrowing it. A StorageException with the
        // canceled code ends as Canceled; anything else stays Error.
        try {
            std::rethrow_exception(error);
        } catch (const StorageException& e) {
            if (e.code() == QLatin1String(codes::kCanceled)) snapshot.state = TaskState::Canceled;
        } catch (...) {
        }
        changes.addError(error);
        changes.close();
        done.completeError(error);
    }
};

}  // namespace detail

UploadTask::UploadTask(Reference ref, std::shared_ptr<StorageEngine> engine, QByteArray data, SettableMetadata metadata)
    : state_(std::make_shared<detail::UploadState>())
{
    state_->snapshot.ref = ref;
    state_->snapshot.totalBytes = data.size();
    // The observer keeps the state alive until the outcome is in, so awaiting the result works
    // also when this handle is dropped; finishing drops the control and so ends that cycle.
    auto state = state_;
    state_->control = engine->startUpload(
        ref.fullPath(), std::move(data), std::move(metadata),
        UploadObserver{[state](qint64 transferred, qint64 total) { state->progress(transferred, total); },
                       [state](const FullMetadata& stored) { state->succeed(stored); },
                       [state](std::exception_ptr error) { state->fail(error); }});
}

UploadTask::UploadTask(Reference ref, std::exception_ptr failure) : state_(std::make_shared<detail::UploadState>())
{
    state_->snapshot.ref = std::move(ref);
    // The ordinary failure path, with no control ever set, so cancel() returns false.
    state_->fail(failure);
}

Stream<TaskSnapshot> UploadTask::snapshotEvents() const
{
    std::weak_ptr<detail::UploadState> weak = state_;
    const Stream<TaskSnapshot> later = state_->changes.stream();
    return Stream<TaskSnapshot>([weak, later](std::shared_ptr<StreamSink<TaskSnapshot>> sink) -> std::function<void()> {
        auto state = weak.lock();
        if (!state) {
            sink->close();
            return {};
        }
        sink->add(state->snapshot);
        // The controller is closed by now, so the ending is replayed from the state: snapshot, the
        // error if there was one, end.
        if (state->finished) {
            if (state->failure) sink->addError(state->failure);
            sink->close();
            return {};
        }
        auto sub = std::make_shared<StreamSubscription>(later.listen(
            [sink](const TaskSnapshot& s) { sink->add(s); }, [sink](std::exception_ptr e) { sink->addError(e); },
            [sink] { sink->close(); }));
        return [sub] { sub->cancel(); };
    });
}

TaskSnapshot UploadTask::snapshot() const
{
    return state_->snapshot;
}

QCoro::Task<TaskSnapshot> UploadTask::result() const
{
    return state_->done.future();
}

bool UploadTask::cancel()
{
    if (state_->finished || !state_->control) return false;
    // The engine may report the failure inside cancel(), which resets the state's control; this
    // copy keeps it alive until the call returns.
    auto control = state_->control;
    control->cancel();
    return true;
}

}  // namespace vrex::storage
