/*
 * Loads the language choice from the preferences and writes it back, while the notifier's state
 * carries it to its watchers. Without a store the choice lives in the state alone.
 */
#include "core/localization/LocaleNotifier.h"

#include "core/config/SharedPrefsProvider.h"

namespace vrex {

namespace {

std::shared_ptr<PreferencesStore> storeOf(const providers::Ref& ref)
{
    try {
        return ref.read(preferencesProvider);
    } catch (const providers::UnimplementedError&) {
        return nullptr;
    }
}

}  // namespace

std::optional<l10n::Locale> LocaleNotifier::build()
{
    // The store is in memory once opened, so the saved choice applies from the first frame.
    const auto store = storeOf(ref());
    if (!store) return std::nullopt;
    const std::optional<QString> code = store->getString(kAppLocaleKey);
    if (!code || code->isEmpty()) return std::nullopt;
    return l10n::Locale(*code);
}

QCoro::Task<> LocaleNotifier::setLocale(std::optional<l10n::Locale> locale)
{
    // Held in the coroutine's frame, this keeps the notifier alive until the write has finished.
    auto self = std::static_pointer_cast<LocaleNotifier>(shared_from_this());
    const auto store = storeOf(ref());
    // The state changes before the write is awaited, so a failed write leaves the new choice
    // showing.
    setState(locale);
    if (!store) co_return;
    if (locale) {
        // Only the language code is stored; a country in the locale is not kept.
        const QString code = locale->languageCode();
        co_await store->setString(kAppLocaleKey, code);
    } else {
        co_await store->remove(kAppLocaleKey);
    }
}

}  // namespace vrex
