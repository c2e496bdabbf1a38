#pragma once

#include "core/ascents/AscentRepository.h"
#include "platform/firestore/Firestore.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace vrex {

// The ascent records on a document database (the default instance in the app). The only writer of
// these documents in the app; every call passes the fault injector, and every write waits at most
// writeSoon's time before the caller goes on.
//
// The attempts a write builds on are read from the local cache first, else from the server within
// kKnownAttemptsWait on the app's clock. When neither answers, the count is unknown, never taken
// as 0: a send then leaves the stored count as it is and records "normal" (a flash is claimed only
// for a count known to be 0); taking a send back keeps the record; removing attempts writes nothing.
class AscentRepositoryImpl final : public AscentRepository {
public:
    // Where "route_send" and "route_try" go (the key: "flash", "normal" or none); empty: the
    // process's analytics.
    using EventRecorder = std::function<void(const QString& name, const std::optional<QString>& key)>;

    static inline const QString kIndoorCollection = QStringLiteral("userRouteStats");
    static inline const QString kOutdoorCollection = QStringLiteral("outdoorStats");
    static constexpr std::chrono::milliseconds kKnownAttemptsWait{4000};
    // The most attempts a send stores.
    static constexpr std::int64_t kMaxSendAttempts = 9999;

    // collection: the one watchUserStats lists (kIndoorCollection or kOutdoorCollection).
    AscentRepositoryImpl(firestore::Firestore db, QString collection, EventRecorder recordEvent = {});

    const QString& collection() const;

    Stream<std::optional<RouteStat>> watchStat(const QString& uid, const QString& routeId) override;
    Stream<std::vector<RouteStat>> watchWallSends(const QString& wallId) override;
    Stream<std::vector<RouteStat>> watchRouteSends(const QString& wallId, const QString& routeId) override;
    Stream<std::vector<firestore::DocumentSnapshot>> watchRouteSendDocuments(const QString& wallId,
                                                                             const QString& routeId) override;
    Stream<std::vector<RouteStat>> watchUserStats(const QString& uid) override;
    Stream<std::vector<RouteStat>> watchUserSends(const QString& uid) override;
    QCoro::Task<int> countUserSends(QString uid) override;

    QCoro::Task<void> confirmSend(QString uid, QString routeId, QString wallId, std::optional<QString> difficultyOpinion,
                                  std::optional<QString> originalGrade, std::optional<QString> routeName,
                                  std::optional<QString> userName, std::optional<QString> userPhotoUrl) override;
    QCoro::Task<void> cancelSend(QString uid, QString routeId) override;
    QCoro::Task<void> updateAttempts(QString uid, QString routeId, QString wallId, int delta) override;
    QCoro::Task<void> setProjectHidden(QString uid, QString routeId, bool hidden) override;

    // "<statsFor(routeId)>/<uid>_<routeId>". Both ids must be non-empty single path segments, so no
    // id reaches another document; otherwise FirestoreException "invalid-argument".
    static QString statPath(const QString& uid, const QString& routeId);

    struct Core;

private:
    std::shared_ptr<const Core> core_;
};

}  // namespace vrex
