#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace vrex {

// The eight texts of a training preset in one language: its name, the short name of its focus, a
// one-sentence summary, how to do it, why it works (may be empty), and the lines shown during work,
// rest and the set break (the last may be empty).
struct PresetLocalizedCopy {
    QString name;
    QString shortName;
    QString summary;
    QString howTo;
    QString why;
    QString workCue;
    QString restCue;
    QString cycleRestCue;

    bool operator==(const PresetLocalizedCopy&) const = default;
};

// The presets' texts by preset id and language code. The presets' own texts are the Slovak ones;
// English, Czech, Polish, Russian, Ukrainian, French and Spanish have tables of their own. A
// language without a table gets the Slovak texts; a field a table leaves empty where the English
// one has text takes the English text.
class PresetCopyTexts {
public:
    // The languages with a table, Slovak first.
    static const std::vector<QString>& languages();
    // The preset ids the tables hold, in the presets' list order.
    static const std::vector<QString>& presetIds();

    // The language code of a locale name in its current form and lower case ("iw_IL" → "he",
    // "sk-SK" → "sk").
    static QString languageOf(QStringView localeName);

    // The texts of the preset in the language (a code or a locale name); none for an id the tables
    // do not hold (the caller shows the preset's own texts).
    static std::optional<PresetLocalizedCopy> of(QStringView presetId, QStringView language);
};

}  // namespace vrex
