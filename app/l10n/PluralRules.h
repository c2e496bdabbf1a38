#pragma once

#include <QStringView>

namespace vrex::l10n {

struct PluralForms;

enum class PluralCategory { Zero = 0, One, Few, Many, Other };

// The CLDR plural category of a whole number in one of the catalogue's languages (its canonical
// code; Slovak follows the Czech rule, Ukrainian the Russian one). Negative numbers count by their
// magnitude. A language outside the eight gives Other.
PluralCategory pluralCategory(QStringView language, qint64 n);

// The form a plural message shows for the count: the zero form for 0 when the message has one,
// the one form for 1, else the form of the count's category; a form the language does not
// supply falls back to the other form.
QStringView choosePluralForm(QStringView language, qint64 count, const PluralForms& forms);

const char* pluralCategoryName(PluralCategory category);

}  // namespace vrex::l10n
