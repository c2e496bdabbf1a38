/*
 * Maps the grades of two scales onto shared levels 0 to 17, and levels onto labels and categories.
 * toLevel searches the Font table first and the V table second. The tables, the label array, the
 * category ranges and the switch in categoryLabel rely on the same level numbers, so a change to
 * one must be carried through the others.
 */
#include "core/utils/GradeUtils.h"

#include <QHash>

#include <array>

namespace vrex {

namespace {

// -1 marks a grade that is known but has no level; toLevel turns it into none. Grades may share a
// level, as "6A" and "6A+" do at 3.
const QHash<QString, int>& fontLevels()
{
    static const QHash<QString, int> levels{
        {QStringLiteral("3"), -1},   {QStringLiteral("?"), 0},    {QStringLiteral("4"), 0},
        {QStringLiteral("4+"), 0},   {QStringLiteral("5"), 1},    {QStringLiteral("5+"), 2},
        {QStringLiteral("6A"), 3},   {QStringLiteral("6A+"), 3},  {QStringLiteral("6B"), 4},
        {QStringLiteral("6B+"), 4},  {QStringLiteral("6C"), 5},   {QStringLiteral("6C+"), 5},
        {QStringLiteral("7A"), 6},   {QStringLiteral("7A+"), 7},  {QStringLiteral("7B"), 8},
        {QStringLiteral("7B+"), 8},  {QStringLiteral("7C"), 9},   {QStringLiteral("7C+"), 10},
        {QStringLiteral("8A"), 11},  {QStringLiteral("8A+"), 12}, {QStringLiteral("8B"), 13},
        {QStringLiteral("8B+"), 14}, {QStringLiteral("8C"), 15},  {QStringLiteral("8C+"), 16},
        {QStringLiteral("9A"), 17},  {QStringLiteral("9A+"), 17}, {QStringLiteral("9B"), 17},
        {QStringLiteral("9B+"), 17}, {QStringLiteral("9C"), 17},
    };
    return levels;
}

const QHash<QString, int>& vLevels()
{
    static const QHash<QString, int> levels = [] {
        QHash<QString, int> map{{QStringLiteral("VB"), 0}, {QStringLiteral("V0+"), 0}};
        // "V0" to "V17" take their own number as level, so V0 joins VB and V0+ at 0.
        for (int i = 0; i <= GradeUtils::kMaxLevel; ++i) map.insert(QStringLiteral("V%1").arg(i), i);
        return map;
    }();
    return levels;
}

// Indexed by level, so it needs kMaxLevel + 1 entries in level order. Joined labels such as
// "6a/6a+" are not keys of the tables above, so toLevel gives none for them.
constexpr std::array<const char*, 18> kStoredLevelLabels{
    "4+", "5", "5+", "6a/6a+", "6b/6b+", "6c/6c+", "7a", "7a+", "7b/7b+",
    "7c", "7c+", "8a", "8a+", "8b", "8b+", "8c", "8c+", "9a",
};

}  // namespace

std::optional<int> GradeUtils::toLevel(const std::optional<QString>& grade)
{
    if (!grade) return std::nullopt;
    const QString upper = grade->toUpper();
    if (const auto it = fontLevels().constFind(upper); it != fontLevels().constEnd()) {
        if (*it < 0) return std::nullopt;
        return *it;
    }
    if (const auto it = vLevels().constFind(upper); it != vLevels().constEnd()) return *it;
    return std::nullopt;
}

QString GradeUtils::storedLevelLabel(int level)
{
    if (level < 0 || level > kMaxLevel) return {};
    return QString::fromLatin1(kStoredLevelLabels[static_cast<std::size_t>(level)]);
}

const std::vector<GradeCategory>& GradeUtils::categories()
{
    // Both ends of a range are included, and the ranges follow one another without gaps from 0 to
    // kMaxLevel.
    static const std::vector<GradeCategory> list{
        {0, 2, 0xFF4CAF50},
        {3, 6, 0xFF2196F3},
        {7, 10, 0xFFFF9800},
        {11, 17, 0xFFE53935},
    };
    return list;
}

QString GradeUtils::categoryLabel(const GradeCategoryStrings& strings, int categoryStartLevel)
{
    // The cases must match the startLevel values in categories(); level 4 gives an empty text
    // although it lies within 3 to 6.
    switch (categoryStartLevel) {
    case 0:
        return strings.gradeCategoryBeginner();
    case 3:
        return strings.gradeCategoryIntermediate();
    case 7:
        return strings.gradeCategoryAdvanced();
    case 11:
        return strings.gradeCategoryPro();
    default:
        return {};
    }
}

}  // namespace vrex
