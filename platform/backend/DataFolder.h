#pragma once

#include <QString>

namespace vrex::backend {

// Opens the backend's data folder at start-up. A folder that does not exist is created owner-only
// (0700), with any missing folder above it. A folder that exists keeps its mode: it may be one the
// user named on purpose (a shared or temporary folder), so it is not the backend's to change; a
// warning is logged when others can read it. Either way the backend's own entries in it (its
// sub-folders, the files directly in them, backend.json) are created or tightened owner-only, so
// they stay private whatever the folder above allows. The storage's blob files are the storage
// engine's to tighten. False with the reason in `error` when a folder cannot be created, or when
// one of the backend's folders belongs to another user (who could have made it first in a folder
// everyone may write to, such as /tmp).
bool prepareDataFolder(const QString& folder, QString* error);

// vrex-server's data folder holds the same keys as an app's, but its accounts, documents and
// files live in PostgreSQL: a program made for an app's folder (the seeding tools) must not open
// it, or it would start a database of its own there that no server reads. The server marks its
// folder on every start; a folder an older server used is known by its signing key without the
// port file and the database every run of the embedded backend leaves.
void markServerDataFolder(const QString& folder);
bool isServerDataFolder(const QString& folder);
// What a tool that works on an app's data folder says when it is given a server's, ending in a
// line break: nothing was written, and a server's roles come from `vrex-server role`.
QString serverDataFolderRefusal(const QString& tool);

}  // namespace vrex::backend
