#pragma once

// A meetup ("invite" in the data): an owner proposes a day, an optional time, a category and a
// place for everybody or for their friends, with ways to reach them. The document is
// invites/{ownerId}_{slot}; this is its record, the editor's input and the day, time, id and slot
// helpers every reader and writer shares.
#include "platform/firestore/Value.h"

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace vrex {

namespace firestore {
class DocumentSnapshot;
}

// Stored by name; this is also the order of the category filter.
enum class InviteCategory { climbing, bouldering, gym, rock, hiking, boulderingRock, ferrata };

inline constexpr std::array kInviteCategories{InviteCategory::climbing, InviteCategory::bouldering,
                                              InviteCategory::gym,      InviteCategory::rock,
                                              InviteCategory::hiking,   InviteCategory::boulderingRock,
                                              InviteCategory::ferrata};

QString inviteCategoryName(InviteCategory category);
// The category whose name is the value's text; climbing for anything else.
InviteCategory parseInviteCategory(const firestore::Value& value);

// Stored by name: "public" or "friends".
enum class InviteVisibility { everyone, friends };

QString inviteVisibilityName(InviteVisibility visibility);
// Only the exact text "public" is public; anything else (a capital P, missing) is friends-only,
// so a damaged document never becomes visible to everybody.
InviteVisibility parseInviteVisibility(const firestore::Value& value);

// The seven ways of being reached, in their fixed order.
inline const QStringList kInviteContactKinds{QStringLiteral("instagram"), QStringLiteral("telegram"),
                                             QStringLiteral("facebook"),  QStringLiteral("phone"),
                                             QStringLiteral("whatsapp"),  QStringLiteral("website"),
                                             QStringLiteral("other")};
// The kinds the single legacy `contact` field may hold.
inline const QStringList kInviteLegacyContactKinds{QStringLiteral("instagram"), QStringLiteral("telegram"),
                                                   QStringLiteral("facebook"), QStringLiteral("phone"),
                                                   QStringLiteral("website")};

struct InviteContact {
    QString kind;   // one of kInviteContactKinds
    QString value;  // trimmed, never empty

    // Only a map with a known kind and a non-blank value.
    static std::optional<InviteContact> fromMap(const firestore::Value& value);
    firestore::ValueMap toMap() const;

    friend bool operator==(const InviteContact&, const InviteContact&) = default;
    friend size_t qHash(const InviteContact& contact, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, contact.kind, contact.value);
    }
};

// What the editor hands to the repository's save.
struct InviteDraft {
    InviteCategory category = InviteCategory::climbing;
    QString place;  // as typed
    QString text;   // as typed
    QDate day;      // the owner's local day
    std::optional<int> time;  // minutes after midnight; none: all day
    InviteVisibility visibility = InviteVisibility::everyone;
    std::vector<InviteContact> contacts;  // in the editor's order, values trimmed
    bool infoInMessage = false;           // the contact details are in the text
    std::optional<QString> wallId;

    QDateTime startsAt() const;
    QDateTime expiresAt() const;
};

class Invite {
public:
    static constexpr int kSlots = 5;

    QString id;
    QString ownerId;
    QString ownerName;
    std::optional<QString> ownerPhotoUrl;
    InviteCategory category = InviteCategory::climbing;
    QString place;
    QString text;
    QDateTime day;  // local midnight of the meetup day
    std::optional<int> time;
    QDateTime startsAt;
    QDateTime expiresAt;
    InviteVisibility visibility = InviteVisibility::friends;
    std::vector<InviteContact> contacts;
    bool infoInMessage = false;
    std::optional<QString> photoUrl;
    std::optional<QString> photoPath;
    std::optional<QString> wallId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Never fails: wrong types and missing fields read as the defaults.
    static Invite fromFirestore(const QString& id, const firestore::ValueMap& data);
    // None for a snapshot without data.
    static std::optional<Invite> tryParse(const firestore::DocumentSnapshot& snapshot);
    // The contacts in the fixed kind order and whether the details are in the text; the legacy
    // single `contact` only when there is no `contacts` map.
    static std::pair<std::vector<InviteContact>, bool> parseContacts(const firestore::ValueMap& data);

    static QString idFor(const QString& ownerId, int slot);
    // The integer after the last "_"; -1 without one or when the rest is not an integer.
    static int slotOf(const QString& id);
    static QString dayKey(const QDate& day);
    static QString timeKey(int minutes);
    // Local date-times; the calendar rolls days over into months and years.
    static QDateTime startOf(const QDate& day, std::optional<int> minutes);
    static QDateTime endOf(const QDate& day);

    bool isActive(const QDateTime& now) const { return expiresAt > now; }
    bool hasPhoto() const { return photoUrl && !photoUrl->isEmpty(); }

    // A re-read of an unchanged document is the same meetup; every write moves updatedAt.
    friend bool operator==(const Invite& a, const Invite& b) { return a.id == b.id && a.updatedAt == b.updatedAt; }
    friend size_t qHash(const Invite& invite, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, invite.id, invite.updatedAt ? invite.updatedAt->toMSecsSinceEpoch() : -1);
    }
};

}  // namespace vrex
