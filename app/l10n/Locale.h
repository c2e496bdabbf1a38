#pragma once

#include <QString>
#include <QStringView>

class QLocale;

namespace vrex::l10n {

// A locale as the catalogue takes it: a language code with optional script and country codes.
// Unlike QLocale it keeps any code as given, so a language Qt does not know still has a name.
// Deprecated subtags are replaced by their current ones ("iw" by "he", "in" by "id", "mo" by
// "ro", region "DD" by "DE" …); nothing else is changed (no case folding).
class Locale {
public:
    explicit Locale(QStringView languageCode, QStringView countryCode = {});
    Locale(QStringView languageCode, QStringView scriptCode, QStringView countryCode);

    // "en", "en_US", "en-US", "zh_Hans_CN": a four-letter part is the script, the next the country.
    static Locale fromTag(QStringView tag);
    // The QLocale's language and territory codes; its script is left out (the catalogue ignores it).
    static Locale fromQLocale(const QLocale& locale);

    const QString& languageCode() const { return languageCode_; }
    const QString& scriptCode() const { return scriptCode_; }
    const QString& countryCode() const { return countryCode_; }

    // The codes joined by "_": "en", "en_US", "zh_Hans_CN".
    QString toString() const;

    friend bool operator==(const Locale&, const Locale&) = default;

private:
    QString languageCode_;
    QString scriptCode_;
    QString countryCode_;
};

}  // namespace vrex::l10n
