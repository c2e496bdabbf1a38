/*
 * Looks Font grades up in the fixed table, by exact label or by an index that is pulled to the
 * nearest end.
 */
#include "features/generator/domain/FontGrades.h"

#include <algorithm>

namespace vrex {

std::optional<int> fontGradeIndexOf(QStringView label)
{
    for (int i = 0; i <= kTopFontIndex; ++i) {
        if (label == QLatin1String(kFontGrades[static_cast<std::size_t>(i)].label)) return i;
    }
    return std::nullopt;
}

const FontGrade& fontGradeAt(int index)
{
    return kFontGrades[static_cast<std::size_t>(std::clamp(index, 0, kTopFontIndex))];
}

}  // namespace vrex
