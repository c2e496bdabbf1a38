#pragma once

#include "core/analytics/AnalyticsEvent.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vrex {

// A batch taken from the queue for upload; its id is the document id it is written under.
struct InflightBatch {
    QString id;
    std::vector<AnalyticsEvent> events;

    friend bool operator==(const InflightBatch&, const InflightBatch&) = default;
};

// The bounded queue of one user's unsent events. A batch taken for upload stays in flight, under
// the same id, until it is confirmed or dropped, so a retry can never write it twice.
//
// Stored form: the JSON text of {"u": owner, "e": [waiting event maps]} with, only while a batch is
// in flight, "f": {"id": batch id, "e": [its event maps]}.
class EventQueue {
public:
    static constexpr int kMaxWaiting = 400;
    static constexpr int kBatchSize = 100;

    // The user whose events the queue holds (empty for nobody).
    const QString& owner() const { return owner_; }
    void setOwner(const QString& uid) { owner_ = uid; }

    // Appends the event; past kMaxWaiting waiting events the oldest go.
    void add(AnalyticsEvent event);
    // The in-flight batch when there is one; else the oldest waiting events (at most kBatchSize),
    // taken off the waiting list under a new id from makeId; else none.
    std::optional<InflightBatch> nextBatch(const std::function<QString()>& makeId);
    // The upload of the batch with this id is over (delivered or refused for good).
    void sent(const QString& id);
    // Drops every event, waiting and in flight; the owner stays.
    void clear();

    // No event waits and none is in flight.
    bool isEmpty() const;
    int waitingCount() const { return static_cast<int>(waiting_.size()); }
    const std::deque<AnalyticsEvent>& waiting() const { return waiting_; }
    const std::optional<InflightBatch>& inflight() const { return inflight_; }

    QString encode() const;
    // Replaces the content with the stored form. Nothing, an empty text or anything malformed
    // gives an empty queue with no owner; events that do not read as events are skipped.
    void restore(const QString& text);

private:
    void trimWaiting();

    QString owner_;
    std::deque<AnalyticsEvent> waiting_;
    std::optional<InflightBatch> inflight_;
};

}  // namespace vrex
