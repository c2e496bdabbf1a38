/*
 * Reduces a free grade text to a table entry, "?" or "P". A text found in the tables is returned
 * directly; otherwise a Font grade is rebuilt from its digit, letter and plus, then checked
 * against the table.
 */
#include "core/data/OutdoorGrade.h"

#include "core/constants/GradeScales.h"

#include <QRegularExpression>

namespace vrex {

QString vrexGradeOf(const QString& grade)
{
    static const QString project = QStringLiteral("P");
    const QString upper = grade.trimmed().toUpper();
    if (upper == GradeScales::unknown) return GradeScales::unknown;
    if (upper.isEmpty() || upper == project) return project;

    const QString head = upper.section(QLatin1Char('/'), 0, 0).trimmed();
    if (GradeScales::fontGrades().contains(head) || GradeScales::vGrades().contains(head)) return head;

    static const QRegularExpression shape(QStringLiteral("^(\\d)([ABC])?(\\+)?\\z"));
    const QRegularExpressionMatch m = shape.match(head);
    if (!m.hasMatch()) return project;
    const int digit = m.captured(1).toInt();
    const QString letter = m.captured(2);
    const bool plus = m.hasCaptured(3) && !m.captured(3).isEmpty();

    QString result;
    if (digit <= 4) {
        result = QStringLiteral("4+");
    } else if (digit == 5) {
        // A plus counts only without a letter: "5C" gives "5+", but "5B+" gives "5".
        const bool hard = letter == QLatin1String("C") || (letter.isEmpty() && plus);
        result = hard ? QStringLiteral("5+") : QStringLiteral("5");
    } else {
        // A missing letter counts as A, so "7+" becomes "7A+".
        result = QString::number(digit) + (letter.isEmpty() ? QStringLiteral("A") : letter) +
                 (plus ? QStringLiteral("+") : QString());
    }
    // The pattern also admits grades above the table's end, such as "9C+", which become a project
    // here.
    return GradeScales::fontGrades().contains(result) ? result : project;
}

}  // namespace vrex
