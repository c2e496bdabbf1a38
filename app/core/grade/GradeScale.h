#pragma once

#include <QString>

#include <optional>

namespace vrex {

// The scale in which the user sees grades.
enum class GradeScale { font, v };

// "font" or "v": what the preferences store and the synced display settings hold.
QString gradeScaleId(GradeScale scale);
// `v` for exactly "v", `font` for anything else (none included).
GradeScale gradeScaleFromId(const std::optional<QString>& id);

// The stored display scale: the text under "grade_scale_v1" in the preferences store.
struct GradeScaleSetting {
    static inline const QString key = QStringLiteral("grade_scale_v1");

    // The scale from the stored text; nothing stored, or a failed read (none), gives `font`.
    static GradeScale read(const std::optional<QString>& stored) { return gradeScaleFromId(stored); }
    static QString write(GradeScale scale) { return gradeScaleId(scale); }
};

}  // namespace vrex
