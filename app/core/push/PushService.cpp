/*
 * Answers permission and registration requests with fixed results, and asks for a test
 * notification by writing a document. pushRegistrationProvider ties registration to the sign-in
 * state by calling requestAndRegister when the watched uid changes to a new user.
 */
#include "core/push/PushService.h"

#include "core/providers/SignedInUidProvider.h"

namespace vrex {

QString toString(PushPermission permission)
{
    switch (permission) {
    case PushPermission::unsupported: return QStringLiteral("PushPermission.unsupported");
    case PushPermission::unavailable: return QStringLiteral("PushPermission.unavailable");
    case PushPermission::notAsked: return QStringLiteral("PushPermission.notAsked");
    case PushPermission::denied: return QStringLiteral("PushPermission.denied");
    case PushPermission::allowed: return QStringLiteral("PushPermission.allowed");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

ValueNotifier<PushPermission>& PushService::permission()
{
    // Allocated once and never deleted, so the reference handed out stays valid even while other
    // statics are destroyed at exit.
    static ValueNotifier<PushPermission>* notifier = new ValueNotifier<PushPermission>(PushPermission::unsupported);
    return *notifier;
}

QCoro::Task<PushPermission> PushService::requestAndRegister(QString)
{
    co_return PushPermission::unsupported;
}

QCoro::Task<> PushService::unregister(QString)
{
    co_return;
}

// Both arguments are taken by value, so they live in the coroutine frame until the write
// completes.
QCoro::Task<> PushService::sendTest(firestore::Firestore db, QString uid)
{
    const firestore::ValueMap request{{QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()}};
    // There is one document per user, so a second request replaces the first with a new time.
    co_await db.doc(QStringLiteral("pushTests/") + uid).set(request);
}

QCoro::Task<> PushService::sendTest(QString uid)
{
    return sendTest(firestore::Firestore::instance(), std::move(uid));
}

const providers::Provider<providers::NoValue> pushRegistrationProvider(
    "pushRegistrationProvider", [](providers::Ref& ref) {
        // Going through signedInUidOf turns loading and failure into no uid, and registration is
        // then skipped.
        if (const std::optional<QString> uid = ref.watch(signedInUidProvider.select(&signedInUidOf))) {
            PushService::requestAndRegister(*uid);
        }
        return providers::NoValue{};
    });

}  // namespace vrex
