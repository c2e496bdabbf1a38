#include "platform/crypto/SecretKeyFile.h"

#include "platform/crypto/SecureRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace vrex::crypto {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

std::optional<QByteArray> fail(QString* error, const QString& why)
{
    if (error) *error = why;
    return std::nullopt;
}

std::optional<QByteArray> load(const QString& path, int size, QString* error)
{
    QFile file(path);
    if ((file.permissions() & kOthers) && !file.setPermissions(kOwnerOnly)) {
        return fail(error, QStringLiteral("cannot restrict the permissions of ") + path);
    }
    if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("cannot read ") + path);
    const QByteArray key = file.readAll();
    if (key.size() != size) return fail(error, QStringLiteral("the key file holds no valid key: ") + path);
    return key;
}

}  // namespace

std::optional<QByteArray> SecretKeyFile::loadOrCreate(const QString& path, int size, QString* error)
{
    const QFileInfo info(path);
    if (info.exists()) return load(path, size, error);

    QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        if (!folder.mkpath(QStringLiteral("."))) return fail(error, QStringLiteral("cannot create ") + folder.path());
        QFile::setPermissions(folder.path(), kOwnerOnly | QFileDevice::ExeOwner);
    }

    // Written to an owner-only temporary file first and then renamed, so the key is never
    // readable by others and a crash never leaves a half-written key behind.
    QTemporaryFile temporary(folder.filePath(QStringLiteral(".key-XXXXXX")));
    if (!temporary.open() || !temporary.setPermissions(kOwnerOnly)) {
        return fail(error, QStringLiteral("cannot create a key file in ") + folder.path());
    }
    const QByteArray key = randomBytes(size);
    if (temporary.write(key) != key.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0) {
        return fail(error, QStringLiteral("cannot write ") + temporary.fileName());
    }
    if (!temporary.rename(path)) {
        // Another process created the key meanwhile: use that one.
        if (QFileInfo::exists(path)) return load(path, size, error);
        return fail(error, QStringLiteral("cannot store the key at ") + path);
    }
    // The renamed file now carries the key's name: it must outlive this object.
    temporary.setAutoRemove(false);
    return key;
}

}  // namespace vrex::crypto
