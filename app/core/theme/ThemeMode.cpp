#include "core/theme/ThemeMode.h"

#include "core/theme/SystemUiStyle.h"
#include "core/theme/ThemeLogging.h"
#include "platform/preferences/PreferencesProvider.h"

namespace vrex {

Q_LOGGING_CATEGORY(lcTheme, "vrex.theme", QtWarningMsg)

QString storedThemeMode(ThemeMode mode)
{
    return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

ThemeMode themeModeFromStored(const std::optional<QString>& stored)
{
    return stored && *stored == QLatin1String("dark") ? ThemeMode::dark : ThemeMode::light;
}

ThemeMode storedThemeModeOf(const preferences::PreferencesStore* store)
{
    return store ? themeModeFromStored(store->getString(QString::fromLatin1(themeModeKey))) : ThemeMode::light;
}

ThemeMode ThemeModeNotifier::build()
{
    // The store answers from memory, so the stored mode is the first state: no light frame first.
    ThemeMode mode = ThemeMode::light;
    try {
        store_ = ref().read(preferences::preferencesProvider);
        mode = storedThemeModeOf(store_.get());
    } catch (const std::exception& e) {
        qCWarning(lcTheme) << "theme mode: no preferences store, starting light:" << e.what();
    }
    if (mode == ThemeMode::dark) applySystemUiStyle(systemOverlayFor(true));
    ready_.complete();
    return mode;
}

void ThemeModeNotifier::setMode(ThemeMode mode)
{
    setState(mode);
    applySystemUiStyle(systemOverlayFor(mode == ThemeMode::dark));
    // Not awaited: the write finishes on its own and its failure changes nothing for this run.
    if (store_) store_->setString(QString::fromLatin1(themeModeKey), storedThemeMode(mode));
}

void ThemeModeNotifier::toggle()
{
    setMode(state() == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark);
}

}  // namespace vrex
