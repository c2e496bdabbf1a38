#pragma once

#include "core/services/DisplaySettingsPort.h"
#include "platform/firestore/Firestore.h"

#include <QString>

#include <memory>

namespace vrex {

// Keeps this device's theme, profanity filter and grade scale in step with `display` of
// userPrefs/{uid}, both ways, for one signed-in user:
// - a local change is written when the server's copy is known and holds another value;
// - every snapshot of the document is applied locally (the server's copy is taken first, so the
//   local change this causes writes nothing back);
// - the first snapshot that comes from the server fills in, from this device, the settings the
//   account does not hold yet.
// Server writes merge and are best effort: the device's settings stay in force offline.
class AccountDisplaySync {
public:
    AccountDisplaySync(firestore::Firestore db, QString uid, std::shared_ptr<DisplaySettingsPort> local);
    ~AccountDisplaySync();
    AccountDisplaySync(const AccountDisplaySync&) = delete;
    AccountDisplaySync& operator=(const AccountDisplaySync&) = delete;

    // Listens to local changes at once, and to the document once the theme has read its mode.
    void start();
    // Stops both; nothing is written afterwards.
    void end();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex
