#include "core/update/UpdateCheckService.h"

#include "core/constants/AppVersion.h"
#include "core/update/AppVersionDocument.h"
#include "core/update/MacUpdateFlow.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"

#include <QWidget>

namespace vrex {

namespace {

// Whether the published minimum is above the running version; any failure of the read means no.
QCoro::Task<bool> minimumVersionUnmet()
{
    try {
        const firestore::DocumentReference document = firestore::Firestore::instance().doc(kAppVersionDocumentPath);
        const firestore::DocumentSnapshot snapshot = co_await document.get();
        co_return isBelowMinimumVersion(snapshot.get(firestore::FieldPath(QStringLiteral("minimumVersion"))),
                                        QString::fromLatin1(kAppVersion));
    } catch (...) {
        co_return false;
    }
}

}  // namespace

QCoro::Task<> UpdateCheckService::checkAndPrompt(QWidget* rootContext)
{
    const bool required = co_await whileAlive(rootContext, minimumVersionUnmet());
    if (!isMounted(rootContext)) co_return;
    try {
        co_await MacUpdateFlow::checkInBackground(rootContext, required);
    } catch (...) {
        // Its callers do not await it: a fault of the panel goes to the crash reporter.
        reportUncaughtError(std::current_exception());
    }
}

}  // namespace vrex
