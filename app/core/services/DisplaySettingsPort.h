#pragma once

#include "core/grade/GradeScale.h"
#include "platform/async/Stream.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

// The display settings that follow the account across devices.
enum class DisplaySetting { theme, profanity, gradeScale };

// "theme", "profanity", "gradeScale": the key under `display` in userPrefs/{uid}.
QString displaySettingKey(DisplaySetting setting);

// This device's display settings as the account sync sees them: the theme mode, the profanity
// filter switch and the grade scale, whose notifiers belong to the app's session. The session
// wiring implements it over those notifiers (see accountDisplaySyncProvider).
class DisplaySettingsPort {
public:
    virtual ~DisplaySettingsPort() = default;

    // Resolves once the theme notifier has read its stored mode.
    virtual QCoro::Task<> themeReady() = 0;

    virtual bool darkTheme() const = 0;
    virtual void setDarkTheme(bool dark) = 0;
    virtual bool profanityFilter() const = 0;
    virtual void setProfanityFilter(bool enabled) = 0;
    virtual GradeScale gradeScale() const = 0;
    virtual void setGradeScale(GradeScale scale) = 0;

    // Which setting changed, each time one changes (the current values are not replayed).
    virtual Stream<DisplaySetting> changes() const = 0;
};

}  // namespace vrex
