// The queries the scale benchmarks ask of both gyms, in one place: which wall, which setters, and
// the shapes the app's route pages use (a wall's list, a setter's or co-author's newest across all
// walls, the newest of all walls).
#pragma once

#include "platform/firestore/Firestore.h"
#include "platform/firestore/Snapshots.h"

#include <QString>

#include <vector>

namespace vrex::bench {

inline constexpr int kListedWallNumber = 50;  // in both gyms
inline constexpr int kCreatorRank = 10;       // about 0.9% of all routes
inline constexpr int kOtherCreatorRank = 20;
inline constexpr int kCoAuthorRank = 5;
inline constexpr int kOtherCoAuthorRank = 7;
inline constexpr int kCreatorLimit = 50;
inline constexpr int kNewestLimit = 20;

// "walls/w050/routes"
QString wallRoutesPath(int wallNumber);

// A wall's routes, newest first; only its published ones.
firestore::Query wallNewestFirst(const firestore::Firestore& db, int wallNumber);
firestore::Query wallPublishedNewestFirst(const firestore::Firestore& db, int wallNumber);
// The collection group `routes`: a creator's newest 50, a co-author's newest 50, the newest 20.
firestore::Query creatorsNewest(const firestore::Firestore& db, const QString& creatorId);
firestore::Query coAuthorsNewest(const firestore::Firestore& db, const QString& uid);
firestore::Query newestRoutes(const firestore::Firestore& db);

std::vector<QString> pathsOf(const firestore::QuerySnapshot& snapshot);

}  // namespace vrex::bench
