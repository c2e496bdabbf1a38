/*
 * Turns a proposal's save state into the button's label, icon, colour and action. setEntry derives
 * the look and hands it to setLook, which sets all of these on each call, so nothing from the
 * previous state lingers.
 */
#include "features/generator/presentation/widgets/GeneratorSaveButton.h"

#include "core/theme/AppColors.h"
#include "core/widgets/WidgetCatalogue.h"

namespace vrex {

GeneratorSaveButton::GeneratorSaveButton(QWidget* parent)
    : VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::bookmarkAdd), VrexSoftButtonOptions{.fullWidth = false}, parent)
{
    setObjectName(QStringLiteral("generatorSaveButton"));
}

void GeneratorSaveButton::setEntry(const GeneratorEntry& entry, std::function<void()> onTap)
{
    setLook(saveLookOf(entry, *catalogueOrFallback(this)), std::move(onTap));
}

void GeneratorSaveButton::setLook(const GeneratorSaveLook& look, std::function<void()> onTap)
{
    look_ = look;
    setLabel(look.label);
    setIcon(glyphIcon(look.glyph));
    setColour(look.alarm ? brand::errorRed : brand::blue);
    // A look that takes no tap drops the callback even when the caller passed one; an empty
    // callback has the same result.
    if (look.tap == GeneratorSaveTap::none || !onTap) {
        setAction(nullptr);
    } else {
        setAction(std::move(onTap));
    }
    update();
}

}  // namespace vrex
