/*
 * Copies, compares and hashes the settings of a generated route and converts the feet rule to and
 * from its name. Equality and hash walk the same fields, and both must be extended when a field is
 * added, or options that generate differently could pass as equal. The hash feeds each value
 * through one running 64-bit state, so the order of the calls is part of the result.
 */
#include "features/generator/domain/GeneratorOptions.h"

#include <algorithm>
#include <bit>

namespace vrex {

QString feetRuleName(FeetRule rule)
{
    return rule == FeetRule::allFeet ? QStringLiteral("allFeet") : QStringLiteral("tracking");
}

std::optional<FeetRule> feetRuleFromName(QStringView name)
{
    if (name == u"allFeet") return FeetRule::allFeet;
    if (name == u"tracking") return FeetRule::tracking;
    return std::nullopt;
}

QString feetRuleText(FeetRule rule)
{
    return QStringLiteral("FeetRule.") + feetRuleName(rule);
}

GeneratorOptions GeneratorOptions::copyWith(const Changes& changes) const
{
    GeneratorOptions copy = *this;
    if (changes.density) copy.density = *changes.density;
    if (changes.feetAngle) copy.feetAngle = *changes.feetAngle;
    if (changes.dyno) copy.dyno = *changes.dyno;
    if (changes.campus) copy.campus = *changes.campus;
    if (changes.corridor) copy.corridor = *changes.corridor;
    if (changes.bulge) copy.bulge = *changes.bulge;
    if (changes.customPath) copy.customPath = *changes.customPath;
    if (changes.level) copy.level = *changes.level;
    // Both sides are optional, so an unset change means "keep" and cannot mean "remove"; removal
    // needs its own flag, applied afterwards so that it wins.
    if (changes.fineLevel) copy.fineLevel = changes.fineLevel;
    if (changes.clearFineLevel) copy.fineLevel.reset();
    if (changes.feet) copy.feet = *changes.feet;
    if (changes.startHands) copy.startHands = *changes.startHands;
    if (changes.startFeet) copy.startFeet = *changes.startFeet;
    if (changes.shape) copy.shape = *changes.shape;
    if (changes.tops) copy.tops = *changes.tops;
    if (changes.zone) copy.zone = *changes.zone;
    return copy;
}

// Level 3 gives 0.2 and level 7.5 gives 0.5; levels outside 0..15 end at 0 or 1.
double GeneratorOptions::t() const
{
    return std::clamp(effectiveLevel() / 15.0, 0.0, 1.0);
}

namespace {

// The size test comes first because the loop indexes both lists by the length of a.
bool sameOptionsPath(const QList<QPointF>& a, const QList<QPointF>& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Exact, not QPointF's fuzzy comparison: two paths that differ at all generate differently.
        if (a[i].x() != b[i].x() || a[i].y() != b[i].y()) return false;
    }
    return true;
}

// The 64-bit finaliser of SplitMix64: spreads every input bit over the whole word.
std::uint64_t optionsHashMix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

class OptionsHasher {
public:
    // The old state goes into the sum as well as the exclusive or, so the same values added in
    // another order give another hash.
    void add(std::uint64_t value) { h_ = optionsHashMix(h_ ^ (value + 0x9E3779B97F4A7C15ULL + (h_ << 6) + (h_ >> 2))); }
    void add(std::int64_t value) { add(static_cast<std::uint64_t>(value)); }
    // Widened with its sign first, so a negative int hashes like the same value given as a 64-bit
    // integer.
    void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void add(bool value) { add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    // -0.0 and 0.0 are equal, so they hash alike.
    void add(double value) { add(std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value)); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x6A09E667F3BCC908ULL;
};

}  // namespace

bool GeneratorOptions::operator==(const GeneratorOptions& other) const
{
    return level == other.level && feet == other.feet && startHands == other.startHands
        && startFeet == other.startFeet && shape == other.shape && tops == other.tops && zone == other.zone
        && corridor == other.corridor && bulge == other.bulge && density == other.density
        && feetAngle == other.feetAngle && dyno == other.dyno && campus == other.campus
        && sameOptionsPath(customPath, other.customPath)
        && fineLevel.has_value() == other.fineLevel.has_value() && (!fineLevel || *fineLevel == *other.fineLevel);
}

// Equal options must feed equal values here, while different ones may collide.
std::uint64_t GeneratorOptions::hash() const
{
    OptionsHasher h;
    h.add(level);
    h.add(static_cast<int>(feet));
    h.add(startHands);
    h.add(startFeet);
    h.add(static_cast<int>(shape));
    h.add(tops);
    h.add(zone);
    // None and every level hash apart: the flag first, then the value.
    h.add(fineLevel.has_value());
    if (fineLevel) h.add(*fineLevel);
    h.add(corridor);
    h.add(bulge);
    // Only the number of points counts: two drawn paths of equal length hash alike when all else
    // matches, and operator== tells them apart.
    h.add(static_cast<std::int64_t>(customPath.size()));
    h.add(density);
    h.add(feetAngle);
    h.add(dyno);
    h.add(campus);
    return h.value();
}

}  // namespace vrex
