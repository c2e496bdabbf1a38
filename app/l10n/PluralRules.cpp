/*
 * Picks the wording of a plural message in two stages: the language's rule gives a category for
 * the count, and the category selects a form. Exact counts of 0 and 1 are looked at before the
 * rule, and a missing form is replaced by the other form.
 */
#include "app/l10n/PluralRules.h"

#include "app/l10n/LanguageTable.h"

namespace vrex::l10n {

namespace {

// Zero is also divisible by a million, hence the explicit exclusion. 2000000 qualifies, 1500000
// does not.
bool isMillions(quint64 n) { return n != 0 && n % 1000000 == 0; }

// Last digit 2 to 4, and the last two digits not 12 to 14.
bool isSlavicFew(quint64 n) { return n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14); }

}  // namespace

PluralCategory pluralCategory(QStringView language, qint64 count)
{
    // The magnitude without overflow for the smallest qint64.
    const quint64 n = count < 0 ? quint64(0) - quint64(count) : quint64(count);
    if (language == u"en") return n == 1 ? PluralCategory::One : PluralCategory::Other;
    if (language == u"es") {
        if (n == 1) return PluralCategory::One;
        return isMillions(n) ? PluralCategory::Many : PluralCategory::Other;
    }
    if (language == u"fr") {
        if (n <= 1) return PluralCategory::One;
        return isMillions(n) ? PluralCategory::Many : PluralCategory::Other;
    }
    if (language == u"cs" || language == u"sk") {
        if (n == 1) return PluralCategory::One;
        // The whole number is compared here, not its last digit: 22 is Other in Czech but Few in
        // Polish.
        return n >= 2 && n <= 4 ? PluralCategory::Few : PluralCategory::Other;
    }
    if (language == u"pl") {
        if (n == 1) return PluralCategory::One;
        return isSlavicFew(n) ? PluralCategory::Few : PluralCategory::Many;
    }
    if (language == u"ru" || language == u"uk") {
        // 21 gives One; 11 fails the second test and, not being few either, ends as Many.
        if (n % 10 == 1 && n % 100 != 11) return PluralCategory::One;
        return isSlavicFew(n) ? PluralCategory::Few : PluralCategory::Many;
    }
    return PluralCategory::Other;
}

QStringView choosePluralForm(QStringView language, qint64 count, const PluralForms& forms)
{
    // The enumerator's value is the array index, so the order of PluralCategory must match that of
    // byCategory.
    const auto form = [&forms](PluralCategory category) { return forms.byCategory[int(category)]; };
    PluralCategory category;
    // Without a zero form, 0 goes through the language rule, which in French gives One.
    if (count == 0 && !form(PluralCategory::Zero).isNull()) {
        category = PluralCategory::Zero;
    } else if (count == 1) {
        category = PluralCategory::One;
    } else {
        category = pluralCategory(language, count);
    }
    const QStringView chosen = form(category);
    // The result is a view into the text behind forms, which must outlive it.
    return chosen.isNull() ? form(PluralCategory::Other) : chosen;
}

const char* pluralCategoryName(PluralCategory category)
{
    switch (category) {
    case PluralCategory::Zero: return "zero";
    case PluralCategory::One: return "one";
    case PluralCategory::Few: return "few";
    case PluralCategory::Many: return "many";
    case PluralCategory::Other: return "other";
    }
    return "other";
}

namespace detail {

QStringView pluralForm(QStringView localeName, qint64 count, const PluralForms& forms)
{
    return choosePluralForm(localeName, count, forms);
}

}  // namespace detail

}  // namespace vrex::l10n
