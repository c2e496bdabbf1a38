#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/async/Completer.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace vrex {

// One run of a kept upload in this process. A session's queue may be replaced while its uploads
// run on (their tasks are not cancelled); the next queue of the same user then follows that run
// instead of starting a second one of the same upload beside it.
class UploadFlight {
public:
    double progress() const { return progress_; }
    void report(double progress);
    // Calls onProgress with every later report.
    ListenerHandle follow(std::function<void(double)> onProgress);
    // Ends when the run ends; rethrows its failure.
    QCoro::Task<> finished() const { return done_.future(); }
    void finish(std::exception_ptr error);

private:
    double progress_ = 0;
    ChangeNotifier changed_;
    Completer<void> done_;
};

// The runs of kept uploads now in flight, by the upload's record key (process-wide, UI thread).
namespace uploadFlights {
std::shared_ptr<UploadFlight> find(const QString& key);
std::shared_ptr<UploadFlight> begin(const QString& key);
void end(const QString& key, const std::shared_ptr<UploadFlight>& flight, std::exception_ptr error);
}  // namespace uploadFlights

}  // namespace vrex
