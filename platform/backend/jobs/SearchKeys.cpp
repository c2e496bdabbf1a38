/*
 * Turns a display name into prefix keys for search. The name is first folded to lower-case letters
 * without accents, then split at everything that is not a letter or number, and the prefixes of
 * the resulting words are collected in order without repeats. Typed search text has to go through
 * the same folding to match these keys. Both functions walk code points rather than UTF-16 units,
 * so a prefix never cuts a surrogate pair in half.
 */
#include "platform/backend/jobs/SearchKeys.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace vrex::backend::jobs {

namespace {

// Each accented letter, in either case, and the lower-case letter it stands for.
const QHash<char32_t, char16_t>& searchKeyAccents()
{
    static const QHash<char32_t, char16_t> table = [] {
        // Both cases are listed because the lookup runs before any lower-casing. Ligatures fold to
        // one letter: "Æ" gives "a", not "ae".
        const std::pair<char16_t, const char16_t*> groups[] = {
            {u'a', u"áàâäãåāăąæÁÀÂÄÃÅĀĂĄÆ"}, {u'c', u"çćčĉċÇĆČĈĊ"},       {u'd', u"ďđĎĐ"},
            {u'e', u"éèêëēěęėÉÈÊËĒĚĘĖ"},     {u'i', u"íìîïīįıÍÌÎÏĪĮİ"},   {u'l', u"ĺľłļĹĽŁĻ"},
            {u'n', u"ñńňņÑŃŇŅ"},             {u'o', u"óòôöõőøōÓÒÔÖÕŐØŌ"}, {u'r', u"ŕřŗŔŘŖ"},
            {u's', u"śšşșŚŠŞȘ"},             {u't', u"ťţțŤŢȚ"},           {u'u', u"úùûüūůűųÚÙÛÜŪŮŰŲ"},
            {u'y', u"ýÿÝŸ"},                 {u'z', u"źžżŹŽŻ"},
        };
        QHash<char32_t, char16_t> bases;
        for (const auto& [base, letters] : groups) {
            for (const char16_t* letter = letters; *letter != 0; ++letter) bases.insert(*letter, base);
        }
        return bases;
    }();
    return table;
}

}  // namespace

QString normalizedForSearch(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4()) {
        if (const auto base = searchKeyAccents().constFind(codePoint); base != searchKeyAccents().cend()) {
            out += QChar(*base);
        } else if (codePoint == U'ß') {
            // The one letter that grows: "Groß" becomes "gross".
            out += QStringLiteral("ss");
        } else {
            const char32_t lower = QChar::toLower(codePoint);
            out += QString::fromUcs4(&lower, 1);
        }
    }
    return out;
}

QStringList searchKeysOf(const QString& displayName)
{
    QStringList keys;
    QSet<QString> seen;
    QList<char32_t> word;
    const auto addPrefixes = [&] {
        for (qsizetype length = kSearchKeyMinLength; length <= std::min(word.size(), kSearchKeyMaxLength); ++length) {
            // The cap spans the whole name, so earlier words take the places first and later ones
            // may get none.
            if (keys.size() >= kMaxSearchKeys) break;
            const QString key = QString::fromUcs4(word.constData(), length);
            if (!seen.contains(key)) {
                seen.insert(key);
                keys.append(key);
            }
        }
        word.clear();
    };
    for (const char32_t codePoint : normalizedForSearch(displayName).toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint)) {
            word.append(codePoint);
        } else {
            addPrefixes();
        }
    }
    // The last word has no separator after it to trigger this in the loop.
    addPrefixes();
    return keys;
}

}  // namespace vrex::backend::jobs
