#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vrex::auth {

// One sign-in method of a user: the provider and the user's identity there.
struct UserInfo {
    QString providerId;
    QString uid;  // the user's id at the provider
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> photoURL;

    bool operator==(const UserInfo&) const = default;
};

struct UserMetadata {
    std::optional<QDateTime> creationTime;
    std::optional<QDateTime> lastSignInTime;

    bool operator==(const UserMetadata&) const = default;
};

// A user account of the sign-in service as the client sees it.
struct UserRecord {
    QString uid;
    std::optional<QString> email;
    bool emailVerified = false;
    std::optional<QString> displayName;
    std::optional<QString> photoURL;
    UserMetadata metadata;
    QList<UserInfo> providerData;

    bool operator==(const UserRecord&) const = default;
};

}  // namespace vrex::auth
