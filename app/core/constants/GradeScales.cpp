#include "core/constants/GradeScales.h"

#include "platform/climbing/GradeSteps.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace vrex {

namespace {

// The Font index that each V grade stands level with.
constexpr std::array<int, 18> kVEquivalent{0, 1, 2, 3, 5, 7, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21};

std::int64_t orderOfIndex(qsizetype index) { return 100 + 10 * static_cast<std::int64_t>(index); }

const QHash<QString, std::int64_t>& olderGradeOrders()
{
    static const QHash<QString, std::int64_t> orders{
        {QStringLiteral("1"), 10},    {QStringLiteral("1+"), 15},   {QStringLiteral("2"), 20},
        {QStringLiteral("2+"), 25},   {QStringLiteral("3"), 30},    {QStringLiteral("3+"), 35},
        {QStringLiteral("4-"), 40},   {QStringLiteral("4"), 45},    {QStringLiteral("5-"), 105},
        {QStringLiteral("5A"), 112},  {QStringLiteral("5A+"), 114}, {QStringLiteral("5B"), 116},
        {QStringLiteral("5B+"), 118}, {QStringLiteral("5C"), 122},  {QStringLiteral("5C+"), 125},
    };
    return orders;
}

// The digits' value × 20 with 64-bit wrap-around, or 0 when the digits do not fit 64 bits.
std::int64_t digitsOrder(const QString& digits)
{
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, 10);
    if (!ok) return 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) * 20u);
}

}  // namespace

// The scales themselves are shared with the backend, which moves grades along them.
const QStringList& GradeScales::fontGrades() { return climbing::fontGrades(); }

const QStringList& GradeScales::vGrades() { return climbing::vGrades(); }

std::optional<int> GradeScales::vEquivalentIndex(const QString& upperVGrade)
{
    if (upperVGrade == QLatin1String("VB")) return kVEquivalent[0];
    const qsizetype i = vGrades().indexOf(upperVGrade);
    if (i < 0) return std::nullopt;
    return kVEquivalent[static_cast<std::size_t>(i)];
}

namespace {

// The order of a grade that has a place in the scales: a Font or V grade, an older grade, a grade
// text that starts with one, or bare digits; none for any other text.
std::optional<std::int64_t> gradeScalesPlace(const QString& upper)
{
    if (const qsizetype i = GradeScales::fontGrades().indexOf(upper); i >= 0) return orderOfIndex(i);
    if (const auto v = GradeScales::vEquivalentIndex(upper)) return orderOfIndex(*v);
    if (upper == QLatin1String("V0+") || upper == QLatin1String("V0-")) return 100;
    if (const auto it = olderGradeOrders().constFind(upper); it != olderGradeOrders().constEnd()) return *it;
    if (GradeScales::isProject(upper)) return 9990;

    static const QRegularExpression leadingGrade(QStringLiteral("^(\\d+)([A-C]?)([\\+\\-]?)"));
    const QRegularExpressionMatch match = leadingGrade.match(upper);
    if (!match.hasMatch()) return std::nullopt;
    const QString joined = match.captured(1) + match.captured(2) + match.captured(3);
    if (const qsizetype i = GradeScales::fontGrades().indexOf(joined); i >= 0) return orderOfIndex(i);
    return digitsOrder(match.captured(1));
}

}  // namespace

std::int64_t GradeScales::order(const QString& grade)
{
    const QString trimmed = grade.trimmed();
    if (trimmed.isEmpty() || trimmed == unknown) return -1;
    return gradeScalesPlace(trimmed.toUpper()).value_or(50);
}

bool GradeScales::isProject(const QString& grade)
{
    const QString upper = grade.toUpper();
    return upper == QLatin1String("P") || upper == QLatin1String("PROJECT");
}

std::optional<std::int64_t> GradeScales::sortKey(const std::optional<QString>& grade)
{
    if (!grade) return std::nullopt;
    const QString trimmed = grade->trimmed();
    if (trimmed.isEmpty() || trimmed == unknown || isProject(trimmed)) return std::nullopt;
    // A text with no place in the scales is ungraded for sorting, not the easiest grade.
    return gradeScalesPlace(trimmed.toUpper());
}

int GradeScales::compareForSort(const std::optional<QString>& a, const std::optional<QString>& b, bool descending)
{
    return compareKeysForSort(sortKey(a), sortKey(b), descending);
}

int GradeScales::compareKeysForSort(const std::optional<std::int64_t>& ka, const std::optional<std::int64_t>& kb,
                                    bool descending)
{
    if (!ka && !kb) return 0;
    if (!ka) return 1;
    if (!kb) return -1;
    const int ascending = *ka < *kb ? -1 : (*ka > *kb ? 1 : 0);
    return descending ? -ascending : ascending;
}

QString GradeScales::vFor(const QString& grade)
{
    const std::int64_t o = order(grade);
    QString best = QStringLiteral("V0");
    for (std::size_t i = 0; i < kVEquivalent.size(); ++i) {
        if (orderOfIndex(kVEquivalent[i]) <= o) best = vGrades()[static_cast<qsizetype>(i)];
    }
    return best;
}

QString GradeScales::fontFor(const QString& vGrade)
{
    const int index = std::clamp(vEquivalentIndex(vGrade.trimmed().toUpper()).value_or(0), 0, 25);
    return fontGrades()[index];
}

bool GradeScales::isUnknown(const std::optional<QString>& grade)
{
    return grade && grade->trimmed() == unknown;
}

QStringList GradeScales::withUnknown(const QStringList& grades)
{
    QStringList list{unknown};
    list += grades;
    return list;
}

}  // namespace vrex
