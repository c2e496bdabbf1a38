#pragma once

// The session's content shield and where it comes from. All of them follow the signed-in uid only.
#include "core/social/shield/ContentShield.h"
#include "platform/providers/Providers.h"

#include <QSet>
#include <QString>

#include <memory>

namespace vrex {

class ModerationRepository;

extern const providers::Provider<std::shared_ptr<ModerationRepository>> moderationRepositoryProvider;
// The uids the signed-in user blocks (users/{me}/blocks); signed out: one empty set.
extern const providers::StreamProvider<QSet<QString>> blockedUidsProvider;
// The uids that block the signed-in user (blockIndex); stream errors keep the last value.
extern const providers::StreamProvider<QSet<QString>> blockedByUidsProvider;
// (hiddenContentProvider, the paths the user reported and hid, is declared with its notifier in
// HiddenContentNotifier.h.)
// The current shield, rebuilt when any of the three sources changes; the shared empty one when all
// three are empty.
extern const providers::Provider<ContentShield> contentShieldProvider;

}  // namespace vrex
