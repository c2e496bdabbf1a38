#pragma once

#include <QString>

#include <optional>

// The module folder and its files. Plain synchronous calls: the notifier runs the slow ones (the
// digest, the removal of the folder) on a worker. Folders are made owner-only (0700), files 0600.
namespace vrex::holdModuleFiles {

inline constexpr const char* kInstallRecord = "installed.json";
inline constexpr const char* kPartSuffix = ".part";

// What "installed.json" records.
struct InstallRecord {
    int version = 0;
    QString file;
    qint64 size = 0;
};

// The folder "modules/hold-detect" in a data folder: the app's (VREX_DATA_DIR where it is set,
// see AppStartupSteps) keeps it beside the rest of what it keeps on this computer.
QString folderIn(const QString& dataFolder);
// The folder "modules/hold-detect" under the application data folder.
QString defaultFolder();

// Creates the folder with its parents, owner-only; false when it cannot be made.
bool ensureFolder(const QString& folder);

// The install record, or none when it is missing, unreadable, malformed, or names a file that
// does not pass the file-name rule (a record must never lead outside the folder).
std::optional<InstallRecord> readInstallRecord(const QString& folder);

// Writes {"version":…,"file":"…","size":…} atomically, owner-only; throws std::runtime_error.
void writeInstallRecord(const QString& folder, const InstallRecord& record);

// The installed model that the record names, with the recorded length: its absolute path.
std::optional<QString> installedModel(const QString& folder, bool checkSize);

// The length of a file, or none when it is not a file.
std::optional<qint64> fileLength(const QString& path);

// Lower-case hexadecimal SHA-256 of a file, read in chunks; throws std::runtime_error.
QString sha256Of(const QString& path);

// Replaces `target` with `part` and leaves only `keep` among the folder's ".onnx" files; throws
// std::runtime_error when the rename fails.
void installPart(const QString& folder, const QString& part, const QString& target, const QString& keep);

// Removes the folder with everything in it; errors are ignored.
void removeFolder(const QString& folder);

}  // namespace vrex::holdModuleFiles
