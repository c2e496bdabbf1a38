#pragma once

#include "features/generator/domain/GeneratorSettings.h"

#include <QList>
#include <QString>

#include <array>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// What the generator's options page decides without a screen: its texts, which sections and rows
// it shows, and the exclusive options.
namespace generatorOptionsRules {

// The six shapes that have a chip of their own, in the enumeration's order.
inline constexpr std::array<RouteShape, 6> kFixedShapes{
    RouteShape::direct, RouteShape::diagonalLeft, RouteShape::diagonalRight,
    RouteShape::arc,    RouteShape::reverseArc,   RouteShape::zigzag,
};

// The density slider's eight steps.
inline constexpr int kDensitySteps = 8;
// The density shown on its slider: the nearest eighth.
double snappedDensity(double density);
// The density's step: the nearest whole number of eighths, within 0..8.
int densityStep(double density);
QString densityLabel(const l10n::AppLocalizations& l, double density);

QString shapeLabel(const l10n::AppLocalizations& l, RouteShape shape);
QString shapeHelp(const l10n::AppLocalizations& l, RouteShape shape);

// The exclusive pairs: a dyno needs feet and campus has none, so turning one on turns the other off;
// turning one off leaves the other. Choosing a foot rule is asking for feet, so campus goes off.
GeneratorOptions withDyno(const GeneratorOptions& options, bool on);
GeneratorOptions withCampus(const GeneratorOptions& options, bool on);
GeneratorOptions withFeetRule(const GeneratorOptions& options, FeetRule rule);

// The foot-angle section and the start's foot row: only when the route names its feet.
bool showsFootChoices(const GeneratorOptions& options);
QString startHelp(const l10n::AppLocalizations& l, const GeneratorOptions& options);
QString feetRuleHelp(const l10n::AppLocalizations& l, const GeneratorOptions& options);
// Whether the chip of that foot rule is shown selected (never while campus is on).
bool feetRuleSelected(const GeneratorOptions& options, FeetRule rule);

// The shape section: its help, and whether the preview of the current shape is shown.
QString shapeSectionHelp(const l10n::AppLocalizations& l, const GeneratorSettings& settings);
bool showsShapePreview(const GeneratorSettings& settings);

// The grades the density preview shows: the low end of the range, then the high end when it differs.
struct PreviewGrade {
    QString label;
    double t = 0;
    bool operator==(const PreviewGrade&) const = default;
};
QList<PreviewGrade> densityGrades(const GeneratorSettings& settings);

// The grade slider's last index on the current scale (15 on V, 19 on Font).
int gradeMaxIndex(const GeneratorSettings& settings);

}  // namespace generatorOptionsRules

}  // namespace vrex
