#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace vrex {

// One grade of the generator's Font scale: its label and its place on the generator's level scale
// (0..15; the whole level is the integer part of the fine level).
struct FontGrade {
    const char* label;
    double fineLevel;

    int level() const { return static_cast<int>(fineLevel); }
    QString text() const { return QLatin1String(label); }
};

// The generator's Font grades, "4+" to "8C"; a grade's index is its place here.
inline constexpr std::array<FontGrade, 20> kFontGrades{{
    {"4+", 0.0},   {"5", 1.0},   {"5+", 2.0},   {"6A", 3.0},  {"6A+", 3.5}, {"6B", 4.0},   {"6B+", 4.5},
    {"6C", 5.0},   {"6C+", 5.5}, {"7A", 6.0},   {"7A+", 7.0}, {"7B", 8.0},  {"7B+", 8.5},  {"7C", 9.0},
    {"7C+", 10.0}, {"8A", 11.0}, {"8A+", 12.0}, {"8B", 13.0}, {"8B+", 14.0}, {"8C", 15.0},
}};

inline constexpr int kTopFontIndex = static_cast<int>(kFontGrades.size()) - 1;  // 19
inline constexpr int kTopVLevel = 15;

// The index of the first grade with that label, or none.
std::optional<int> fontGradeIndexOf(QStringView label);
// The grade at the index clamped to the table.
const FontGrade& fontGradeAt(int index);

}  // namespace vrex
