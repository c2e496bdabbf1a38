/*
 * Turns a stored grade text into what the user reads in the Font or V scale. Texts without a
 * usable place in either scale are passed back before any conversion. For the V scale a grade goes
 * through inVScale, which finds a Font grade with fontKey and looks up its V grade; for the Font
 * scale a V grade goes through its level. The functions keep no state between calls.
 */
#include "core/grade/GradeFormat.h"

#include "core/constants/GradeScales.h"
#include "core/utils/GradeUtils.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The Font grade a grade stands at: itself when it is one, else the Font grade nearest its order.
QString fontKey(const QString& grade)
{
    const QString upper = grade.trimmed().toUpper();
    if (GradeScales::fontGrades().contains(upper)) return upper;
    // Assumes Font grade number i has order 100 + 10 * i: order 134 gives 3.4 and so index 3, and
    // order 400 gives 30, held at 25. The list therefore needs at least 26 entries.
    const double index = std::round(static_cast<double>(GradeScales::order(grade) - 100) / 10.0);
    return GradeScales::fontGrades()[static_cast<qsizetype>(std::clamp(index, 0.0, 25.0))];
}

// The V scale's form of a grade that needs converting (common to label and bucket).
std::optional<QString> inVScale(const QString& grade)
{
    if (GradeFormat::isV(grade)) {
        const QString upper = grade.trimmed().toUpper();
        // "VB" has no number of its own, so it shares "V0", the lowest level.
        return upper == QLatin1String("VB") ? QStringLiteral("V0") : upper;
    }
    // An order below 100 yields none, and the callers then keep the text they were given.
    if (GradeScales::order(grade) >= 100) return GradeScales::vFor(fontKey(grade));
    return std::nullopt;
}

}  // namespace

bool GradeFormat::isV(const QString& grade)
{
    // Compiled once and anchored at both ends, so "V4+" matches but "V4/5" does not.
    static const QRegularExpression vShape(QStringLiteral("^V\\d+\\+?\\z"));
    const QString upper = grade.trimmed().toUpper();
    return upper == QLatin1String("VB") || vShape.match(upper).hasMatch();
}

QString GradeFormat::label(const QString& grade, GradeScale scale)
{
    const QString trimmed = grade.trimmed();
    if (trimmed.isEmpty() || GradeScales::isUnknown(trimmed) || GradeScales::isProject(trimmed) ||
        GradeScales::order(grade) < 0) {
        return grade;
    }
    if (scale == GradeScale::v) return inVScale(grade).value_or(grade);
    if (!isV(grade)) return grade.toUpper();
    const auto level = GradeUtils::toLevel(trimmed.toUpper());
    return level ? levelLabel(*level, GradeScale::font) : grade;
}

QString GradeFormat::levelLabel(int level, GradeScale scale)
{
    if (level < 0 || level > GradeUtils::kMaxLevel) return {};
    if (scale == GradeScale::v) return QStringLiteral("V%1").arg(level);
    return GradeUtils::storedLevelLabel(level).toUpper();
}

QString GradeFormat::levelShort(int level, GradeScale scale)
{
    // A label without "/" comes back whole, and an empty one for a level out of range stays empty.
    return levelLabel(level, scale).section(QLatin1Char('/'), 0, 0);
}

QString GradeFormat::bucket(const QString& grade, GradeScale scale)
{
    const QString trimmed = grade.trimmed();
    if (trimmed.isEmpty() || GradeScales::isUnknown(trimmed) || GradeScales::order(trimmed) < 0) return trimmed;
    if (scale == GradeScale::v) return inVScale(trimmed).value_or(trimmed);
    if (!isV(trimmed)) return trimmed.toUpper();
    return GradeScales::fontFor(trimmed);
}

QString GradeFormat::searchText(const std::optional<QString>& grade)
{
    if (!grade || grade->trimmed().isEmpty()) return {};
    const QString trimmed = grade->trimmed();
    // "6a" gives "6a 6A V3", so a search in either scale finds it.
    return trimmed + QLatin1Char(' ') + label(trimmed, GradeScale::font) + QLatin1Char(' ') +
           label(trimmed, GradeScale::v);
}

}  // namespace vrex
