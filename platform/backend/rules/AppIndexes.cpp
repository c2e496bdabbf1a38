#include "platform/backend/rules/AppIndexes.h"

namespace vrex::backend::rules {

namespace {

using firestore::FieldPath;

IndexDefinition equalIndex(const char* collectionId, std::initializer_list<const char*> equalities,
                           std::initializer_list<const char*> orderBy = {}, IndexScope scope = IndexScope::Collection)
{
    IndexDefinition index;
    index.collectionId = QString::fromLatin1(collectionId);
    index.scope = scope;
    for (const char* field : equalities) index.equalities.emplace_back(QString::fromLatin1(field));
    for (const char* field : orderBy) index.orderBy.emplace_back(QString::fromLatin1(field));
    return index;
}

IndexDefinition containsIndex(const char* collectionId, const char* listField, std::initializer_list<const char*> orderBy = {},
                              IndexScope scope = IndexScope::Collection)
{
    IndexDefinition index = equalIndex(collectionId, {}, orderBy, scope);
    index.arrayContains = FieldPath(QString::fromLatin1(listField));
    return index;
}

}  // namespace

IndexList appIndexes()
{
    constexpr IndexScope group = IndexScope::CollectionGroup;
    return {
        // The routes and problems a person made or co-authored, newest first (profiles, made routes).
        equalIndex("routes", {"creatorId"}, {"createdAt"}, group),
        containsIndex("routes", "coAuthorIds", {"createdAt"}, group),
        equalIndex("problems", {"creatorId"}, {"createdAt"}, group),
        containsIndex("problems", "coAuthorIds", {"createdAt"}, group),
        // The routes and problems whose earliest crop backup has expired (the backend's clean-up).
        equalIndex("routes", {}, {"photoBackupUntil"}, group),
        equalIndex("problems", {}, {"photoBackupUntil"}, group),
        // The newest routes of every wall (the home feed).
        equalIndex("routes", {}, {"createdAt"}, group),
        // The walls a person created, newest first.
        equalIndex("walls", {"creatorId"}, {"createdAt"}),
        // The polls published as active (the home screen's polls).
        equalIndex("polls", {"active"}),
        // People: by name prefix, by search key, by one whole e-mail address.
        equalIndex("users", {}, {"displayName"}),
        containsIndex("users", "searchKeys"),
        equalIndex("emailLookup", {"address"}),
        // The backend's move of addresses that earlier versions kept in profiles.
        equalIndex("users", {}, {"email"}),
        // Ascents: one person's (all or sent), one route's (all or sent), one wall's (all or sent).
        equalIndex("userRouteStats", {"uid"}),
        equalIndex("userRouteStats", {"uid", "sent"}),
        equalIndex("userRouteStats", {"wallId", "routeId"}),
        equalIndex("userRouteStats", {"wallId", "routeId", "sent"}),
        equalIndex("userRouteStats", {"wallId"}),
        equalIndex("userRouteStats", {"wallId", "sent"}),
        // Everybody's latest sends (the home screen).
        equalIndex("userRouteStats", {}, {"sentAt"}),
        equalIndex("outdoorStats", {"uid"}),
        equalIndex("outdoorStats", {"uid", "sent"}),
        equalIndex("outdoorStats", {"wallId", "routeId"}),
        equalIndex("outdoorStats", {"wallId", "routeId", "sent"}),
        equalIndex("outdoorStats", {"wallId"}),
        equalIndex("outdoorStats", {"wallId", "sent"}),
        // Favourites, indoors and outdoors: one person's, one wall's pins.
        equalIndex("favorites", {"userId"}),
        equalIndex("favorites", {"wallId"}),
        equalIndex("routeFavorites", {"userId"}),
        equalIndex("outdoorFavorites", {"userId"}),
        equalIndex("outdoorFavorites", {"wallId"}),
        equalIndex("outdoorRouteFavorites", {"userId"}),
        // Climbers' photos of one place.
        equalIndex("outdoorPhotos", {"target", "uid"}),
        // The social graph: follows either way, blocks of a person, invites.
        equalIndex("follows", {"followerId"}),
        equalIndex("follows", {"followedId"}),
        equalIndex("blockIndex", {"blocked"}),
        equalIndex("invites", {"ownerId"}),
        // Meetups: the public ones and those meant for a person that are not over, soonest to end
        // first; one owner's public ones and those meant for a person.
        equalIndex("invites", {"visibility"}, {"expiresAt"}),
        containsIndex("invites", "audience", {"expiresAt"}),
        equalIndex("invites", {"ownerId", "visibility"}),
        [] {
            IndexDefinition index = containsIndex("invites", "audience");
            index.equalities.emplace_back(QStringLiteral("ownerId"));
            return index;
        }(),
        // The published sponsored campaigns.
        equalIndex("sponsored", {"published"}),
        // Competitions: all newest first (the organisers' panel), the scheduled and running ones,
        // those a person watches or co-organises; the legacy attempts of one competition and of one
        // of its boulders.
        equalIndex("competitions", {}, {"createdAt"}),
        equalIndex("competitions", {"status"}),
        containsIndex("competitions", "spectatorIds"),
        containsIndex("competitions", "coAuthorIds"),
        equalIndex("competitionAttempts", {"competitionId"}),
        equalIndex("competitionAttempts", {"competitionId", "boulderId"}),
        // The route generator's templates of one wall.
        equalIndex("wallTemplates", {"wallId"}),
    };
}

}  // namespace vrex::backend::rules
