// The route databases the scale benchmarks share: each size is filled once per process, through
// the public API (batches of 400, every access allowed), beside the same routes in the plain
// SQLite table, and kept open for every benchmark of that size.
#pragma once

#include "bench/firestore/RawRouteTable.h"
#include "bench/firestore/RouteCorpus.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vrex::bench {

struct FilledGym {
    CorpusShape shape;
    QTemporaryDir dir;
    QString file;
    QString rawFile;
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend;
    firestore::Firestore db;
    std::unique_ptr<RawRouteTable> raw;
};

// The gym of 10,000 or 55,000 routes, filled on first use.
FilledGym& filledGym(int routes);
// Closes every gym (before the application object goes).
void releaseFilledGyms();

// Opens a database file the way these benchmarks do: every access allowed.
std::shared_ptr<firestore::embedded::EmbeddedBackend> openBenchBackend(const QString& file);
firestore::Firestore benchFirestore(std::shared_ptr<firestore::embedded::EmbeddedBackend> backend);

// Writes the documents through the API in batches of 400.
void writeInBatches(const firestore::Firestore& db, const std::vector<CorpusDocument>& documents);

}  // namespace vrex::bench
