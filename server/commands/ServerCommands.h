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
//   accounts add --email <address> [--name <name>] [--password-stdin]
//                                                 makes a sign-in account (its address counts as
//                                                 verified) and prints its invitation link, or
//                                                 takes its password from standard input
//   accounts invite --email <address>             a new invitation link for an account not set up
//   accounts reset-password --email <address>     a link that sets a new password
//   accounts disable|enable --email <address>     a disabled account cannot sign in, refresh or
//                                                 speak for anyone with the tokens it holds
//
// An account is found by its e-mail address in any letter case. Nothing prints or writes an
// address, a password, its hash or a token; a link is the one secret a command prints. A command
// that fails writes nothing.
struct ServerCommand {
    QStringList words;  // the positional arguments: the command and its own
    QString email;      // --email
    QString name;       // --name
    bool passwordFromStdin = false;  // --password-stdin
};

// Whether the words name one of the commands above (else the program serves).
bool isServerCommand(const QStringList& words);

// Runs it; the program's exit code: 0 done, 1 failed (an unknown address, the database away),
// 2 wrong arguments. Answers go to `out`, reasons to `err`.
int runServerCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                     std::FILE* out, std::FILE* err, std::FILE* in = stdin);

// The commands' part of the program's usage text.
extern const char* const kServerCommandsUsage;

}  // namespace vrex::server
