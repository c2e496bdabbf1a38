#pragma once

#include <QString>
#include <QStringList>

namespace vrex::firestore {

// Paths of documents and collections: segments joined by "/", collections at odd depths
// ("walls", "walls/w1/routes"), documents at even ones ("walls/w1").
namespace resource_path {

// The path without leading and trailing slashes; throws "invalid-argument" for an empty segment,
// "." or "..", a reserved "__name__"-like id, or a path longer than the service allows.
QString normalize(const QString& path);
QString requireDocumentPath(const QString& path);
QString requireCollectionPath(const QString& path);
// A single segment: a document id or a collection id.
QString requireSegment(const QString& segment);

bool isDocumentPath(const QString& normalizedPath);
QString parentOf(const QString& normalizedPath);
QString lastSegment(const QString& normalizedPath);
QString join(const QString& parent, const QString& segment);
qsizetype depth(const QString& normalizedPath);

}  // namespace resource_path

}  // namespace vrex::firestore
