#pragma once

// The copies of the files a kept upload hands over (its picked photos), each save in a folder of
// its own beside the preferences file that keeps its record: <data folder>/kept-uploads/<uid>/<key>/.
// The folders are their owner's only (0700) and the copies too (0600), so the photos of a waiting
// save are not readable by other accounts of the computer. Every kind of kept upload shares the
// user's folder: a kept job names its save's folder in its inputs under "folderKey", and the user's
// queue, when it opens, removes the folders that no kept job names and no kind holds (UploadJobs).
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex::keptUploadFiles {

// The key of a kept job's inputs that names its save's folder.
inline constexpr char kFolderKeyField[] = "folderKey";
// The save folder the inputs name; none when they name none.
std::optional<QString> folderKeyOf(const QJsonObject& inputs);

QString userFolder(const preferences::PreferencesStore& store, const QString& uid);
QString saveFolder(const preferences::PreferencesStore& store, const QString& uid, const QString& key);

// Copies the file into the folder under the name (the folders made owner-only on the way) and
// answers the copy's path; throws std::runtime_error when it cannot.
QString copyInto(const QString& folder, const QString& file, const QString& name);

// The key of the user's save folder that holds the file; none for a file elsewhere.
std::optional<QString> keyOf(const preferences::PreferencesStore& store, const QString& uid, const QString& file);

// Removes a save's folder and everything in it.
void removeSaveFolder(const preferences::PreferencesStore& store, const QString& uid, const QString& key);
// Removes every save folder of the user whose key is not among `keep`.
void removeAllBut(const preferences::PreferencesStore& store, const QString& uid, const QSet<QString>& keep);
// The keys of the user's save folders.
QSet<QString> keys(const preferences::PreferencesStore& store, const QString& uid);

}  // namespace vrex::keptUploadFiles
