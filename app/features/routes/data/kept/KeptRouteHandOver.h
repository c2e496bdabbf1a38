#pragma once

// The hand-over both kept route saves share: the picked photos are copied into a new owner-only
// folder among the user's kept files, then the job, made from the copies, is recorded in the
// preferences file. From then on the save finishes exactly once, in this session or, after a kill,
// in the user's next one; when the job cannot be recorded, the copies go again.
#include "core/upload/UploadJobs.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex::keptRouteHandOver {

// The save's folder and the copies of its photos, photo-<i>.jpg in order.
struct Copies {
    QString folderKey;
    QStringList files;
};

// What the job is, made from its copies.
struct Job {
    QString label;
    KeptUploadRequest request;
    QMap<QString, QString> meta;
};

// Copies the photos for `uid`, then records the job `makeJob` makes of the copies in the user's
// queue of the session. Finished once the job is recorded (it runs on); throws, keeping no copies,
// when the photos cannot be copied or the job cannot be recorded.
QCoro::Task<> keep(std::shared_ptr<providers::ProviderContainer> session, QString uid, QStringList photos,
                   std::function<Job(const Copies& copies)> makeJob);

}  // namespace vrex::keptRouteHandOver
