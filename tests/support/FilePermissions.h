#pragma once

#include <QFile>
#include <QString>

namespace vrex::testing {

// Whether nobody but the file's owner may read, write or enter it.
inline bool onlyOwnerMayAccess(const QString& path)
{
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    return QFile::exists(path) && (permissions & QFileDevice::ReadOwner) && !(permissions & others);
}

}  // namespace vrex::testing
