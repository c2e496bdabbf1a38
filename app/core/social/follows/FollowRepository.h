#pragma once

#include "platform/async/Stream.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vrex {

// The follow graph, one document per follow: follows/{followerId}_{followedId} with followerId,
// followedId and createdAt. The document exists exactly while the follow holds; follower and
// following counts are counted from these documents.
class FollowRepository {
public:
    virtual ~FollowRepository() = default;

    // Records "follow", then writes the document whole. Completes once the write is acknowledged,
    // or after at most 3 s with the write handed to the background; fails with the write's error.
    virtual QCoro::Task<> follow(QString followerId, QString followedId) = 0;
    // Records "unfollow", then deletes the document, waited for the same way.
    virtual QCoro::Task<> unfollow(QString followerId, QString followedId) = 0;
    // False at once, then whether the document exists, at every change (local writes included).
    virtual Stream<bool> watchIsFollowing(const QString& followerId, const QString& followedId) = 0;

    // The uids the user follows / who follow the user: [] at once, then one list per snapshot in
    // the query's order; documents without a readable id are left out.
    virtual Stream<QStringList> watchFollowingIds(const QString& uid) = 0;
    virtual Stream<QStringList> watchFollowerIds(const QString& uid) = 0;
    // The number of those documents, every one counted: 0 at once, then one count per snapshot.
    virtual Stream<int> watchFollowingCount(const QString& uid) = 0;
    virtual Stream<int> watchFollowerCount(const QString& uid) = 0;
};

}  // namespace vrex
