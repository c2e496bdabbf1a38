/*
 * Attaches the server's own document jobs to a document database: through one register function
 * per area, the outdoor cover job directly on its path pattern, and the move of public e-mail
 * addresses as a callback that is given the opened database.
 */
#include "platform/backend/DocumentJobs.h"

#include "platform/backend/jobs/AccountEmailJobs.h"
#include "platform/backend/jobs/GradeVotesJob.h"
#include "platform/backend/jobs/LiveLeaderboardJob.h"
#include "platform/backend/jobs/NotificationsJob.h"
#include "platform/backend/jobs/OutdoorPhotoJob.h"
#include "platform/backend/jobs/PollVotesJob.h"
#include "platform/backend/jobs/RouteCommentsJob.h"
#include "platform/backend/jobs/SocialJobs.h"
#include "platform/backend/jobs/TemplateRouteCountJob.h"
#include "platform/backend/jobs/zaruvev/ZaruvEvImportJob.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend {

void registerDocumentJobs(firestore::embedded::EmbeddedBackend& database)
{
    jobs::registerSocialJobs(database);
    jobs::registerRouteJobs(database);
    jobs::registerTemplateJobs(database);
    jobs::registerGradeVoteJobs(database);
    jobs::registerPollVoteJobs(database);
    jobs::registerLiveLeaderboardJobs(database);
    jobs::registerNotificationJobs(database);
    database.onDocumentWritten(QString::fromLatin1(jobs::kOutdoorPhotoPattern), jobs::keepOutdoorCommunityCovers);
    jobs::registerZaruvEvImportJob(database, jobs::ZaruvEvImportOptions::fromEnvironment());
    // Handed over rather than run here, because a database opened in the background may not be
    // ready yet when the jobs are registered.
    database.handOver([](firestore::embedded::EmbeddedBackend& opened) { jobs::movePublicEmails(opened); });
}

}  // namespace vrex::backend
