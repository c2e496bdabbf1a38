#pragma once

#include "core/widgets/SoftButton.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/save/GeneratorSaveState.h"

#include <functional>

namespace vrex {

// The save button of the generator's bottom panel, in the save state of the shown proposal:
// "Save", "Saving… 42 %", "Try again" in the error red, or "Saved". Made once; every state change
// goes through setEntry, so its focus stays.
class GeneratorSaveButton : public VrexSoftButton {
    Q_OBJECT
public:
    explicit GeneratorSaveButton(QWidget* parent = nullptr);

    // The entry's look; onTap runs for every tap the look takes (none: disabled).
    void setEntry(const GeneratorEntry& entry, std::function<void()> onTap);
    void setLook(const GeneratorSaveLook& look, std::function<void()> onTap);
    const GeneratorSaveLook& look() const { return look_; }

private:
    GeneratorSaveLook look_;
};

}  // namespace vrex
