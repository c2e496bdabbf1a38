#pragma once

// Sends a feedback: its photos to the file store under feedback/<uid>/<docId>/, then one batch that
// writes feedback/{docId} (never read back by the app) with the sender's rate stamp.
#include "platform/firestore/Firestore.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

namespace storage {
class Storage;
}

// Everything one send needs, fixed before its first run: a retry sends the same id and paths.
struct FeedbackSubmission {
    QString docId;
    QString uid;
    QString userName;
    QString email;       // left out of the document when empty
    QString text;        // trimmed, 1..3000 characters
    QStringList photos;  // local files, at most five are sent
};

class FeedbackRepository {
public:
    FeedbackRepository(firestore::Firestore db, storage::Storage& storage);

    // Uploads the photos (progress (i + f) × 0.92 / n), reports 0.95, commits the document with
    // the "feedback" rate stamp and reports 1.0. Throws the file store's or the database's error;
    // photos uploaded before a failure stay (a retry replaces them).
    QCoro::Task<> send(QString email, QString docId, std::function<void(double)> onProgress, QStringList photos,
                       QString text, QString uid, QString userName) const;
    QCoro::Task<> send(FeedbackSubmission submission, std::function<void(double)> onProgress) const;

private:
    firestore::Firestore db_;
    storage::Storage* storage_;
};

// The upload queue's task for one submission: each run (the first and every retry) sends the same
// submission through its own repository on the default clients.
std::function<QCoro::Task<>(std::function<void(double)>)> feedbackSendTask(FeedbackSubmission submission);

}  // namespace vrex
