/*
 * Keeps the filter switch and applies it to displayed text. The notifier reads the stored value
 * when built and changes its state before writing a new one, while the two censor helpers take the
 * switch from the widget's scope, not from the notifier.
 */
#include "core/moderation/ProfanityFilterProvider.h"

#include "platform/preferences/PreferencesProvider.h"

#include <qcoro/qcorotask.h>

namespace vrex {

namespace {

// Store and key are taken by value, so the coroutine owns them while the write is suspended.
QCoro::Task<> storeIgnoringFailure(std::shared_ptr<preferences::PreferencesStore> store, QString key, bool value)
{
    try {
        co_await store->setBool(key, value);
    } catch (...) {
        // The switch holds in memory for this run.
    }
}

}  // namespace

bool ProfanityFilterNotifier::build()
{
    try {
        const auto store = ref().read(preferences::preferencesProvider);
        return ProfanityFilterSetting::read(store->getBool(ProfanityFilterSetting::key));
    } catch (...) {
        // A failed read counts as nothing stored, so the filter starts on.
        return ProfanityFilterSetting::read(std::nullopt);
    }
}

void ProfanityFilterNotifier::set(bool enabled)
{
    setState(enabled);
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = ref().read(preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    storeIgnoringFailure(store, ProfanityFilterSetting::key, enabled);
}

QString censorFor(const QWidget* widget, const QString& text)
{
    return ProfanityFilter::censorWhen(profanityScope.of(widget), text);
}

std::optional<QString> censorOrNullFor(const QWidget* widget, const std::optional<QString>& text)
{
    return ProfanityFilter::censorOrNull(profanityScope.of(widget), text);
}

}  // namespace vrex
