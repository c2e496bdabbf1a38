/*
 * Turns generator options and settings into the texts, flags and limits an options page shows, and
 * into changed options after a choice. The functions hold no state: they read their arguments and
 * return a result, so a caller has to store the options it gets back. Density passes through
 * densityStep first, which keeps the snapped value and its label in agreement.
 */
#include "features/generator/presentation/options/GeneratorOptionsScreenRules.h"

#include "app/l10n/AppLocalizations.h"
#include "features/generator/domain/FontGrades.h"

#include <algorithm>
#include <cmath>

namespace vrex::generatorOptionsRules {

namespace {
// Levels run 0..15; the preview takes the difficulty as a share of the top level.
constexpr double kOptionsTopLevel = 15;
}  // namespace

// Rounds to the nearest eighth, halves upwards for positive values: 0.3 * 8 = 2.4 gives step 2,
// and 0.9375 * 8 = 7.5 gives step 8.
int densityStep(double density)
{
    // Kept within the slider: a density below 0 reads as the fewest holds, not as "very many".
    return std::clamp(static_cast<int>(std::lround(density * kDensitySteps)), 0, kDensitySteps);
}

double snappedDensity(double density)
{
    // The cast keeps this from being an integer division, which would give 0 for every step below
    // 8. A density of 0.3 becomes 2 / 8 = 0.25.
    return static_cast<double>(densityStep(density)) / kDensitySteps;
}

QString densityLabel(const l10n::AppLocalizations& l, double density)
{
    // Because the step is clamped to 0..8, default stands for step 8 alone. 0.65 is step 5 and
    // reads as normal, 0.7 is step 6 and reads as more.
    switch (densityStep(density)) {
    case 0: return l.optDensityVeryFew();
    case 1:
    case 2: return l.optDensityFew();
    case 3:
    case 4:
    case 5: return l.optDensityNormal();
    case 6:
    case 7: return l.optDensityMore();
    default: return l.optDensityMany();
    }
}

QString shapeLabel(const l10n::AppLocalizations& l, RouteShape shape)
{
    switch (shape) {
    case RouteShape::direct: return l.optShapeDirect();
    case RouteShape::diagonalLeft: return l.optShapeDiagLeft();
    case RouteShape::diagonalRight: return l.optShapeDiagRight();
    case RouteShape::arc: return l.optShapeArc();
    case RouteShape::reverseArc: return l.optShapeReverseArc();
    case RouteShape::zigzag: return l.optShapeZigzag();
    case RouteShape::random: return l.optShapeRandom();
    // Custom leaves the switch and takes the return below, which also gives the function a result
    // on every path.
    case RouteShape::custom: break;
    }
    return l.optShapeCustom();
}

QString shapeHelp(const l10n::AppLocalizations& l, RouteShape shape)
{
    switch (shape) {
    case RouteShape::direct: return l.optHelpDirect();
    case RouteShape::diagonalLeft: return l.optHelpDiagLeft();
    case RouteShape::diagonalRight: return l.optHelpDiagRight();
    case RouteShape::arc: return l.optHelpArc();
    case RouteShape::reverseArc: return l.optHelpReverseArc();
    case RouteShape::zigzag: return l.optHelpZigzag();
    case RouteShape::random: return l.optHelpRandom();
    case RouteShape::custom: break;
    }
    return l.optHelpCustom();
}

GeneratorOptions withDyno(const GeneratorOptions& options, bool on)
{
    GeneratorOptions::Changes changes{.dyno = on};
    // Campus enters the changes only when dyno is turned on; turning dyno off must not touch it.
    if (on) changes.campus = false;
    return options.copyWith(changes);
}

GeneratorOptions withCampus(const GeneratorOptions& options, bool on)
{
    GeneratorOptions::Changes changes{.campus = on};
    if (on) changes.dyno = false;
    return options.copyWith(changes);
}

GeneratorOptions withFeetRule(const GeneratorOptions& options, FeetRule rule)
{
    // Designated initialisers have to follow the member order of Changes, so campus stays before
    // feet.
    return options.copyWith({.campus = false, .feet = rule});
}

bool showsFootChoices(const GeneratorOptions& options)
{
    return options.usesFeet();
}

QString startHelp(const l10n::AppLocalizations& l, const GeneratorOptions& options)
{
    return showsFootChoices(options) ? l.optStartHelp() : l.optStartHelpHandsOnly();
}

QString feetRuleHelp(const l10n::AppLocalizations& l, const GeneratorOptions& options)
{
    // Campus is tested first because options.feet still holds a rule while campus is on.
    if (options.campus) return l.optFeetCampusHelp();
    return options.feet == FeetRule::allFeet ? l.optFeetAllHelp() : l.optFeetTrackingHelp();
}

bool feetRuleSelected(const GeneratorOptions& options, FeetRule rule)
{
    return !options.campus && options.feet == rule;
}

QString shapeSectionHelp(const l10n::AppLocalizations& l, const GeneratorSettings& settings)
{
    // The section's random setting outranks the stored shape, which may still be a fixed one;
    // RouteShape::random is a separate case, handled by shapeHelp.
    if (settings.isRandom(RandomSetting::shape)) return l.optShapeRandomHelp();
    return shapeHelp(l, settings.options().shape);
}

bool showsShapePreview(const GeneratorSettings& settings)
{
    return settings.options().shape != RouteShape::custom && !settings.isRandom(RandomSetting::shape);
}

QList<PreviewGrade> densityGrades(const GeneratorSettings& settings)
{
    const int low = settings.lowIndex();
    const int high = settings.highIndex();
    // A level of 6 gives t = 6 / 15 = 0.4. The ends are compared by index, so a range of one grade
    // yields one entry, not two equal ones.
    QList<PreviewGrade> grades{{settings.labelAt(low), settings.levelAt(low) / kOptionsTopLevel}};
    if (high != low) grades.append({settings.labelAt(high), settings.levelAt(high) / kOptionsTopLevel});
    return grades;
}

int gradeMaxIndex(const GeneratorSettings& settings)
{
    // This is an index, not a count: a last index of 15 means 16 stops.
    return settings.useV() ? kTopVLevel : kTopFontIndex;
}

}  // namespace vrex::generatorOptionsRules
