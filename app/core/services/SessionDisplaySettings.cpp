/*
 * Puts the session's theme, profanity and grade-scale notifiers behind one port. Getters and
 * setters go to the container at each call, so no value is cached here. The constructor's listens
 * merge the notifiers' changes into one stream that tells which setting changed, and a listener
 * reads the new value back through the getters.
 */
#include "core/services/SessionDisplaySettings.h"

#include "core/grade/GradeScaleProvider.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeMode.h"

namespace vrex {

SessionDisplaySettings::SessionDisplaySettings(const providers::Ref& ref) : container_(ref.container())
{
    // The controller outlives nothing it is given to: the listens end with the providing build.
    auto* changes = &changes_;
    // The callbacks hold the address of changes_, so this object must stay in place while the
    // listens run.
    ref.listen(themeModeProvider, [changes](ThemeMode) { changes->add(DisplaySetting::theme); });
    ref.listen(profanityFilterProvider, [changes](bool) { changes->add(DisplaySetting::profanity); });
    ref.listen(gradeScaleProvider, [changes](GradeScale) { changes->add(DisplaySetting::gradeScale); });
}

QCoro::Task<> SessionDisplaySettings::themeReady()
{
    return container_.read(themeModeProvider.notifier())->ready();
}

bool SessionDisplaySettings::darkTheme() const
{
    // Any mode other than dark reads as false.
    return container_.read(themeModeProvider) == ThemeMode::dark;
}

void SessionDisplaySettings::setDarkTheme(bool dark)
{
    container_.read(themeModeProvider.notifier())->setMode(dark ? ThemeMode::dark : ThemeMode::light);
}

bool SessionDisplaySettings::profanityFilter() const
{
    return container_.read(profanityFilterProvider);
}

void SessionDisplaySettings::setProfanityFilter(bool enabled)
{
    container_.read(profanityFilterProvider.notifier())->set(enabled);
}

GradeScale SessionDisplaySettings::gradeScale() const
{
    return container_.read(gradeScaleProvider);
}

void SessionDisplaySettings::setGradeScale(GradeScale scale)
{
    container_.read(gradeScaleProvider.notifier())->set(scale);
}

}  // namespace vrex
