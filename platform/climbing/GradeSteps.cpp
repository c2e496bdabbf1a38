/*
 * Finds a grade's position on one of two fixed scales and does its arithmetic on positions, not on
 * text. The stepping and distance functions both go through gradePlaceOf(), so they accept the
 * same spellings. The scales are function-local statics, so a GradePlace can point at one for the
 * rest of the run, and that pointer also identifies the scale.
 */
#include "platform/climbing/GradeSteps.h"

namespace vrex::climbing {

const QStringList& fontGrades()
{
    static const QStringList grades{
        QStringLiteral("4+"), QStringLiteral("5"),   QStringLiteral("5+"), QStringLiteral("6A"),
        QStringLiteral("6A+"), QStringLiteral("6B"), QStringLiteral("6B+"), QStringLiteral("6C"),
        QStringLiteral("6C+"), QStringLiteral("7A"), QStringLiteral("7A+"), QStringLiteral("7B"),
        QStringLiteral("7B+"), QStringLiteral("7C"), QStringLiteral("7C+"), QStringLiteral("8A"),
        QStringLiteral("8A+"), QStringLiteral("8B"), QStringLiteral("8B+"), QStringLiteral("8C"),
        QStringLiteral("8C+"), QStringLiteral("9A"), QStringLiteral("9A+"), QStringLiteral("9B"),
        QStringLiteral("9B+"), QStringLiteral("9C"),
    };
    return grades;
}

const QStringList& vGrades()
{
    static const QStringList grades = [] {
        QStringList list;
        // The bound is inclusive, and each grade's index equals its number: "V5" is at index 5.
        for (int i = 0; i <= 17; ++i) list << QStringLiteral("V%1").arg(i);
        return list;
    }();
    return grades;
}

std::optional<GradePlace> gradePlaceOf(const QString& grade)
{
    const QString upper = grade.trimmed().toUpper();
    // No entry is on both scales, so the search order does not affect the result. For example, "
    // 6a+ " becomes "6A+" and is found at index 4 of the Font scale.
    for (const QStringList* scale : {&fontGrades(), &vGrades()}) {
        if (const qsizetype index = scale->indexOf(upper); index >= 0) return GradePlace{scale, index};
    }
    return std::nullopt;
}

std::optional<QString> gradeSteppedBy(const QString& grade, int steps)
{
    const std::optional<GradePlace> place = gradePlaceOf(grade);
    if (!place) return std::nullopt;
    // "7A" is at index 9, so two steps up gives index 11, "7B". One step down from "4+" gives -1
    // and therefore no grade.
    const qsizetype index = place->index + steps;
    if (index < 0 || index >= place->scale->size()) return std::nullopt;
    return place->scale->at(index);
}

std::optional<qsizetype> gradeStepsBetween(const QString& a, const QString& b)
{
    const std::optional<GradePlace> first = gradePlaceOf(a);
    const std::optional<GradePlace> second = gradePlaceOf(b);
    // Comparing the pointers is enough to compare scales, since each scale is a single static
    // list.
    if (!first || !second || first->scale != second->scale) return std::nullopt;
    return first->index > second->index ? first->index - second->index : second->index - first->index;
}

}  // namespace vrex::climbing
