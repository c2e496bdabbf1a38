#pragma once

#include <QString>

#include <array>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The template editor's steps, in the order of its step bar; their index orders them.
enum class TemplateStep { info, photo, sections, reach, holds, zones, easyHolds, hardHolds };

// The zone whose boundary is edited on the zones step.
enum class ZoneEdit { start, feet, top };

inline constexpr std::array<TemplateStep, 8> allTemplateSteps{
    TemplateStep::info,  TemplateStep::photo, TemplateStep::sections,  TemplateStep::reach,
    TemplateStep::holds, TemplateStep::zones, TemplateStep::easyHolds, TemplateStep::hardHolds};

inline constexpr int stepIndex(TemplateStep step) { return static_cast<int>(step); }

namespace TemplateStepX {
// The step's name in the step bar and on the next buttons.
QString labelOf(TemplateStep step, const l10n::AppLocalizations& l10n);
}  // namespace TemplateStepX

// Metres with one decimal: "4.0 m" in English, "4,0 m" in every other language of the current
// catalogue.
QString meters(double metres);
// Rounded to whole degrees (halves away from zero): vertical, a slab or an overhang.
QString angleText(const l10n::AppLocalizations& l10n, double degrees);

}  // namespace vrex
