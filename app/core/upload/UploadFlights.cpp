/*
 * Keeps one process-wide table of running uploads by record key, so that several queues can share
 * a run. begin enters a flight, report passes progress to its followers, and end takes it out and
 * completes it.
 */
#include "core/upload/UploadFlights.h"

#include <QHash>

namespace vrex {

namespace {
QHash<QString, std::shared_ptr<UploadFlight>>& flightsInProcess()
{
    static QHash<QString, std::shared_ptr<UploadFlight>> flights;
    return flights;
}
}  // namespace

void UploadFlight::report(double progress)
{
    progress_ = progress;
    changed_.notifyListeners();
}

ListenerHandle UploadFlight::follow(std::function<void(double)> onProgress)
{
    return changed_.addListener([this, onProgress = std::move(onProgress)] { onProgress(progress_); });
}

void UploadFlight::finish(std::exception_ptr error)
{
    if (error) {
        done_.completeError(error);
    } else {
        done_.complete();
    }
}

namespace uploadFlights {

std::shared_ptr<UploadFlight> find(const QString& key)
{
    return flightsInProcess().value(key);
}

std::shared_ptr<UploadFlight> begin(const QString& key)
{
    auto flight = std::make_shared<UploadFlight>();
    flightsInProcess().insert(key, flight);
    return flight;
}

void end(const QString& key, const std::shared_ptr<UploadFlight>& flight, std::exception_ptr error)
{
    auto& flights = flightsInProcess();
    // begin overwrites an entry of the same key, so only this very flight is removed. It leaves
    // the table before finish, so a waiter that resumes does not find the ended run.
    if (flights.value(key) == flight) flights.remove(key);
    flight->finish(error);
}

}  // namespace uploadFlights

}  // namespace vrex
