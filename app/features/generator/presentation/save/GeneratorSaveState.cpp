/*
 * Derives the save button's state, label and tap from an entry's fields, keeping nothing between
 * calls.
 */
#include "features/generator/presentation/save/GeneratorSaveState.h"

#include "app/l10n/AppLocalizations.h"

#include <algorithm>
#include <cmath>

namespace vrex {

GeneratorSaveState saveStateOf(const GeneratorEntry& entry)
{
    // The order settles overlaps: a stored id outranks a running save, and a running save outranks
    // an old failure.
    if (entry.savedId) return GeneratorSaveState::saved;
    if (entry.saving) return GeneratorSaveState::saving;
    if (entry.saveFailed) return GeneratorSaveState::failed;
    return entry.usable() ? GeneratorSaveState::idle : GeneratorSaveState::notSaveable;
}

int savePercent(double progress)
{
    // Clamped before rounding, so 0.256 gives 26, 1.2 gives 100 and -0.1 gives 0.
    return static_cast<int>(std::lround(std::clamp(progress, 0.0, 1.0) * 100));
}

GeneratorSaveLook saveLookOf(const GeneratorEntry& entry, const l10n::AppLocalizations& l10n)
{
    // A failed save whose entry is no longer usable still reads as retry, but its tap does
    // nothing.
    const GeneratorSaveTap saveIfUsable = entry.usable() ? GeneratorSaveTap::save : GeneratorSaveTap::none;
    switch (saveStateOf(entry)) {
    case GeneratorSaveState::saved:
        return {.label = l10n.genSavedLabel(), .glyph = Glyph::check, .tap = GeneratorSaveTap::openRoute};
    case GeneratorSaveState::saving: {
        QString label = l10n.genSavingLabel();
        // Until progress is above 0 the label stands alone; 0.04 adds " 4 %".
        if (entry.progress > 0) label += QStringLiteral(" %1 %").arg(savePercent(entry.progress));
        return {.label = label, .glyph = Glyph::cloudUpload, .tap = GeneratorSaveTap::stillSaving};
    }
    case GeneratorSaveState::failed:
        return {.label = l10n.retry(), .glyph = Glyph::errorOutline, .alarm = true, .tap = saveIfUsable};
    case GeneratorSaveState::idle:
    case GeneratorSaveState::notSaveable:
        break;
    }
    return {.label = l10n.save(), .glyph = Glyph::bookmarkAdd, .tap = saveIfUsable};
}

}  // namespace vrex
