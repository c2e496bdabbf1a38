#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

enum class PushPermission { unsupported, unavailable, notAsked, denied, allowed };

// "PushPermission.unsupported", …
QString toString(PushPermission permission);

// The app's side of push notifications. This desktop has none: the permission stays
// `unsupported`, asking changes nothing and registration does nothing. What works is asking the
// backend for a test notification, by writing the request document pushTests/{uid}.
class PushService {
public:
    // Process-wide; listeners hear of changes (there are none on this platform). Only this service
    // sets it.
    static ValueNotifier<PushPermission>& permission();

    // Asks for permission and registers this device for the user; here always `unsupported`.
    static QCoro::Task<PushPermission> requestAndRegister(QString uid);
    // Removes this device's registration for the user; called at sign-out before the sign-in
    // client signs out. Here nothing is registered, so it completes at once.
    static QCoro::Task<> unregister(QString uid);
    // Writes pushTests/{uid} = {createdAt: server time} (whole, no merge); a failed write fails it.
    static QCoro::Task<> sendTest(firestore::Firestore db, QString uid);
    static QCoro::Task<> sendTest(QString uid);
};

// Registration follows the signed-in user: watched by the home screen, it asks again for every
// user that signs in (which on this platform does nothing further).
extern const providers::Provider<providers::NoValue> pushRegistrationProvider;

}  // namespace vrex
