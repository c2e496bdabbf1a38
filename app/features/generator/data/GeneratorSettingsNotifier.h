#pragma once

#include "features/generator/domain/GeneratorSettings.h"
#include "platform/providers/Providers.h"

#include <QString>

namespace vrex {

// The preferences key of the generator settings. They follow the device, not the account.
inline const QString kGeneratorSettingsKey = QStringLiteral("generator_settings_v2");

// The session's generator settings. The first state is read from the preferences store (the
// recommended settings when nothing is stored, when the stored text is no JSON object, or without a
// store); a new store gives a new notifier that reads again. set() takes the settings at once and
// stores them without waiting: a failed write is ignored, the settings hold for this session.
class GeneratorSettingsNotifier : public providers::StateNotifier<GeneratorSettings> {
public:
    GeneratorSettings build();
    void set(GeneratorSettings settings);

    // The settings of a stored text (see build()).
    static GeneratorSettings fromStoredText(const QString& text);
};

// Kept for the whole session.
extern const providers::NotifierProvider<GeneratorSettingsNotifier> generatorSettingsProvider;

}  // namespace vrex
