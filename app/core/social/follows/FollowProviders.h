#pragma once

// The follow graph as the session reads it. Everything follows the signed-in user: a new user
// starts every stream afresh; signed out, lists are empty, counts 0 and nobody is a friend.
#include "platform/providers/Providers.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace vrex {

class FollowRepository;

// The session's follow repository on the default database, kept for the container's life.
extern const providers::Provider<std::shared_ptr<FollowRepository>> followRepositoryProvider;

// Live lists and counts of a user's follows (keyed by that user's uid); [] and 0 first, and while
// signed out a stream of one [] / 0. Disposed when nothing watches them.
extern const providers::StreamProviderFamily<QStringList, QString> followingIdsProvider;
extern const providers::StreamProviderFamily<QStringList, QString> followerIdsProvider;
extern const providers::StreamProviderFamily<int, QString> followingCountProvider;
extern const providers::StreamProviderFamily<int, QString> followerCountProvider;

// The signed-in user's friends: the users they follow who follow them back. Signed out: data, the
// empty set. With both lists at hand: their intersection; else the error of the following list,
// then that of the follower list, else loading.
extern const providers::Provider<providers::AsyncValue<QSet<QString>>> friendIdsProvider;
// The uid is among the friends; false while the friends load or failed.
extern const providers::ProviderFamily<bool, QString> isFriendProvider;

// Whether the signed-in user follows that user: false first, then whether the follow exists, live.
// Signed out it has no value (it stays loading).
extern const providers::StreamProviderFamily<bool, QString> isFollowingProvider;

}  // namespace vrex
