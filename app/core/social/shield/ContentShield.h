#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// What the signed-in user must not see: the users they block or who block them, and the content
// paths they reported ("users/{uid}", "walls/{id}", "outdoorAreas/{id}",
// "walls/{wallId}/routes/{routeId}", a comment's path, "invites/{id}"), compared exactly. Every
// list and detail view of other users' content filters through it. An immutable value.
class ContentShield {
public:
    ContentShield() = default;
    ContentShield(QSet<QString> hiddenUsers, QSet<QString> hiddenPaths);

    // The one empty shield.
    static const ContentShield& empty();

    const QSet<QString>& hiddenUsers() const { return hiddenUsers_; }
    const QSet<QString>& hiddenPaths() const { return hiddenPaths_; }
    bool isEmpty() const { return hiddenUsers_.isEmpty() && hiddenPaths_.isEmpty(); }

    // False for an empty uid.
    bool hidesUser(const QString& uid) const;
    bool hidesPath(const QString& path) const;
    // "walls/{wallId}/routes/{routeId}", for indoor and outdoor routes alike.
    static QString routePath(const QString& wallId, const QString& routeId);
    // The creator, then any co-author, then (only when paths are hidden at all) the route's path.
    bool hidesRoute(const QString& creatorUid, const QString& routeId, const QString& wallId,
                    const std::optional<QStringList>& coAuthorIds = std::nullopt) const;
    // "walls/{id}" or "outdoorAreas/{id}" among the hidden paths; the creator is the caller's test.
    bool hidesWall(const QString& wallId) const;

    // Equal when both sets hold the same members, whatever their order.
    bool operator==(const ContentShield& other) const;

private:
    QSet<QString> hiddenUsers_;
    QSet<QString> hiddenPaths_;
};

// Order-free: the members' hashes combined without regard to order.
size_t qHash(const ContentShield& shield, size_t seed = 0);

}  // namespace vrex
