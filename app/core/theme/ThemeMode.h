#pragma once

#include "platform/async/Completer.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <memory>
#include <optional>

namespace vrex {

// Light or dark, as the user chose; the application never follows the system's setting.
enum class ThemeMode { light, dark };

// The preferences key of the chosen mode, and its stored form: "dark" or "light".
inline constexpr char themeModeKey[] = "vrex_theme_mode";
QString storedThemeMode(ThemeMode mode);
// The mode a stored value means: dark only for exactly "dark"; anything else (missing, another
// word or letter case, another type) is light.
ThemeMode themeModeFromStored(const std::optional<QString>& stored);
// The stored mode of a store (light without one).
ThemeMode storedThemeModeOf(const preferences::PreferencesStore* store);

// The user's theme mode, read from the preferences store when the session's container builds it
// and stored again on every change. Each change also applies the system UI style of the mode.
class ThemeModeNotifier : public providers::StateNotifier<ThemeMode> {
public:
    ThemeMode build();

    // Sets the mode and stores it ("dark" or "light"); a failed write is ignored (the mode holds
    // for this run).
    void setMode(ThemeMode mode);
    // Light from dark, dark from light.
    void toggle();

    // Completes once the stored mode has been read (the account's display sync waits for it).
    QCoro::Task<> ready() const { return ready_.future(); }
    bool isReady() const { return ready_.isCompleted(); }

private:
    std::shared_ptr<preferences::PreferencesStore> store_;
    Completer<void> ready_;
};

inline const providers::NotifierProvider<ThemeModeNotifier> themeModeProvider("themeModeProvider");

}  // namespace vrex
