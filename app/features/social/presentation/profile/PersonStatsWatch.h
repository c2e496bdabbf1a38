#pragma once

#include "core/walls/ClimbScope.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Value.h"

#include <QObject>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace vrex::userProfile {

// A person's ascent documents for a view: listens to personStatMaps for the uid with the session's
// outdoor access and effective climb scope, and listens afresh when either changes. Tells the view
// each state: waiting (no list yet, also after a change), a list, or an error.
class PersonStatsWatch : public QObject {
    Q_OBJECT
public:
    struct State {
        std::optional<std::vector<firestore::ValueMap>> maps;  // none while waiting
        std::exception_ptr error;
    };

    PersonStatsWatch(QWidget* view, QString userId, bool sentOnly, std::function<void(const State&)> onState);

    const State& state() const { return state_; }
    ClimbScope scope() const { return scope_; }
    // How many times it started listening.
    int listens() const { return listens_; }

private:
    void relisten();

    QWidget* view_;
    QString userId_;
    bool sentOnly_;
    std::function<void(const State&)> onState_;
    bool outdoorAllowed_ = false;
    ClimbScope scope_ = ClimbScope::all;
    bool started_ = false;
    int listens_ = 0;
    State state_;
    StreamSubscription subscription_;
};

}  // namespace vrex::userProfile
