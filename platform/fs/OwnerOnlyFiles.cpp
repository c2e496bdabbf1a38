#include "platform/fs/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace vrex::fs {

namespace {

constexpr QFileDevice::Permissions kGroupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                     QFileDevice::WriteOther | QFileDevice::ExeOther;

void setOwnerOnlyError(QString* error, const QString& text)
{
    if (error) *error = text;
}

}  // namespace

bool makeOwnerOnlyPath(const QString& folder)
{
    if (folder.isEmpty()) return false;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(absolute).isDir()) return true;
    // The missing levels, outermost first, below the innermost folder that exists.
    QStringList missing;
    for (QString level = absolute; !QFileInfo::exists(level); level = QFileInfo(level).absolutePath()) {
        missing.prepend(level);
        if (QFileInfo(level).absolutePath() == level) break;
    }
    const QDir root;
    for (const QString& level : missing) {
        // mkdir(2) is given the mode, so no level is ever wider, not even between creation and a chmod.
        // Another process may create the level meanwhile: what counts is that it is a folder afterwards.
        if (!root.mkdir(level, kOwnerOnlyFolder) && !QFileInfo(level).isDir()) return false;
    }
    return QFileInfo(absolute).isDir();
}

bool createOwnerOnlyFile(const QString& file)
{
    if (QFileInfo::exists(file)) return true;
    QFile created(file);
    // NewOnly: a file another process creates meanwhile is theirs, not replaced.
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile)) return true;
    return QFileInfo::exists(file);
}

bool restrictToOwner(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return true;
    const QFileDevice::Permissions permissions = info.permissions();
    if (!(permissions & kGroupAndOthers)) return true;
    return QFile::setPermissions(path, permissions & ~kGroupAndOthers);
}

bool othersMayRead(const QString& path)
{
    return QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

bool isOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & kGroupAndOthers);
}

bool writeOwnerOnlyFileAtomically(const QString& file, const QByteArray& bytes, QString* error)
{
    // QTemporaryFile creates its file 0600; QSaveFile would create a new file with the umask's mode.
    QTemporaryFile temporary(file + QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush() ||
        ::fsync(temporary.handle()) != 0) {
        setOwnerOnlyError(error, QStringLiteral("cannot write %1: %2").arg(file, temporary.errorString()));
        return false;
    }
    // rename(2) replaces the file in one step; QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(file).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        setOwnerOnlyError(error, QStringLiteral("cannot replace %1: %2").arg(file, reason));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace vrex::fs
