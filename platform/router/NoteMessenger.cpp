/*
 * Runs a queue of short messages, each with a future that reports why it ended. show() queues a
 * note and starts it when nothing is showing; close() ends the current one and has showNext()
 * promote the next, arm its timer and notify listeners. The ids decide whether a timer or a button
 * still speaks for the note on display.
 */
#include "platform/router/NoteMessenger.h"

namespace vrex::router {

NoteMessenger::~NoteMessenger()
{
    timer_.cancel();
    if (current_) current_->closed.complete(NoteClosedReason::Remove);
    for (const auto& waiting : queue_) waiting->closed.complete(NoteClosedReason::Remove);
    changes_.dispose();
}

QCoro::Task<NoteClosedReason> NoteMessenger::show(Note note)
{
    auto shown = std::make_unique<Shown>();
    shown->id = nextId_++;
    shown->note = std::move(note);
    // Taken before the move below, which leaves shown null.
    auto future = shown->closed.future();
    queue_.push_back(std::move(shown));
    if (!current_) showNext();
    else changes_.notifyListeners();
    return future;
}

void NoteMessenger::showNext()
{
    timer_.cancel();
    if (queue_.empty()) {
        changes_.notifyListeners();
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    if (!current_->note.isPersistent()) {
        const quint64 id = current_->id;
        // The id check keeps a timer from closing a note other than the one it was started for.
        timer_ = clock::Clock::current().singleShot(current_->note.duration, [this, id] {
            if (currentId() == id) close(NoteClosedReason::Timeout);
        });
    }
    changes_.notifyListeners();
}

void NoteMessenger::close(NoteClosedReason reason)
{
    if (!current_) return;
    timer_.cancel();
    const std::unique_ptr<Shown> closing = std::move(current_);
    closing->closed.complete(reason);
    showNext();
}

void NoteMessenger::hideCurrent()
{
    close(NoteClosedReason::Hide);
}

void NoteMessenger::removeCurrent()
{
    close(NoteClosedReason::Remove);
}

void NoteMessenger::clear()
{
    // Emptied before close(), whose showNext() would otherwise put the next waiting note on
    // display.
    auto waiting = std::exchange(queue_, {});
    for (const auto& w : waiting) w->closed.complete(NoteClosedReason::Remove);
    if (current_) close(NoteClosedReason::Remove);
    else changes_.notifyListeners();
}

void NoteMessenger::pressAction(quint64 id)
{
    if (id == 0 || currentId() != id) return;
    // Copied because close() destroys the current note before the handler runs.
    const auto action = current_->note.action;
    close(NoteClosedReason::Action);
    if (action && action->onPressed) action->onPressed();
}

void NoteMessenger::dismiss(quint64 id)
{
    if (id == 0 || currentId() != id) return;
    close(NoteClosedReason::Dismiss);
}

}  // namespace vrex::router
