#pragma once

#include "platform/async/Completer.h"
#include "platform/async/Stream.h"
#include "platform/storage/Metadata.h"
#include "platform/storage/Reference.h"
#include "platform/storage/StorageEngine.h"

#include <memory>
#include <optional>

namespace vrex::storage {

enum class TaskState { Running, Success, Canceled, Error };

struct TaskSnapshot {
    qint64 bytesTransferred = 0;
    qint64 totalBytes = 0;
    TaskState state = TaskState::Running;
    std::optional<FullMetadata> metadata;  // set on success
    Reference ref;
};

namespace detail {
struct UploadState;
}

// One upload. Its progress is a stream of snapshots; its outcome a task.
class UploadTask {
public:
    UploadTask(Reference ref, std::shared_ptr<StorageEngine> engine, QByteArray data, SettableMetadata metadata);
    // An upload that failed before it could start (an unreadable file, for instance).
    UploadTask(Reference ref, std::exception_ptr failure);

    // The snapshot at the time of listening, then one per change; ends after success; on failure
    // or cancellation one error (the StorageException), then the end.
    Stream<TaskSnapshot> snapshotEvents() const;
    TaskSnapshot snapshot() const;
    // The final snapshot, or the failure thrown.
    QCoro::Task<TaskSnapshot> result() const;
    // Cancels a running upload; false when it had already ended.
    bool cancel();

private:
    std::shared_ptr<detail::UploadState> state_;
};

}  // namespace vrex::storage
