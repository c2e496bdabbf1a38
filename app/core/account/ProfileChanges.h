#pragma once

#include <QString>

#include <optional>

namespace vrex {

// What the user edits of their own profile; a field left empty (none) is not changed.
struct ProfileChanges {
    QString displayName;  // always written, trimmed
    std::optional<QString> bio;
    std::optional<QString> phoneNumber;
    std::optional<QString> telegram;
    std::optional<QString> instagram;
    std::optional<QString> facebook;
    std::optional<QString> website;
    std::optional<QString> otherContact;
    std::optional<QString> climbProfile1;
    std::optional<QString> climbProfile2;
    std::optional<QString> climbProfile3;

    bool operator==(const ProfileChanges&) const = default;
};

}  // namespace vrex
