#pragma once

#include "platform/async/Stream.h"
#include "platform/firestore/Snapshots.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vrex::profile {

// The live list of the routes a climber made or co-authors, as a profile's tab keeps it: one
// made-routes stream for the tab's life, made again only when outdoor access changes (outdoor
// problems are in it exactly while it is allowed), never on an ordinary rebuild. Lives as a child
// of its tab and watches the gate there; `changed` runs after each answer, error or new stream.
// With an empty uid it makes no stream.
class MadeRoutesFeed : public QObject {
public:
    MadeRoutesFeed(QWidget* owner, QString uid, int limit, std::function<void()> changed);

    // The latest list; none before the current stream's first answer.
    const std::optional<std::vector<firestore::DocumentSnapshot>>& routes() const { return routes_; }
    // The stream's last error, cleared by its next answer.
    std::exception_ptr error() const { return error_; }

    // Makes the stream again with the same outdoor value (a retry after an error).
    void restart();

    int streamsMade() const { return streamsMade_; }
    // The outdoor value the current stream was made with; none before the first.
    std::optional<bool> streamOutdoor() const { return streamOutdoor_; }

private:
    void remake(bool outdoor);

    QWidget* owner_;
    QString uid_;
    int limit_;
    std::function<void()> changed_;
    std::optional<bool> streamOutdoor_;
    int streamsMade_ = 0;
    StreamSubscription subscription_;
    std::optional<std::vector<firestore::DocumentSnapshot>> routes_;
    std::exception_ptr error_;
};

}  // namespace vrex::profile
