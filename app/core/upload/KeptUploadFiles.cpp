/*
 * Lays out the folders of kept uploads from the path of the preferences file, and copies, finds
 * and deletes files in them. The path helpers nest (root, user, save), and keyOf walks the same
 * nesting backwards from a file to its key. No list of folders is held in memory: keys reads the
 * disk at each call, and removeAllBut works from that reading.
 */
#include "core/upload/KeptUploadFiles.h"

#include "platform/preferences/PreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vrex::keptUploadFiles {

namespace {

// On a folder the execute bit is what lets its owner enter it, so the folders carry it and the
// files do not.
constexpr QFileDevice::Permissions keptOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions keptOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes the folder and the kept folders above it, each owner-only.
void keptMakeOwnerOnly(const QString& folder, const QString& root)
{
    if (!QDir().mkpath(folder)) throw std::runtime_error("the kept files' folder cannot be made");
    // For kept-uploads/u1/k1 this sets k1, then u1, then kept-uploads, and stops there, so the
    // data folder above keeps its own permissions.
    for (QString path = folder; path.startsWith(root); path = QFileInfo(path).absolutePath()) {
        QFile::setPermissions(path, keptOwnerOnlyFolder);
        if (path == root) break;
    }
}

QString keptRoot(const preferences::PreferencesStore& store)
{
    return QFileInfo(store.path()).absolutePath() + QStringLiteral("/kept-uploads");
}

}  // namespace

std::optional<QString> folderKeyOf(const QJsonObject& inputs)
{
    // A missing field and one that is not a string both read as an empty string, so both count as
    // no key.
    const QString key = inputs.value(QLatin1String(kFolderKeyField)).toString();
    if (key.isEmpty()) return std::nullopt;
    return key;
}

QString userFolder(const preferences::PreferencesStore& store, const QString& uid)
{
    return keptRoot(store) + QLatin1Char('/') + uid;
}

QString saveFolder(const preferences::PreferencesStore& store, const QString& uid, const QString& key)
{
    return userFolder(store, uid) + QLatin1Char('/') + key;
}

QString copyInto(const QString& folder, const QString& file, const QString& name)
{
    // The root is two levels up: kept-uploads/<uid>/<key>.
    const QString root = QFileInfo(QFileInfo(folder).absolutePath()).absolutePath();
    keptMakeOwnerOnly(folder, root);
    const QString target = folder + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite, so an earlier copy of the same name has to go first.
    QFile::remove(target);
    if (!QFile::copy(file, target)) throw std::runtime_error("a picked file cannot be kept for its upload");
    QFile::setPermissions(target, keptOwnerOnlyFile);
    return target;
}

std::optional<QString> keyOf(const preferences::PreferencesStore& store, const QString& uid, const QString& file)
{
    if (uid.isEmpty()) return std::nullopt;
    const QString folder = QFileInfo(file).absolutePath();
    // Compares paths two levels up: kept-uploads/u1/k1/a.jpg yields k1 for u1, while a file one
    // folder deeper or under another user yields none.
    if (QFileInfo(folder).absolutePath() != userFolder(store, uid)) return std::nullopt;
    return QFileInfo(folder).fileName();
}

void removeSaveFolder(const preferences::PreferencesStore& store, const QString& uid, const QString& key)
{
    // With an empty key the path would be the user's whole folder, and all the saves in it would
    // be deleted.
    if (uid.isEmpty() || key.isEmpty()) return;
    QDir(saveFolder(store, uid, key)).removeRecursively();
}

void removeAllBut(const preferences::PreferencesStore& store, const QString& uid, const QSet<QString>& keep)
{
    for (const QString& key : keys(store, uid)) {
        if (!keep.contains(key)) removeSaveFolder(store, uid, key);
    }
}

QSet<QString> keys(const preferences::PreferencesStore& store, const QString& uid)
{
    QSet<QString> found;
    if (uid.isEmpty()) return found;
    const QStringList names = QDir(userFolder(store, uid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) found.insert(name);
    return found;
}

}  // namespace vrex::keptUploadFiles
