/*
 * Splits a sentence into bold and plain runs by collecting the ranges of the parts, sorting them
 * and walking the text from one to the next. Joined together, the runs give back the text.
 */
#include "features/home/domain/feed/Emphasis.h"

#include <algorithm>
#include <utility>

namespace vrex {

std::vector<TextRun> emphasize(const QString& text, const QStringList& parts)
{
    std::vector<std::pair<qsizetype, qsizetype>> taken;  // [start, end)
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        const qsizetype start = text.indexOf(part);
        if (start < 0) continue;
        const qsizetype end = start + part.size();
        // Earlier parts win: in "abcd", "bc" takes [1, 3), so "cd" at [2, 4) is refused. Ranges
        // that merely touch are both kept.
        const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                          [&](const auto& range) { return start < range.second && range.first < end; });
        if (!overlaps) taken.emplace_back(start, end);
    }
    // Parts arrive in any order; the walk below needs ascending ranges so that it never steps
    // back.
    std::sort(taken.begin(), taken.end());
    std::vector<TextRun> runs;
    qsizetype at = 0;
    for (const auto& [start, end] : taken) {
        if (start > at) runs.push_back({text.mid(at, start - at), false});
        runs.push_back({text.mid(start, end - start), true});
        at = end;
    }
    if (at < text.size()) runs.push_back({text.mid(at), false});
    return runs;
}

}  // namespace vrex
