#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vrex::router {

// Why a note went away.
enum class NoteClosedReason {
    Action,   // the user used its action
    Dismiss,  // the user closed it
    Hide,     // hideCurrent() (usually to make room for the next one)
    Remove,   // removeCurrent() or clear(), or the messenger went away
    Timeout,  // its duration ran out
};

struct NoteAction {
    QString label;
    std::function<void()> onPressed;
};

// A short message at the bottom of the window (the app's notes and snack bars).
struct Note {
    QString message;
    // Replaces the message text when given (an icon and a text, for example).
    std::function<QWidget*()> content;
    std::optional<NoteAction> action;
    std::chrono::milliseconds duration{4000};
    // A persistent note stays until the user acts or closes it; by default a note with an action is.
    std::optional<bool> persistent;
    bool showCloseIcon = false;
    std::optional<QColor> background;

    bool isPersistent() const { return persistent.value_or(action.has_value()); }
};

// The window's notes: one shows at a time, the others wait in order. A note that is not persistent
// closes after its duration, timed by the injectable clock from the moment it shows.
class NoteMessenger {
public:
    NoteMessenger() = default;
    ~NoteMessenger();
    NoteMessenger(const NoteMessenger&) = delete;
    NoteMessenger& operator=(const NoteMessenger&) = delete;

    // Shows the note now, or after the ones before it; completes when it goes away.
    QCoro::Task<NoteClosedReason> show(Note note);
    void hideCurrent();
    void removeCurrent();
    // Removes the current note and every waiting one.
    void clear();

    // The note showing, or nullptr; its id changes with every note shown.
    const Note* current() const { return current_ ? &current_->note : nullptr; }
    quint64 currentId() const { return current_ ? current_->id : 0; }
    int waiting() const { return static_cast<int>(queue_.size()); }

    // What the note's view reports (ignored when that note is no longer current).
    void pressAction(quint64 id);
    void dismiss(quint64 id);

    ListenerHandle addListener(std::function<void()> listener) { return changes_.addListener(std::move(listener)); }

private:
    struct Shown {
        quint64 id = 0;
        Note note;
        Completer<NoteClosedReason> closed;
    };

    void close(NoteClosedReason reason);
    void showNext();

    std::unique_ptr<Shown> current_;
    std::deque<std::unique_ptr<Shown>> queue_;
    clock::TimerHandle timer_;
    quint64 nextId_ = 1;
    ChangeNotifier changes_;
};

}  // namespace vrex::router
