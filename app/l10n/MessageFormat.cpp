/*
 * Turns message arguments into text and puts them into patterns. TextOrNumber and the generated
 * int arguments share numberText(), so a number reads the same either way.
 */
#include "app/l10n/LanguageTable.h"
#include "app/l10n/TextOrNumber.h"

namespace vrex::l10n {

QString TextOrNumber::toString() const
{
    if (const auto* number = std::get_if<qint64>(&value_)) return detail::numberText(*number);
    return std::get<QString>(value_);
}

namespace detail {

QString numberText(qint64 number)
{
    // QString::number is locale-independent: no group separators, ASCII digits.
    return QString::number(number);
}

QString fill(QStringView pattern, std::initializer_list<QString> arguments)
{
    const auto* args = arguments.begin();
    const auto count = static_cast<qsizetype>(arguments.size());
    qsizetype length = pattern.size();
    for (const auto& argument : arguments) length += argument.size();

    QString out;
    out.reserve(length);
    qsizetype copied = 0;
    // A single pass over the pattern, so braces inside an argument are not expanded. For "{0}/{1}"
    // with "3" and "5", the match at 0 appends "3", sets copied to 3, and the "/" is copied by the
    // match at 4.
    for (qsizetype i = 0; i + 2 < pattern.size(); ++i) {
        if (pattern[i] != u'{' || pattern[i + 2] != u'}') continue;
        const char16_t digit = pattern[i + 1].unicode();
        // A placeholder without an argument stays in the text: "{1}" with one argument is kept.
        if (digit < u'0' || digit > u'9' || digit - u'0' >= count) continue;
        out.append(pattern.mid(copied, i - copied));
        out.append(args[digit - u'0']);
        copied = i + 3;
        i += 2;
    }
    out.append(pattern.mid(copied));
    return out;
}

}  // namespace detail

}  // namespace vrex::l10n
