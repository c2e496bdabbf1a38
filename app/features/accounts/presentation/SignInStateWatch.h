#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vrex {

// Calls `known` once, with the signed-in uid (none when nobody is signed in), as soon as the
// sign-in state of the owner's session is known; an unreadable state counts as nobody signed in.
// The watch ends after that call, or with the owner. The post-sign-in screens start their account
// checks with it, so a slow start is never taken for "signed out".
void whenSignInStateKnown(QWidget* owner, std::function<void(std::optional<QString> uid)> known);

}  // namespace vrex
