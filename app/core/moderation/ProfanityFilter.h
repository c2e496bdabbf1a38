#pragma once

#include <QString>

#include <optional>

namespace vrex {

// Finds offensive words in user texts of the eight languages, seeing through capitals, diacritics,
// digits and symbols for letters, Cyrillic look-alikes, spaced-out, repeated and star-masked letters,
// and censors them for display. Synchronous, UI thread only (its censor cache has no lock).
class ProfanityFilter {
public:
    // The matched list entry (or the matched token for a whole word), or none.
    static std::optional<QString> findProfanity(const QString& text);
    static bool hasProfanity(const QString& text) { return findProfanity(text).has_value(); }

    // The text with each offensive word masked after its first letter ("Idiot" → "I****"), leading
    // and trailing punctuation kept. Results are cached by whole text (at most 401 entries).
    static QString censor(const QString& text);

    // censor() when the user's filter is on, else the text unchanged.
    static QString censorWhen(bool enabled, const QString& text) { return enabled ? censor(text) : text; }
    static std::optional<QString> censorOrNull(bool enabled, const std::optional<QString>& text)
    {
        if (!text) return std::nullopt;
        return censorWhen(enabled, *text);
    }

    // The letters a word stands for (lower case in, a–z and "*" out), with or without reading
    // Cyrillic look-alikes as the Latin letters they resemble.
    static QString mapChars(const QString& lowerWord, bool lookAlikes);
    // Runs of a repeated character reduced to one; "*" is always kept.
    static QString collapse(const QString& text);
};

// The user's filter switch, kept as a bool under "profanity_filter_v1" in the preferences store.
struct ProfanityFilterSetting {
    static inline const QString key = QStringLiteral("profanity_filter_v1");
    // On when nothing is stored or the read failed.
    static bool read(std::optional<bool> stored) { return stored.value_or(true); }
};

}  // namespace vrex
