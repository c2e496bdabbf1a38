#pragma once

#include "core/widgets/Icons.h"
#include "features/generator/presentation/GeneratorEntry.h"

#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// Where the save of one proposal stands, derived from its fields.
enum class GeneratorSaveState {
    notSaveable,  // no usable result: still generating, or the generation failed
    idle,         // usable, never saved, the last attempt did not fail
    failed,       // the last attempt failed and none runs
    saving,       // an attempt runs
    saved,        // stored: final
};

GeneratorSaveState saveStateOf(const GeneratorEntry& entry);

// What a tap on the save button does in each state.
enum class GeneratorSaveTap {
    none,         // disabled
    save,         // starts a save (or reruns the failed one)
    stillSaving,  // tells that the save still runs
    openRoute,    // opens the stored route
};

// The save button as a state shows it.
struct GeneratorSaveLook {
    QString label;
    Glyph glyph = Glyph::bookmarkAdd;
    bool alarm = false;  // drawn in the error red
    GeneratorSaveTap tap = GeneratorSaveTap::none;

    bool operator==(const GeneratorSaveLook&) const = default;
};

// The whole percent shown for a save's progress (0..1).
int savePercent(double progress);

GeneratorSaveLook saveLookOf(const GeneratorEntry& entry, const l10n::AppLocalizations& l10n);

}  // namespace vrex
