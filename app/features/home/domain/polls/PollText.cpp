/*
 * Cleans free text in fixed steps: tags, control characters, outer white space, formula guard,
 * then length. The order matters, since each step works on what the one before it left.
 */
#include "features/home/domain/polls/PollText.h"

namespace vrex {

namespace {

bool pollTextControl(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r') return false;
    return u <= 0x1F || u == 0x7F;
}

// Copies everything outside tags and jumps past each closing ">": "a<b>c" gives "ac", while "1 <
// 2" stays whole.
QString pollTextWithoutTags(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i + 1);
            // A "<" that no ">" closes is no tag and stays.
            if (close >= 0) {
                i = close + 1;
                continue;
            }
        }
        out.append(text.at(i));
        ++i;
    }
    return out;
}

bool pollTextFormulaStart(const QString& text)
{
    if (text.isEmpty()) return false;
    const QChar first = text.front();
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('@');
}

// White space removed at the end only.
QString pollTextChopped(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    text.truncate(end);
    return text;
}

}  // namespace

QString sanitizePollText(const QString& text, qsizetype maxLength)
{
    QString cleaned = pollTextWithoutTags(text);
    cleaned.removeIf(pollTextControl);
    cleaned = cleaned.trimmed();
    // Checked after trimming, because leading spaces would hide the sign. The added space must
    // survive, so the later trim touches only the end.
    const bool guarded = pollTextFormulaStart(cleaned);
    if (guarded) cleaned.prepend(QLatin1Char(' '));
    // The guard space counts towards the limit: "=12" with a limit of 3 becomes " =1".
    if (maxLength > 0 && cleaned.size() > maxLength) {
        cleaned = pollTextChopped(cleaned.left(maxLength));
    }
    return cleaned;
}

}  // namespace vrex
