/*
 * Checks slash-separated object paths and takes them apart. Text enters through parse(), and
 * child() sends the joined path through it again, so the length limit covers the whole; parent()
 * only shortens a checked path and needs no new check. Empty text stands for the root.
 */
#include "platform/storage/StoragePath.h"

namespace vrex::storage {

namespace {

bool fail(QString* why, const char* reason)
{
    // Callers that do not need the reason pass null.
    if (why) *why = QString::fromLatin1(reason);
    return false;
}

bool validSegment(const QString& segment, QString* why)
{
    // Also catches "a//b" and a trailing slash as in "a/", since both split into an empty part.
    if (segment.isEmpty()) return fail(why, "empty path segment");
    if (segment == QLatin1String(".") || segment == QLatin1String("..")) return fail(why, "relative path segment");
    for (const QChar c : segment) {
        if (c == QLatin1Char('\\')) return fail(why, "backslash in path");
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return fail(why, "control character in path");
    }
    // The limit counts UTF-8 bytes, not characters: "é" takes two.
    if (segment.toUtf8().size() > StoragePath::kMaxSegmentBytes) return fail(why, "path segment too long");
    return true;
}

}  // namespace

std::optional<StoragePath> StoragePath::parse(const QString& text, QString* why)
{
    if (text.isEmpty()) return StoragePath();
    // A lone surrogate has no UTF-8 form, so this comes before the lengths are measured in UTF-8.
    if (!text.isValidUtf16()) {
        fail(why, "invalid Unicode in path");
        return std::nullopt;
    }
    if (text.startsWith(QLatin1Char('/'))) {
        fail(why, "absolute path");
        return std::nullopt;
    }
    if (text.toUtf8().size() > kMaxPathBytes) {
        fail(why, "path too long");
        return std::nullopt;
    }
    for (const QString& segment : text.split(QLatin1Char('/'))) {
        if (!validSegment(segment, why)) return std::nullopt;
    }
    return StoragePath(text);
}

QString StoragePath::name() const
{
    return text_.section(QLatin1Char('/'), -1);
}

StoragePath StoragePath::parent() const
{
    const qsizetype slash = text_.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? StoragePath() : StoragePath(text_.left(slash));
}

std::optional<StoragePath> StoragePath::child(const QString& relative, QString* why) const
{
    if (relative.isEmpty()) return *this;
    return parse(isRoot() ? relative : text_ + QLatin1Char('/') + relative, why);
}

bool StoragePath::contains(const StoragePath& other) const
{
    if (isRoot()) return !other.isRoot();
    // The added slash keeps "users/ab" out of "users/a", and a path does not contain itself.
    return other.text_.startsWith(text_ + QLatin1Char('/'));
}

QStringList StoragePath::segments() const
{
    // Splitting empty text would give one empty segment instead of none.
    return isRoot() ? QStringList() : text_.split(QLatin1Char('/'));
}

}  // namespace vrex::storage
