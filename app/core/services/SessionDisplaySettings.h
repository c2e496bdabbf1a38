#pragma once

#include "core/services/DisplaySettingsPort.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"

#include <memory>

namespace vrex {

// This session's display settings as the account sync sees them: the theme mode, the profanity
// switch and the grade scale, read from and written to their notifiers in the session's container.
// Changes are passed on while the provider that made it lives.
class SessionDisplaySettings : public DisplaySettingsPort {
public:
    // Listens to the three notifiers through `ref` (so it stops when that provider goes).
    explicit SessionDisplaySettings(const providers::Ref& ref);

    QCoro::Task<> themeReady() override;
    bool darkTheme() const override;
    void setDarkTheme(bool dark) override;
    bool profanityFilter() const override;
    void setProfanityFilter(bool enabled) override;
    GradeScale gradeScale() const override;
    void setGradeScale(GradeScale scale) override;
    Stream<DisplaySetting> changes() const override { return changes_.stream(); }

private:
    providers::ProviderContainer& container_;
    StreamController<DisplaySetting> changes_;
};

}  // namespace vrex
