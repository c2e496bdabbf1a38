/*
 * Converts between stored values and the plain numbers of the template format, dropping what is
 * not finite on reading and rounding on writing.
 */
#include "features/generator/domain/TemplateValues.h"

#include "core/holds/geometry/OutlineGeometry.h"
#include "core/utils/FsParse.h"

#include <cmath>

namespace vrex {

std::optional<double> templateNumber(const firestore::Value& value)
{
    // Texts such as "NaN" or "Infinity" parse, but are no decimal numbers.
    const std::optional<double> number = FsParse::doubleOrNull(value);
    // An infinity or NaN let through here would survive or spoil the clamping done by callers such
    // as the hold reader.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

QList<double> templateNumberList(const firestore::Value& value)
{
    QList<double> out;
    const firestore::ValueList* list = value.toList();
    if (!list) return out;
    out.reserve(static_cast<qsizetype>(list->size()));
    for (const firestore::Value& entry : *list) {
        // Skipping closes the gap, so later numbers move up: 1, a map, 3 gives 1, 3. Lists whose
        // positions matter in pairs need a stricter reader, as hold outlines have.
        if (const std::optional<double> number = templateNumber(entry)) out.append(*number);
    }
    return out;
}

firestore::Value templateRounded(double v, int decimals)
{
    return firestore::Value(roundToDecimals(v, decimals));
}

firestore::ValueList templateRoundedList(const QList<double>& values, int decimals)
{
    firestore::ValueList out;
    out.reserve(static_cast<std::size_t>(values.size()));
    for (double v : values) out.emplace_back(roundToDecimals(v, decimals));
    return out;
}

}  // namespace vrex
