#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace vrex::fs {

// What the app keeps for the user alone (keys, sessions, documents, uploads, preferences) is created
// 0600 / 0700 from the start, so a copy or backup of one file or folder stays private too. The
// process umask is never changed: files the user exports elsewhere keep their ordinary modes.
inline constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;

// Creates the folder, and every missing folder above it, owner-only. Folders that exist keep their
// mode: a folder the user chose (a shared or temporary one) is not the app's to change. True when
// the folder exists afterwards.
bool makeOwnerOnlyPath(const QString& folder);

// Creates the file empty and owner-only when it does not exist (so what opens it next, such as
// SQLite, inherits that mode); an existing file is left as it is. True when it exists afterwards.
bool createOwnerOnlyFile(const QString& file);

// Takes every permission of group and others away from an existing file or folder of the app. True
// when it is owner-only afterwards or does not exist.
bool restrictToOwner(const QString& path);

// Whether someone besides the owner may read (or list) it.
bool othersMayRead(const QString& path);

// Whether it exists and nobody besides the owner may read, write or enter it.
bool isOwnerOnly(const QString& path);

// Replaces the file with the bytes atomically: they go to an owner-only temporary file beside it,
// reach the disk, and are renamed over the file, so a crash leaves the old file or the new one and
// the bytes are never readable by others, not even for a moment. False with the reason in `error`.
bool writeOwnerOnlyFileAtomically(const QString& file, const QByteArray& bytes, QString* error = nullptr);

}  // namespace vrex::fs
