#include "platform/firestore/ResourcePath.h"

#include "platform/firestore/FirestoreException.h"

namespace vrex::firestore::resource_path {

namespace {

constexpr qsizetype kMaxPathBytes = 6 * 1024;
constexpr qsizetype kMaxSegmentBytes = 1500;

void checkSegment(const QString& segment, const QString& path)
{
    if (segment.isEmpty()) throwInvalidArgument(QStringLiteral("Invalid path \"%1\": empty segment").arg(path));
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        throwInvalidArgument(QStringLiteral("Invalid path \"%1\": \".\" and \"..\" are not ids").arg(path));
    if (segment.size() > 4 && segment.startsWith(QLatin1String("__")) && segment.endsWith(QLatin1String("__")))
        throwInvalidArgument(QStringLiteral("Invalid path \"%1\": ids of the form __...__ are reserved").arg(path));
    if (segment.toUtf8().size() > kMaxSegmentBytes)
        throwInvalidArgument(QStringLiteral("Invalid path \"%1\": an id is longer than %2 bytes").arg(path).arg(kMaxSegmentBytes));
}

}  // namespace

QString normalize(const QString& path)
{
    QString trimmed = path;
    while (trimmed.startsWith(QLatin1Char('/'))) trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    if (trimmed.isEmpty()) throwInvalidArgument(QStringLiteral("Invalid path \"%1\": it is empty").arg(path));
    if (trimmed.toUtf8().size() > kMaxPathBytes) throwInvalidArgument(QStringLiteral("Invalid path: longer than %1 bytes").arg(kMaxPathBytes));
    for (const QString& segment : trimmed.split(QLatin1Char('/'))) checkSegment(segment, path);
    return trimmed;
}

QString requireDocumentPath(const QString& path)
{
    QString normalized = normalize(path);
    if (!isDocumentPath(normalized))
        throwInvalidArgument(QStringLiteral("\"%1\" is a collection path; a document path has an even number of segments").arg(path));
    return normalized;
}

QString requireCollectionPath(const QString& path)
{
    QString normalized = normalize(path);
    if (isDocumentPath(normalized))
        throwInvalidArgument(QStringLiteral("\"%1\" is a document path; a collection path has an odd number of segments").arg(path));
    return normalized;
}

QString requireSegment(const QString& segment)
{
    if (segment.contains(QLatin1Char('/'))) throwInvalidArgument(QStringLiteral("Invalid id \"%1\": it contains \"/\"").arg(segment));
    checkSegment(segment, segment);
    return segment;
}

qsizetype depth(const QString& normalizedPath)
{
    return normalizedPath.count(QLatin1Char('/')) + 1;
}

bool isDocumentPath(const QString& normalizedPath)
{
    return depth(normalizedPath) % 2 == 0;
}

QString parentOf(const QString& normalizedPath)
{
    const qsizetype slash = normalizedPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : normalizedPath.left(slash);
}

QString lastSegment(const QString& normalizedPath)
{
    const qsizetype slash = normalizedPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? normalizedPath : normalizedPath.mid(slash + 1);
}

QString join(const QString& parent, const QString& segment)
{
    return parent.isEmpty() ? segment : parent + QLatin1Char('/') + segment;
}

}  // namespace vrex::firestore::resource_path
