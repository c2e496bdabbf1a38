/*
 * Merges several live id lists into one stream without duplicates. Each source's listener stores
 * its set in a shared CombinedSets under the source's position and emits a fresh union. The state
 * and the subscriptions live together until the stream's cancel function is released.
 */
#include "features/walls/domain/people/CombinedSets.h"

#include <QSet>

#include <memory>
#include <utility>

namespace vrex {

void CombinedSets::replace(std::size_t source, QStringList set)
{
    // A source number past the count given at construction is ignored.
    if (source < latest_.size()) latest_[source] = std::move(set);
}

QStringList CombinedSets::united() const
{
    QStringList out;
    // The set only answers whether an id was seen; the list keeps the order.
    QSet<QString> seen;
    for (const QStringList& set : latest_) {
        for (const QString& id : set) {
            if (seen.contains(id)) continue;
            seen.insert(id);
            out.append(id);
        }
    }
    return out;
}

Stream<QStringList> combineSets(std::vector<Stream<QStringList>> sources)
{
    return Stream<QStringList>([sources = std::move(sources)](std::shared_ptr<StreamSink<QStringList>> sink)
                                   -> std::function<void()> {
        struct Combining {
            explicit Combining(std::size_t count) : sets(count) {}
            CombinedSets sets;
            std::vector<StreamSubscription> subscriptions;
        };
        auto combining = std::make_shared<Combining>(sources.size());
        // The state owns the subscriptions, so listeners holding it strongly could keep it alive
        // in a cycle.
        std::weak_ptr<Combining> weak = combining;
        combining->subscriptions.reserve(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i) {
            combining->subscriptions.push_back(sources[i].listen(
                [weak, sink, i](const QStringList& set) {
                    const auto state = weak.lock();
                    if (!state) return;
                    state->sets.replace(i, set);
                    sink->add(state->sets.united());
                },
                [sink](std::exception_ptr error) { sink->addError(error); },
                // A source that ends keeps its last set; the union goes on with the others.
                [] {}));
        }
        // This function holds the lasting strong reference; once it is gone, late events find no
        // state and return.
        return [combining] {
            for (StreamSubscription& subscription : combining->subscriptions) subscription.cancel();
        };
    });
}

}  // namespace vrex
