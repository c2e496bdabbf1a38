/*
 * Holds the generator settings in memory and mirrors them to the preferences store as JSON text.
 * build() supplies the first state, passing stored text through fromStoredText(), and set()
 * changes the state first and starts the write afterwards. Without a store or with unreadable text
 * the recommended settings apply, and a failed write goes unreported.
 */
#include "features/generator/data/GeneratorSettingsNotifier.h"

#include "features/generator/data/GeneratorSettingsLogging.h"
#include "platform/preferences/PreferencesProvider.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vrex {

Q_LOGGING_CATEGORY(lcGeneratorSettings, "vrex.generator.settings", QtWarningMsg)

namespace {

// Takes the store pointer and the text by value, since the write may still be running after set()
// has returned; the coroutine keeps both alive until it ends.
QCoro::Task<> storeGeneratorSettingsIgnoringFailure(std::shared_ptr<preferences::PreferencesStore> store,
                                                    QString text)
{
    try {
        co_await store->setString(kGeneratorSettingsKey, text);
    } catch (...) {
        // The settings hold in memory; only the next session misses the change.
    }
}

}  // namespace

const providers::NotifierProvider<GeneratorSettingsNotifier> generatorSettingsProvider("generatorSettingsProvider");

GeneratorSettings GeneratorSettingsNotifier::fromStoredText(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON is not enough: [1,2] parses without an error but is no object, so it takes the
    // same way out as broken text.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // The value itself stays out of the log: it is the user's and may be large.
        qCWarning(lcGeneratorSettings).noquote()
            << QStringLiteral("stored generator settings are no JSON object (%1 characters): the recommended ones are used")
                   .arg(text.size());
        return GeneratorSettings::recommended();
    }
    try {
        return GeneratorSettings::fromJson(document.object());
    } catch (const std::exception& e) {
        qCWarning(lcGeneratorSettings).noquote()
            << QStringLiteral("stored generator settings could not be read (%1): the recommended ones are used")
                   .arg(QString::fromUtf8(e.what()));
        return GeneratorSettings::recommended();
    } catch (...) {
        qCWarning(lcGeneratorSettings) << "stored generator settings could not be read: the recommended ones are used";
        return GeneratorSettings::recommended();
    }
}

GeneratorSettings GeneratorSettingsNotifier::build()
{
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        // watch() ties this state to the store, so a new store leads to a new read; set() only
        // needs the current store and uses read().
        store = ref().watch(preferences::preferencesProvider);
    } catch (...) {
        // No store in this container: the settings hold for this session only.
        return GeneratorSettings::recommended();
    }
    const std::optional<QString> text = store ? store->getString(kGeneratorSettingsKey) : std::nullopt;
    if (!text) return GeneratorSettings::recommended();
    return fromStoredText(*text);
}

void GeneratorSettingsNotifier::set(GeneratorSettings settings)
{
    // The text is made first, because settings is moved away in the next step.
    const QString text = QString::fromUtf8(settings.toJsonText());
    setState(std::move(settings));
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = ref().read(preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    if (store) storeGeneratorSettingsIgnoringFailure(store, text);
}

}  // namespace vrex
