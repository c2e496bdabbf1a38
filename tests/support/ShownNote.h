#pragma once

#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"

#include <QString>

namespace vrex::testing {

// The message of the note the app's router shows now; empty when it shows none.
inline QString noteText()
{
    router::NoteMessenger* messenger = router::noteMessenger();
    const router::Note* note = messenger ? messenger->current() : nullptr;
    return note ? note->message : QString();
}

}  // namespace vrex::testing
