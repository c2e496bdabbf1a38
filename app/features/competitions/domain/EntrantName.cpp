#include "features/competitions/domain/EntrantName.h"

#include <QStringList>

namespace vrex {

namespace {

// White space as ECMAScript's "\s" counts it: the ASCII controls, space, no-break space, the byte
// order mark, every space separator and the line and paragraph separators.
bool isEntrantSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == u' ' || u == 0x00A0
        || u == 0xFEFF || u == 0x2028 || u == 0x2029) {
        return true;
    }
    return c.category() == QChar::Separator_Space;
}

QString collapseEntrantSpaces(const QString& typed)
{
    QString out;
    out.reserve(typed.size());
    bool inSpace = false;
    for (const QChar c : typed) {
        if (isEntrantSpace(c)) {
            inSpace = true;
            continue;
        }
        if (inSpace && !out.isEmpty()) out.append(u' ');
        inSpace = false;
        out.append(c);
    }
    return out;
}

const QRegularExpression& entrantWord()
{
    static const QRegularExpression word(QStringLiteral(u"^\\p{L}[\\p{L}\\p{M}'\u2019.\\-]*$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return word;
}

const QRegularExpression& entrantTwoLetters()
{
    static const QRegularExpression twoLetters(
        QStringLiteral(u"\\p{L}.*\\p{L}"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::DotMatchesEverythingOption);
    return twoLetters;
}

}  // namespace

std::optional<QString> cleanEntrantName(const QString& typed)
{
    // Collapsing drops the runs at the ends too; trimming then takes the few characters that count
    // as white space only at an end (a next-line control).
    const QString cleaned = collapseEntrantSpaces(typed).trimmed();
    if (cleaned.isEmpty() || cleaned.size() > kEntrantNameMaxLength) return std::nullopt;
    const QStringList words = cleaned.split(u' ');
    if (words.size() < 2) return std::nullopt;
    for (const QString& word : words) {
        if (!entrantWord().match(word).hasMatch()) return std::nullopt;
    }
    if (!entrantTwoLetters().match(words.first()).hasMatch()) return std::nullopt;
    if (!entrantTwoLetters().match(words.last()).hasMatch()) return std::nullopt;
    return cleaned;
}

const QRegularExpression& entrantNameAllowed()
{
    static const QRegularExpression allowed(QStringLiteral(u"[\\p{L}\\p{M}'\u2019.\\- ]"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return allowed;
}

}  // namespace vrex
