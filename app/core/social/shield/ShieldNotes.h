#pragma once

#include "platform/router/NoteMessenger.h"

#include <QWidget>

#include <memory>

namespace vrex {

// The notes of the window a view is in, taken while the view still exists: a flow that outlives
// its sheet or menu still reports in the same window.
class ShieldNotes {
public:
    explicit ShieldNotes(const QWidget* context);

    void show(router::Note note) const;

private:
    std::shared_ptr<router::NoteMessenger> notes_;
};

}  // namespace vrex
