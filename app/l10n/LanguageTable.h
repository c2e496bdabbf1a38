// The constant data of one language, as the generated language sources define it. Only the
// generated sources and the catalogue's own code include this header.
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace vrex::l10n {

// The forms of one plural message in one language, indexed by PluralCategory (zero, one, few,
// many, other). A form the language does not supply is a null view.
struct PluralForms {
    QStringView byCategory[5];
};

struct LanguageTable {
    QStringView localeName;
    const QStringView* texts;    // plain messages and messages with arguments, in catalogue order
    const PluralForms* plurals;  // plural messages, in catalogue order
};

namespace detail {

// A QString over constant data: no copy, no allocation.
inline QString constantText(QStringView text)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.utf16()), text.size());
}

// The pattern with {0}, {1}, {2} replaced by the argument texts, in one pass.
QString fill(QStringView pattern, std::initializer_list<QString> arguments);

// An int argument's text: plain decimal digits, no grouping, a leading "-" when negative.
QString numberText(qint64 number);

// The form of a plural message for the count, by the rule of the language (see PluralRules.h).
QStringView pluralForm(QStringView localeName, qint64 count, const PluralForms& forms);

}  // namespace detail

}  // namespace vrex::l10n
