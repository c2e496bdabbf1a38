#pragma once

// Favourite walls (pinned on home) and routes: one small document per user and thing, indoor and
// outdoor in twin collections; the toggles with their undo note and the providers of the ids.
#include "platform/firestore/Value.h"
#include "platform/providers/Providers.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vrex {

// Adds or removes the wall favourite of the user (removal first offers "Undo" above `context`,
// when given and still shown). Failures of the write reach the caller.
QCoro::Task<void> toggleWallFavorite(QString uid, QString wallId, bool isFavoriteNow,
                                     std::optional<QString> wallImageUrl, QString wallName,
                                     QWidget* context = nullptr);
QCoro::Task<void> toggleRouteFavorite(QString uid, QString routeId, bool isFavoriteNow, QString routeName,
                                      QString wallId, QWidget* context = nullptr);

// Where the toggles' usage events ("favorite_wall", "favorite_route") go: the process's analytics
// unless replaced (tests count them); an empty recorder restores the analytics.
using FavoriteEventRecorder = std::function<void(const QString& event)>;
void setFavoriteEventRecorder(FavoriteEventRecorder recorder);

extern const providers::StreamProvider<QSet<QString>> wallFavoriteIdsProvider;
extern const providers::StreamProvider<QSet<QString>> routeFavoriteIdsProvider;
extern const providers::ProviderFamily<bool, QString> isWallFavoriteProvider;
extern const providers::ProviderFamily<bool, QString> isRouteFavoriteProvider;
extern const providers::StreamProvider<std::vector<firestore::ValueMap>> pinnedWallDocsProvider;
extern const providers::FutureProviderFamily<int, QString> wallPinCountProvider;

}  // namespace vrex
