#pragma once

#include "app/l10n/Locale.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace vrex {

// The titles of the host's menu bar in the application's languages.
class MacMenuTitles {
public:
    // The 32 title keys of the table ("app.about" … "help.report").
    static const QStringList& keys();
    // A new map: the English titles, with the language's written over them. The language is the
    // locale's canonical language code; one without a table uses Slovak.
    static QMap<QString, QString> forLocale(const l10n::Locale& locale);
};

}  // namespace vrex
