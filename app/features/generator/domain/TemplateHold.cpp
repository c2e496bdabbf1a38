/*
 * Reads, writes, moves and measures single holds of a wall template. Reading is lenient: a hold is
 * lost only when its centre is unreadable, while a bad outline is dropped on its own. Positions
 * and outline points are clamped into the photo both on reading and when the outline moves along
 * with its centre. The size comes from the outline's area when there is one, else from the dot
 * size r.
 */
#include "features/generator/domain/TemplateHold.h"

#include "features/generator/domain/TemplateValues.h"
#include "core/utils/FsParse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

namespace {

// An outline holds 3 to 24 points; longer stored lists are cut to the first 24.
constexpr qsizetype kHoldOutlineMinNumbers = 6;
// Counted in numbers, not points: 48 numbers are 24 x, y pairs.
constexpr qsizetype kHoldOutlineMaxNumbers = 48;

std::optional<QList<double>> readHoldOutline(const firestore::Value& value)
{
    const firestore::ValueList* list = value.toList();
    if (!list) return std::nullopt;
    const auto count = static_cast<qsizetype>(list->size());
    // An odd count cannot be split into x, y pairs, so 7 numbers give no outline, just as 4 do.
    if (count < kHoldOutlineMinNumbers || count % 2 != 0) return std::nullopt;
    const qsizetype used = std::min(count, kHoldOutlineMaxNumbers);
    QList<double> outline;
    outline.reserve(used);
    for (qsizetype i = 0; i < used; ++i) {
        const std::optional<double> number = templateNumber((*list)[static_cast<std::size_t>(i)]);
        // One broken number loses the whole outline; the hold keeps its centre.
        if (!number) return std::nullopt;
        outline.append(std::clamp(*number, 0.0, 1.0));
    }
    if (outline.size() < kHoldOutlineMinNumbers) return std::nullopt;
    return outline;
}

}  // namespace

std::optional<TemplateHold> TemplateHold::fromMap(const firestore::ValueMap& map)
{
    const std::optional<double> x = templateNumber(map.value(QStringLiteral("x")));
    const std::optional<double> y = templateNumber(map.value(QStringLiteral("y")));
    if (!x || !y) return std::nullopt;
    TemplateHold hold;
    hold.x = std::clamp(*x, 0.0, 1.0);
    hold.y = std::clamp(*y, 0.0, 1.0);
    hold.grip = holdGripFromIndex(FsParse::integer(map.value(QStringLiteral("d")), 1));
    // Clamped while still 64 bits wide, so a huge stored number becomes 2 instead of wrapping in
    // the cast to int.
    hold.r = static_cast<int>(std::clamp<std::int64_t>(FsParse::integer(map.value(QStringLiteral("r")), 1), 0, 2));
    hold.outline = readHoldOutline(map.value(QStringLiteral("o")));
    return hold;
}

firestore::ValueMap TemplateHold::toMap() const
{
    firestore::ValueMap map;
    map.insert(QStringLiteral("x"), templateRounded(x, 4));
    map.insert(QStringLiteral("y"), templateRounded(y, 4));
    map.insert(QStringLiteral("d"), holdGripIndex(grip));
    // Left out at 1 because the reader falls back to 1, so the hold still reads back the same.
    if (r != 1) map.insert(QStringLiteral("r"), r);
    if (outline) map.insert(QStringLiteral("o"), templateRoundedList(*outline, 4));
    return map;
}

TemplateHold TemplateHold::copyWith(const Changes& changes) const
{
    TemplateHold copy = *this;
    copy.grip = changes.grip.value_or(grip);
    if (changes.x) {
        copy.x = *changes.x;
        copy.y = changes.y.value_or(y);
        if (outline) {
            const double dx = copy.x - x;
            const double dy = copy.y - y;
            QList<double> moved;
            moved.reserve(outline->size());
            for (qsizetype i = 0; i < outline->size(); ++i) {
                // Even indexes are x and odd ones y. Moving the centre from 0.5 to 0.6 shifts an
                // outline x of 0.95 to 1.05, which is clamped to 1.
                const double shift = i % 2 == 0 ? dx : dy;
                moved.append(std::clamp((*outline)[i] + shift, 0.0, 1.0));
            }
            copy.outline = std::move(moved);
        }
    } else if (changes.y) {
        // Callers move a hold with x and y together; a lone y moves only the centre.
        copy.y = *changes.y;
    }
    return copy;
}

double TemplateHold::photoRadius() const
{
    if (outline && outline->size() >= 6) {
        const QList<double>& o = *outline;
        const qsizetype n = o.size() / 2;
        double twiceArea = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const qsizetype j = (i + 1) % n;
            // Shoelace sum over the edges, the last point joining the first. Its sign depends on
            // the drawing direction, hence the absolute value below. A square of side 0.1 sums to
            // 0.02, so its area is 0.01 and the radius about 0.056.
            twiceArea += o[2 * i] * o[2 * j + 1] - o[2 * j] * o[2 * i + 1];
        }
        const double radius = std::sqrt(std::abs(twiceArea) / 2 / std::numbers::pi);
        // Points on one line enclose no area; such an outline falls through to the dot's radius.
        if (radius > 0) return radius;
    }
    switch (r) {
    case 0: return 0.008;
    case 2: return 0.03;
    default: return 0.016;
    }
}

}  // namespace vrex
