#pragma once

// The backend's import of a user's ZaruvEv logbook. The app writes a request into
// zaruvEvImports/{uid} (url, mode "preview" or "commit", status "queued", requestedAt); this job
// answers in the same document, with the server's authority:
//
//   status "running"  progress {phase "diary" | "routes", done, total}
//   status "preview"  preview {summary {match, create, newAreas, newSectors, notes, skip},
//                              items [{routeId, routeName, grade, style, date, areaName,
//                                      sectorName, action, reason?, newArea, newSector,
//                                      alreadySent, note}]}, previewProfileId
//   status "done"     result {sends, routesCreated, notes, photos}
//   status "error"    error "badUrl" | "profileMissing" | "profileTaken" | "nameMismatch"
//                     (errorInfo {zaruvEvName, vrexName}) | a general code ("unavailable",
//                     "badResponse", "failed")
//
// The link in `url` is never fetched: only the profile id is taken from it, and the job builds its
// own requests from the configured base address. A commit creates the missing areas ("sk-" and a
// slug of the name), their sectors and problems ("zv-" and the logbook's route id) without a
// creatorId (the outdoor repair completes them) and without raising any counter, the user's sends
// as outdoorStats/{uid}_{problemId} and the user's notes as their comments on the problems; all
// ids are stable, so importing again adds only what is new. A commit for another profile than the
// one last previewed is answered with a new preview. The first commit of a profile ties it to the
// account in zaruvEvProfiles/{profileId} {uid, claimedAt}, a document only the server reads and
// writes; another account asking for the same profile gets "profileTaken".
//
// One job runs per user at a time; a new request while one runs makes that one stop at its next
// step and the new one start. Requests left queued or running by an earlier run of the server are
// taken up again when the job is registered.
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QString>
#include <QUrl>

#include <chrono>

namespace vrex::backend::jobs {

inline constexpr const char* kZaruvEvImportPattern = "zaruvEvImports/{uid}";
inline constexpr const char* kZaruvEvProfilesCollection = "zaruvEvProfiles";

struct ZaruvEvImportOptions {
    QUrl baseUrl;       // where the logbook's data API lives
    QString importTag;  // `source` of everything the import writes
    QString siteHost;   // the host profile links must name
    int maxDiaryPages = 50;
    int maxRoutes = 1000;
    std::chrono::milliseconds requestTimeout{20000};
    qint64 maxResponseBytes = 2 * 1024 * 1024;

    // The logbook as this installation is configured (VREX_ZARUVEV_URL, VREX_ZARUVEV_HOST).
    static ZaruvEvImportOptions fromEnvironment();
};

// Registers the job on the backend; registering it again on the same backend replaces its options.
void registerZaruvEvImportJob(firestore::embedded::EmbeddedBackend& backend, ZaruvEvImportOptions options);

}  // namespace vrex::backend::jobs
