/*
 * Turns raw path text into one normalized form and answers questions about that form. normalize
 * trims the outer slashes and puts each segment through checkSegment; requireDocumentPath and
 * requireCollectionPath then test whether the number of segments is even or odd. The functions
 * that take a normalizedPath check nothing themselves, so raw text has to go through normalize or
 * one of these two first.
 */
#include "platform/firestore/ResourcePath.h"

#include "platform/firestore/FirestoreException.h"

#include <optional>

namespace vrex::firestore::resource_path {

namespace {

// Both limits count UTF-8 bytes, not the UTF-16 units that QString::size() gives.
constexpr qsizetype kMaxPathBytes = 6 * 1024;
constexpr qsizetype kMaxSegmentBytes = 1500;

// The bytes of the text in UTF-8, counted without converting it; none when it holds a surrogate
// (the conversion's own count is taken then, so an unpaired one counts as it converts).
std::optional<qsizetype> utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // One byte below U+0080, two below U+0800, three for the rest: "aé€" counts 1 + 2 + 3 = 6.
        if (u < 0x80) bytes += 1;
        else if (u < 0x800) bytes += 2;
        else if (QChar::isSurrogate(u)) return std::nullopt;
        else bytes += 3;
    }
    return bytes;
}

qsizetype utf8SizeOf(QStringView text)
{
    if (const std::optional<qsizetype> counted = utf8Size(text)) return *counted;
    return text.toUtf8().size();
}

void checkSegment(QStringView segment, const QString& path)
{
    if (segment.isEmpty()) throwInvalidArgument(QStringLiteral("Invalid path \"%1\": empty segment").arg(path));
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        throwInvalidArgument(QStringLiteral("Invalid path \"%1\": \".\" and \"..\" are not ids").arg(path));
    // The length test leaves out overlaps: "___" both starts and ends with "__" but has three
    // characters and passes, while "__a__" has five and is refused.
    if (segment.size() > 4 && segment.startsWith(QLatin1String("__")) && segment.endsWith(QLatin1String("__")))
        throwInvalidArgument(QStringLiteral("Invalid path \"%1\": ids of the form __...__ are reserved").arg(path));
    // A segment of at most 500 characters is within the bound whatever they are.
    if (segment.size() * 3 > kMaxSegmentBytes && utf8SizeOf(segment) > kMaxSegmentBytes)
        throwInvalidArgument(QStringLiteral("Invalid path \"%1\": an id is longer than %2 bytes").arg(path).arg(kMaxSegmentBytes));
}

}  // namespace

// Read in place, segment by segment: a valid path, the common case, costs no allocation.
QString normalize(const QString& path)
{
    // The kept part is [begin, end): for "//walls/w1/" begin stops at 2 and end at 10, which
    // leaves the 8 characters "walls/w1".
    qsizetype begin = 0;
    qsizetype end = path.size();
    while (begin < end && path.at(begin) == QLatin1Char('/')) ++begin;
    while (end > begin && path.at(end - 1) == QLatin1Char('/')) --end;
    if (begin == end) throwInvalidArgument(QStringLiteral("Invalid path \"%1\": it is empty").arg(path));
    const QStringView trimmed = QStringView(path).sliced(begin, end - begin);
    // A UTF-16 unit takes at most three bytes in UTF-8, so up to 2048 units (2048 * 3 = 6144) need
    // no count.
    if (trimmed.size() * 3 > kMaxPathBytes && utf8SizeOf(trimmed) > kMaxPathBytes)
        throwInvalidArgument(QStringLiteral("Invalid path: longer than %1 bytes").arg(kMaxPathBytes));
    // Slashes inside the path are not collapsed: in "walls//w1" the second round starts at 6,
    // finds a slash there and hands checkSegment an empty segment, which throws.
    for (qsizetype at = 0;;) {
        const qsizetype slash = trimmed.indexOf(QLatin1Char('/'), at);
        checkSegment(trimmed.sliced(at, (slash < 0 ? trimmed.size() : slash) - at), path);
        if (slash < 0) break;
        at = slash + 1;
    }
    return begin == 0 && end == path.size() ? path : trimmed.toString();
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
    // checkSegment does not look for slashes, as normalize has already split at them; without this
    // test "a/b" would pass as one id.
    if (segment.contains(QLatin1Char('/'))) throwInvalidArgument(QStringLiteral("Invalid id \"%1\": it contains \"/\"").arg(segment));
    checkSegment(segment, segment);
    return segment;
}

qsizetype depth(const QString& normalizedPath)
{
    // "walls/w1" has one slash and so depth 2, a document. Empty text would count as depth 1, but
    // normalize never returns it.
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

// The empty parent that parentOf gives for a top-level collection adds no slash here, so joining
// parentOf and lastSegment of a normalized path gives that path back.
QString join(const QString& parent, const QString& segment)
{
    return parent.isEmpty() ? segment : parent + QLatin1Char('/') + segment;
}

}  // namespace vrex::firestore::resource_path
