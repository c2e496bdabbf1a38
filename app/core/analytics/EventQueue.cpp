/*
 * Keeps one user's unsent events in two places: a bounded waiting list and at most one batch in
 * flight. Events enter the list through add(), move into the batch through nextBatch(), and leave
 * when sent() names that batch's id. encode() and restore() carry both places and the owner
 * through a JSON text, so a batch interrupted by a restart is offered again under its old id.
 */
#include "core/analytics/EventQueue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <algorithm>

namespace vrex {

namespace {

// The stored form holds only texts and numbers; an integer stays an integer (Qt reads a number
// written without a fraction or exponent as one).
QJsonValue toJson(const firestore::Value& value)
{
    if (const auto* text = value.getIf<QString>()) return *text;
    if (const auto* integer = value.getIf<std::int64_t>()) return static_cast<qint64>(*integer);
    if (const auto* number = value.getIf<double>()) return *number;
    return QJsonValue::Null;
}

firestore::Value fromJson(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Double:
        // The integer type has to survive reading: fromMap() accepts a time only as an integer, so
        // a time returned as a double would cost the whole event.
        if (json.toVariant().typeId() == QMetaType::LongLong) return static_cast<std::int64_t>(json.toInteger());
        return json.toDouble();
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Object: {
        firestore::ValueMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    case QJsonValue::Array: {
        firestore::ValueList list;
        for (const QJsonValue& element : json.toArray()) list.push_back(fromJson(element));
        return list;
    }
    default:
        return nullptr;
    }
}

template <typename Events>
QJsonArray eventsToJson(const Events& events)
{
    QJsonArray array;
    for (const AnalyticsEvent& event : events) {
        QJsonObject object;
        for (const auto& [key, value] : event.toMap()) object.insert(key, toJson(value));
        array.append(object);
    }
    return array;
}

std::vector<AnalyticsEvent> eventsFromJson(const QJsonValue& json)
{
    std::vector<AnalyticsEvent> events;
    // A missing or non-array value reads as an empty array, so it gives no events and no error.
    for (const QJsonValue& element : json.toArray()) {
        if (auto event = AnalyticsEvent::fromMap(fromJson(element))) events.push_back(std::move(*event));
    }
    return events;
}

}  // namespace

void EventQueue::add(AnalyticsEvent event)
{
    waiting_.push_back(std::move(event));
    // With 400 events waiting, adding one more drops the oldest. Events in flight are not counted
    // against that bound.
    trimWaiting();
}

void EventQueue::trimWaiting()
{
    while (waiting_.size() > static_cast<std::size_t>(kMaxWaiting)) waiting_.pop_front();
}

std::optional<InflightBatch> EventQueue::nextBatch(const std::function<QString()>& makeId)
{
    // A retry gets the same id and events, and makeId is not called; newer events wait until
    // sent() or clear() frees the place.
    if (inflight_) return inflight_;
    if (waiting_.empty()) return std::nullopt;
    // With 250 events waiting and each batch confirmed in turn, the batches hold 100, 100 and 50.
    const auto count = std::min<std::size_t>(waiting_.size(), kBatchSize);
    InflightBatch batch{makeId(), {}};
    batch.events.assign(std::make_move_iterator(waiting_.begin()),
                        std::make_move_iterator(waiting_.begin() + static_cast<std::ptrdiff_t>(count)));
    // The events at the front were moved from just above, so they must go before anything reads or
    // encodes the list.
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
    inflight_ = batch;
    return batch;
}

void EventQueue::sent(const QString& id)
{
    // The id is compared so that a late answer for an earlier batch cannot discard the one now in
    // flight.
    if (inflight_ && inflight_->id == id) inflight_.reset();
}

void EventQueue::clear()
{
    waiting_.clear();
    inflight_.reset();
}

bool EventQueue::isEmpty() const
{
    return waiting_.empty() && (!inflight_ || inflight_->events.empty());
}

QString EventQueue::encode() const
{
    QJsonObject object{{QStringLiteral("u"), owner_}, {QStringLiteral("e"), eventsToJson(waiting_)}};
    if (inflight_) {
        object.insert(QStringLiteral("f"), QJsonObject{{QStringLiteral("id"), inflight_->id},
                                                       {QStringLiteral("e"), eventsToJson(inflight_->events)}});
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void EventQueue::restore(const QString& text)
{
    // Emptying comes first, so each early return below leaves an empty queue without an owner, not
    // the previous content.
    owner_.clear();
    clear();
    if (text.isEmpty()) return;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return;
    const QJsonObject object = document.object();

    const QJsonValue owner = object.value(QStringLiteral("u"));
    if (owner.isString()) owner_ = owner.toString();
    for (AnalyticsEvent& event : eventsFromJson(object.value(QStringLiteral("e")))) waiting_.push_back(std::move(event));
    // A stored list can only be longer than the bound if something else wrote it.
    trimWaiting();

    const QJsonValue inflight = object.value(QStringLiteral("f"));
    // A batch whose id is not a text is dropped, since it could not be retried under the id it was
    // first given.
    if (inflight.isObject() && inflight.toObject().value(QStringLiteral("id")).isString()) {
        std::vector<AnalyticsEvent> events = eventsFromJson(inflight.toObject().value(QStringLiteral("e")));
        // An empty batch is not restored: nextBatch() would keep handing it out ahead of the
        // waiting events.
        if (!events.empty())
            inflight_ = InflightBatch{inflight.toObject().value(QStringLiteral("id")).toString(), std::move(events)};
    }
}

}  // namespace vrex
