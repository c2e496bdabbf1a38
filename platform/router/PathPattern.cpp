/*
 * Compiles route paths into literal and parameter segments and matches them against a split
 * location. compile() produces the segments that matchAt() compares one by one, while text() and
 * parameterNames() read them back. joinPaths() works on plain strings and needs no pattern.
 */
#include "platform/router/PathPattern.h"

namespace vrex::router {

// "/users/:id/" gives the literal users and the parameter id; "/" gives no segments.
PathPattern PathPattern::compile(const QString& path)
{
    PathPattern pattern;
    for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece.startsWith(QLatin1Char(':'))) pattern.segments_.push_back({piece.mid(1), true});
        else pattern.segments_.push_back({piece, false});
    }
    return pattern;
}

// Segments beyond the pattern are left to the caller, so a match may cover just part of the
// location.
bool PathPattern::matchAt(const QStringList& segments, qsizetype from, QMap<QString, QString>& parameters) const
{
    if (from + size() > segments.size()) return false;
    // Collected apart so that a failed match leaves the caller's parameters untouched; on success,
    // equal names are overwritten.
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < size(); ++i) {
        const Segment& segment = segments_[static_cast<size_t>(i)];
        const QString& actual = segments[from + i];
        if (segment.parameter) {
            if (actual.isEmpty()) return false;
            found.insert(segment.text, actual);
        } else if (segment.text != actual) {
            return false;
        }
    }
    parameters.insert(found);
    return true;
}

QString PathPattern::text() const
{
    QStringList pieces;
    for (const Segment& s : segments_) pieces << (s.parameter ? QLatin1Char(':') + s.text : s.text);
    return pieces.join(QLatin1Char('/'));
}

QStringList PathPattern::parameterNames() const
{
    QStringList names;
    for (const Segment& s : segments_) {
        if (s.parameter) names << s.text;
    }
    return names;
}

QString joinPaths(const QString& parent, const QString& child)
{
    if (child.startsWith(QLatin1Char('/'))) return child;
    // A parent of "/" becomes empty below, so "/" and "b" give "/b", not "//b".
    QString base = parent;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (child.isEmpty()) return base.isEmpty() ? QStringLiteral("/") : base;
    return base + QLatin1Char('/') + child;
}

}  // namespace vrex::router
