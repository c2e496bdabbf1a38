/*
 * Works out a grade range from its low end and a span, on either the V or the Font scale. The V
 * scale takes the low end from the options' level, the Font scale from the stored label. The high
 * end is never stored but computed from the span on each call. Changes return copies, and those
 * that move both ends go through withV or withFont first, which set scale, level and fine level
 * together, and then through withSpan.
 */
#include "features/generator/domain/GeneratorSettings.h"

#include "features/generator/domain/FontGrades.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Halves away from zero; a level that is not a number counts as 0 and any other stays within int.
int roundLevelHalfAway(double x)
{
    // std::clamp would hand a NaN back unchanged, and converting that to int is undefined.
    if (std::isnan(x)) return 0;
    // The clamp comes before the cast because a double beyond int's range, infinity included, has
    // no defined conversion. 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::clamp(std::round(x), -1000.0, 1000.0));
}

QString vGradeLabel(int level)
{
    return QStringLiteral("V") + QString::number(level);
}

}  // namespace

int GeneratorSettings::fontIndex() const
{
    return fontGradeIndexOf(font_).value_or(3);
}

int GeneratorSettings::lowIndex() const
{
    return useV_ ? options_.level : fontIndex();
}

int GeneratorSettings::highIndex() const
{
    // The span may reach past the end of the scale: V12 with a span of 7 gives 19, cut to 15.
    // span_ itself keeps the 7, so a lower low end gets the full width back.
    return std::clamp(lowIndex() + span_, 0, useV_ ? kTopVLevel : kTopFontIndex);
}

QString GeneratorSettings::grade() const
{
    return useV_ ? vGradeLabel(options_.level) : font_;
}

QString GeneratorSettings::rangeLabel() const
{
    if (span_ == 0) return grade();
    return labelAt(lowIndex()) + QStringLiteral(" \u2013 ") + labelAt(highIndex());
}

double GeneratorSettings::levelAt(int index) const
{
    if (useV_) return static_cast<double>(std::clamp(index, 0, kTopVLevel));
    return fontGradeAt(index).fineLevel;
}

QString GeneratorSettings::labelAt(int index) const
{
    if (useV_) return vGradeLabel(std::clamp(index, 0, kTopVLevel));
    return fontGradeAt(index).text();
}

GeneratorSettings GeneratorSettings::withOptions(const GeneratorOptions& options) const
{
    GeneratorSettings next = *this;
    // On the V scale the new options' level becomes the low end, while on the Font scale font_
    // still decides it.
    next.options_ = options;
    return next;
}

GeneratorSettings GeneratorSettings::withRandom(RandomSetting setting, bool on) const
{
    GeneratorSettings next = *this;
    if (!on) next.random_.removeAll(setting);
    else if (!next.random_.contains(setting)) next.random_.append(setting);  // one already on keeps its place
    return next;
}

GeneratorSettings GeneratorSettings::withRange(int a, int b) const
{
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    const GeneratorSettings low = useV_ ? withV(lo) : withFont(fontGradeAt(lo).text());
    return low.withSpan(hi - lo);
}

GeneratorSettings GeneratorSettings::withV(int level) const
{
    GeneratorSettings next = *this;
    next.options_ = options_.copyWith({.level = std::clamp(level, 0, kTopVLevel), .clearFineLevel = true});
    next.useV_ = true;
    return next;
}

GeneratorSettings GeneratorSettings::withFont(const QString& label) const
{
    const FontGrade& entry = fontGradeAt(fontGradeIndexOf(label).value_or(3));
    GeneratorSettings next = *this;
    next.options_ = options_.copyWith({.level = entry.level(), .fineLevel = entry.fineLevel});
    next.useV_ = false;
    next.font_ = entry.text();
    return next;
}

GeneratorSettings GeneratorSettings::withScale(bool toV) const
{
    if (toV == useV_) return *this;
    // A span counts steps of one scale and cannot be carried to the other, so the high end crosses
    // over as a level: the index itself on V, the fine level on Font.
    const double high = useV_ ? static_cast<double>(highIndex()) : fontGradeAt(highIndex()).fineLevel;
    if (toV) {
        const int low = roundLevelHalfAway(options_.effectiveLevel());
        // With a low of 2.5 and a high of 6.4 this gives V3 and a span of 6 - 3 = 3, so V3 to V6.
        return withV(low).withSpan(roundLevelHalfAway(high) - low);
    }
    const GeneratorSettings low = withFont(fontForLevel(static_cast<double>(options_.level)));
    const int highFont = fontGradeIndexOf(fontForLevel(high)).value_or(3);
    // Both ends are looked up by label in the Font table, so the span is a difference of like
    // indexes; withSpan turns a negative one into 0.
    return low.withSpan(highFont - low.fontIndex());
}

GeneratorSettings GeneratorSettings::withSpan(int steps) const
{
    GeneratorSettings next = *this;
    next.span_ = std::clamp(steps, 0, kMaxSpan);
    return next;
}

QString GeneratorSettings::fontForLevel(double x)
{
    int best = 0;
    double bestDistance = std::abs(kFontGrades[0].fineLevel - x);
    for (int i = 1; i <= kTopFontIndex; ++i) {
        const double distance = std::abs(kFontGrades[static_cast<std::size_t>(i)].fineLevel - x);
        // The strict comparison keeps the earlier entry when two are equally near.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return fontGradeAt(best).text();
}

}  // namespace vrex
