#pragma once

#include <QMap>
#include <QString>

#include <exception>
#include <optional>

namespace vrex {

// Where a background upload stands.
enum class UploadPhase { uploading, done, failed };

QString toString(UploadPhase phase);

// What a change of a job sets besides its stalled flag; a field left empty keeps its value.
struct UploadJobChange {
    std::optional<double> progress;
    std::optional<UploadPhase> phase;
};

// One job of the upload queue, as the status overlay and the pending-route cards show it. An
// immutable value: every change makes a new one through copyWith.
struct UploadJob {
    // "job" and the queue's counter ("job0", "job1", …); never reused by a queue.
    QString id;
    // Shown to the user, already in the user's language.
    QString label;
    // The caller's description; the queue reads only "kind" ("route", "route-edit", "outdoor_photo").
    QMap<QString, QString> meta;
    // 0..1 as the task reports it; 0 at each start, 1 when done.
    double progress = 0;
    UploadPhase phase = UploadPhase::uploading;
    // Uploading and no progress for more than the stall time.
    bool stalled = false;

    // `stalled` is always taken from the argument (only the stall watch passes true), so every
    // progress report, phase change or retry clears the flag.
    UploadJob copyWith(bool stalled, UploadJobChange change = {}) const;

    bool operator==(const UploadJob&) const = default;
};

// Thrown by a job's task that has already told the user what went wrong: the job vanishes
// without a report or a trace.
class UploadAbort : public std::exception {
public:
    const char* what() const noexcept override { return "upload aborted"; }
};

}  // namespace vrex
