#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace vrex::storage {

// What an upload may say about its object.
struct SettableMetadata {
    std::optional<QString> contentType;
    std::optional<QString> cacheControl;
    QMap<QString, QString> customMetadata;

    bool operator==(const SettableMetadata&) const = default;
};

// What the store knows of an object.
struct FullMetadata {
    QString bucket;
    QString fullPath;
    QString name;
    qint64 size = 0;
    QString contentType;
    std::optional<QString> cacheControl;
    QMap<QString, QString> customMetadata;
    QString md5Hash;  // Base64 of the MD5 digest of the bytes
    qint64 generation = 0;
    QDateTime timeCreated;
    QDateTime updated;

    bool operator==(const FullMetadata&) const = default;
};

}  // namespace vrex::storage
