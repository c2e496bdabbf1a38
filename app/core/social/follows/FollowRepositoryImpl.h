#pragma once

#include "core/social/follows/FollowRepository.h"
#include "platform/firestore/Firestore.h"

#include <functional>
#include <memory>

namespace vrex {

// The follow graph on a document database (the default instance in the app).
class FollowRepositoryImpl final : public FollowRepository {
public:
    // Where "follow" and "unfollow" are recorded; empty: the process's analytics.
    using EventRecorder = std::function<void(const QString& name)>;

    explicit FollowRepositoryImpl(firestore::Firestore db, EventRecorder recordEvent = {});

    QCoro::Task<> follow(QString followerId, QString followedId) override;
    QCoro::Task<> unfollow(QString followerId, QString followedId) override;
    Stream<bool> watchIsFollowing(const QString& followerId, const QString& followedId) override;

    Stream<QStringList> watchFollowingIds(const QString& uid) override;
    Stream<QStringList> watchFollowerIds(const QString& uid) override;
    Stream<int> watchFollowingCount(const QString& uid) override;
    Stream<int> watchFollowerCount(const QString& uid) override;

    // "{followerId}_{followedId}". Both ids must be non-empty single path segments and differ
    // (nobody follows themselves); otherwise FirestoreException "invalid-argument".
    static QString followDocumentId(const QString& followerId, const QString& followedId);

    struct Core;

private:
    std::shared_ptr<const Core> core_;
};

}  // namespace vrex
