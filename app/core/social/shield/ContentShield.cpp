#include "core/social/shield/ContentShield.h"

#include <QHashFunctions>

namespace vrex {

namespace {

const QString kShieldWallPrefix = QStringLiteral("walls/");
const QString kShieldAreaPrefix = QStringLiteral("outdoorAreas/");

// The same members, whatever their order: the same shared data, or the same size and every
// member of one in the other.
bool shieldSetsMatch(const QSet<QString>& a, const QSet<QString>& b)
{
    if (a.size() != b.size()) return false;
    for (const QString& member : b) {
        if (!a.contains(member)) return false;
    }
    return true;
}

}  // namespace

ContentShield::ContentShield(QSet<QString> hiddenUsers, QSet<QString> hiddenPaths)
    : hiddenUsers_(std::move(hiddenUsers)), hiddenPaths_(std::move(hiddenPaths))
{
}

const ContentShield& ContentShield::empty()
{
    static const ContentShield none;
    return none;
}

bool ContentShield::hidesUser(const QString& uid) const
{
    // An empty id names nobody, even if an empty string was collected somewhere.
    return !uid.isEmpty() && hiddenUsers_.contains(uid);
}

bool ContentShield::hidesPath(const QString& path) const
{
    return hiddenPaths_.contains(path);
}

QString ContentShield::routePath(const QString& wallId, const QString& routeId)
{
    return kShieldWallPrefix + wallId + QStringLiteral("/routes/") + routeId;
}

bool ContentShield::hidesRoute(const QString& creatorUid, const QString& routeId, const QString& wallId,
                               const std::optional<QStringList>& coAuthorIds) const
{
    if (hidesUser(creatorUid)) return true;
    if (coAuthorIds) {
        for (const QString& coAuthor : *coAuthorIds) {
            if (hidesUser(coAuthor)) return true;
        }
    }
    // Asked for every card of every list: no path is built while nothing is hidden by path.
    if (hiddenPaths_.isEmpty()) return false;
    return hidesPath(routePath(wallId, routeId));
}

bool ContentShield::hidesWall(const QString& wallId) const
{
    if (hiddenPaths_.isEmpty()) return false;
    return hiddenPaths_.contains(kShieldWallPrefix + wallId) || hiddenPaths_.contains(kShieldAreaPrefix + wallId);
}

bool ContentShield::operator==(const ContentShield& other) const
{
    return shieldSetsMatch(hiddenUsers_, other.hiddenUsers_) && shieldSetsMatch(hiddenPaths_, other.hiddenPaths_);
}

size_t qHash(const ContentShield& shield, size_t seed)
{
    // Each set's hash is the order-free sum of its members' hashes.
    const size_t users = qHashRangeCommutative(shield.hiddenUsers().begin(), shield.hiddenUsers().end(), 0);
    const size_t paths = qHashRangeCommutative(shield.hiddenPaths().begin(), shield.hiddenPaths().end(), 0);
    return qHashMulti(seed, users, paths);
}

}  // namespace vrex
