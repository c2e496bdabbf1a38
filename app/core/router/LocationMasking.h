#pragma once

#include <QString>

namespace vrex {

// A location as it may be reported (crash breadcrumbs, the crash report's route, analytics screens):
// the secret part of a competition join link ("/comp/<id>.<password>") and of a friend link
// ("/friend/<uid>.<code>") is replaced by "***", also inside a remembered location ("from") and in
// a fragment holding a location; query parameters named like secrets ("password", "code", "token")
// are masked too. Everything that reports locations passes them through here first.
QString maskLocationSecrets(const QString& location);

}  // namespace vrex
