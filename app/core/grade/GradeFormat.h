#pragma once

#include "core/grade/GradeScale.h"

#include <QString>

#include <optional>

namespace vrex {

// Grades as shown in the user's chosen scale.
class GradeFormat {
public:
    // The grade in the scale: V grades become their Font level label ("V4" → "6B/6B+") in the Font
    // scale, Font grades the V grade they stand at ("6a" → "V3") in the V scale. Blank, unknown,
    // project and older grades stay as they are.
    static QString label(const QString& grade, GradeScale scale);

    // "V0" … "V17", or the upper-cased Font level label ("6A/6A+"); empty outside 0..17.
    static QString levelLabel(int level, GradeScale scale);
    // levelLabel cut before its first "/" ("6A/6A+" → "6A").
    static QString levelShort(int level, GradeScale scale);

    // The key under which a grade is counted in a per-grade chart: as label, on the trimmed grade,
    // with a single Font grade for a V grade in the Font scale ("V4" → "6B").
    static QString bucket(const QString& grade, GradeScale scale);

    // What a route search matches a grade by: the grade, its Font label and its V label
    // ("V4" → "V4 6B/6B+ V4"); empty for none or a blank grade.
    static QString searchText(const std::optional<QString>& grade);

    // "VB", or "V" and digits with an optional "+" (trimmed, any case).
    static bool isV(const QString& grade);
};

}  // namespace vrex
