#pragma once

#include "server/ServerSchema.h"
#include "server/settings/ServerSettings.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace vrex::server {

// The operator's commands of vrex-server, run on the server's own database with the server's
// authority and the same settings as the server, then the program exits:
//
//   role --email <address> organizer|admin|none   writes (none: removes) roles/{uid}
//   accounts list                                 uid, whether it is disabled, display name
//   accounts disable|enable --email <address>     a disabled account cannot sign in, refresh or
//                                                 speak for anyone with the tokens it holds
//
// An account is found by its e-mail address in any letter case, among those that have signed in.
// Nothing prints or writes an address or a token; a command that fails writes nothing.
struct ServerCommand {
    QStringList words;  // the positional arguments: the command and its own
    QString email;      // --email
};

// Whether the words name one of the commands above (else the program serves).
bool isServerCommand(const QStringList& words);

// Runs it; the program's exit code: 0 done, 1 failed (an unknown address, the database away),
// 2 wrong arguments. Answers go to `out`, reasons to `err`.
int runServerCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                     std::FILE* out, std::FILE* err);

// The commands' part of the program's usage text.
extern const char* const kServerCommandsUsage;

}  // namespace vrex::server
