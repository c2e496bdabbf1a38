/*
 * Ties each job to the path pattern of the documents whose writes start it.
 */
#include "platform/backend/jobs/SocialJobs.h"

#include "platform/backend/jobs/AccountEmailJobs.h"
#include "platform/backend/jobs/FriendScanJob.h"
#include "platform/backend/jobs/SearchKeysJob.h"

namespace vrex::backend::jobs {

void registerSocialJobs(firestore::embedded::EmbeddedBackend& backend)
{
    backend.onDocumentWritten(QString::fromLatin1(kFriendScanPattern), answerFriendScan);
    // Two jobs share this pattern: keepSearchKeys follows the display name, while
    // removeAccountRecordWithProfile is registered separately for the same user records.
    backend.onDocumentWritten(QString::fromLatin1(kUserPattern), keepSearchKeys);
    backend.onDocumentWritten(QString::fromLatin1(kUserPattern), removeAccountRecordWithProfile);
    backend.onDocumentWritten(QString::fromLatin1(kAccountRecordPattern), keepEmailLookup);
}

}  // namespace vrex::backend::jobs
