#pragma once

#include "core/utils/OpenLink.h"
#include "platform/router/NoteMessenger.h"

#include <QIcon>

#include <chrono>
#include <optional>

namespace vrex {

struct VrexNoteOptions {
    std::optional<router::NoteAction> action;
    std::chrono::milliseconds duration{4000};
    bool error = false;
    // None: an error-outline icon for errors, a check-circle-outline icon otherwise.
    std::optional<QIcon> icon;
};

// The short note at the bottom of the window with which a screen confirms an action or reports a
// failed one: the icon (19, brand::errorRed for errors, the brand blue otherwise), 10 px, and the
// message. A note with an action stays until the action is used or the note is dismissed; one
// without disappears after its duration. Hand it to the window's notes:
//     router::showNote(vrexNote(userErrorText(this, error), {.error = true}));
router::Note vrexNote(QString message, VrexNoteOptions options = {});

// The window's notes as the place where a failure to open a link is reported (openWebLink).
class WindowErrorNotes final : public ErrorNoteHost {
public:
    void showErrorNote(const QString& text) override;
};

}  // namespace vrex
