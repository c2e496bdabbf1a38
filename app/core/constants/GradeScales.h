#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vrex {

// The grade tables and the sort order of every grade text the data may hold. Routes store their
// grade as free text in whichever scale their author chose; these rules rank them together.
class GradeScales {
public:
    // "4+" … "9C", index 0 to 25.
    static const QStringList& fontGrades();
    // "V0" … "V17", index 0 to 17.
    static const QStringList& vGrades();

    static inline const QString unknown = QStringLiteral("?");

    // The sort number of a grade text: 100 + 10 × index for Font grades, V grades by the Font index
    // they stand level with, older and unusual grades by fixed numbers; −1 for a blank or unknown grade.
    static std::int64_t order(const QString& grade);

    // The order of a real grade; none for null, blank, "?", "P", "PROJECT" and a text with no place
    // in the scales ("xyz").
    static std::optional<std::int64_t> sortKey(const std::optional<QString>& grade);

    // For sorting routes by grade: grades without a key come last in both directions.
    static int compareForSort(const std::optional<QString>& a, const std::optional<QString>& b, bool descending);
    // The same comparison of two sortKey results, for sorts that work the keys out once per route.
    static int compareKeysForSort(const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b,
                                  bool descending);

    // The highest V grade whose order is at most the grade's; "V0" when there is none.
    static QString vFor(const QString& grade);
    // The Font grade a V grade stands level with; a text that is not a V grade gives "4+".
    static QString fontFor(const QString& vGrade);

    // The V-equivalent Font index of "VB", "V0" … "V17" (trimmed and upper-cased by the caller).
    static std::optional<int> vEquivalentIndex(const QString& upperVGrade);

    static bool isUnknown(const std::optional<QString>& grade);
    // A project grade: "P" or "PROJECT" in any letter case (not trimmed).
    static bool isProject(const QString& grade);

    // "?" followed by the given grades.
    static QStringList withUnknown(const QStringList& grades);
};

}  // namespace vrex
