#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vrex {

// How redeeming a friend link ended. ok, invalid, self and banned are the backend's answers (the
// last two of them also decided locally); failed is everything else (no answer in time, a refused
// write, an unknown answer).
enum class FriendScanStatus { ok, invalid, self, banned, failed };

// "FriendScanStatus.ok" and so on.
QString friendScanStatusText(FriendScanStatus status);

// The backend's answer word as a status: "ok", "invalid", "self", "banned" exactly; anything else
// (an empty text included) is failed.
FriendScanStatus friendScanStatusFromWord(const QString& word);

// The outcome of redeeming a friend link, with the owner's name and photo for the success text.
struct FriendScanResult {
    FriendScanStatus status = FriendScanStatus::failed;
    QString ownerName;                    // empty when the backend gave none
    std::optional<QString> ownerPhotoUrl;  // none when missing or empty

    // The local outcomes: no name, no photo.
    static FriendScanResult invalid() { return {FriendScanStatus::invalid, {}, std::nullopt}; }
    static FriendScanResult self() { return {FriendScanStatus::self, {}, std::nullopt}; }
    static FriendScanResult failed() { return {FriendScanStatus::failed, {}, std::nullopt}; }

    friend bool operator==(const FriendScanResult&, const FriendScanResult&) = default;
};

// A friend token ("<owner uid>.<code>") split into its parts.
struct FriendToken {
    QString ownerUid;
    QString code;
    friend bool operator==(const FriendToken&, const FriendToken&) = default;
};

// The last friend who redeemed the user's code, as the backend recorded it (friendCodes/{uid}
// lastFriend); announced once by the new-friend banner.
struct FriendNotice {
    QString name;                     // empty when missing
    std::optional<QString> photoUrl;  // none when missing or blank
    std::optional<QDateTime> at;
    friend bool operator==(const FriendNotice&, const FriendNotice&) = default;
};

}  // namespace vrex
