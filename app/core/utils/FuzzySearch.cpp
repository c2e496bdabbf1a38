/*
 * Scores how well a typed query matches an item's texts while tolerating case, accents and small
 * typing errors. Query and fields both pass through normalizeForSearch and are cut into tokens by
 * forEachToken, so the scoring compares folded text with folded text. Each query token takes its
 * best tokenScore over the field tokens, and combine() averages these or falls back on a phrase
 * match in the run-together text. tokenScore tries equality, prefix and substring first, then edit
 * distance, then a comparison of the letters regardless of order.
 */
#include "core/utils/FuzzySearch.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vrex {

namespace {

// For each BMP code unit, the base letter it becomes, or 0: the accented letters in both cases.
const std::vector<char16_t>& accentBases()
{
    // Built once on the first call and indexed directly by code unit. "ß" has no row because it
    // becomes two letters, which normalizeForSearch handles itself.
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> bases(0x10000, 0);
        const std::pair<char16_t, const char16_t*> rows[] = {
            {u'a', u"áàâäãåāăąæÁÀÂÄÃÅĀĂĄÆ"}, {u'c', u"çćčĉċÇĆČĈĊ"},       {u'd', u"ďđĎĐ"},
            {u'e', u"éèêëēěęėÉÈÊËĒĚĘĖ"},     {u'i', u"íìîïīįıÍÌÎÏĪĮİ"},  {u'l', u"ĺľłļĹĽŁĻ"},
            {u'n', u"ñńňņÑŃŇŅ"},             {u'o', u"óòôöõőøōÓÒÔÖÕŐØŌ"}, {u'r', u"ŕřŗŔŘŖ"},
            {u's', u"śšşșŚŠŞȘ"},             {u't', u"ťţțŤŢȚ"},          {u'u', u"úùûüūůűųÚÙÛÜŪŮŰŲ"},
            {u'y', u"ýÿÝŸ"},                 {u'z', u"źžżŹŽŻ"},
        };
        for (const auto& [base, letters] : rows) {
            for (const char16_t* p = letters; *p; ++p) bases[*p] = base;
        }
        return bases;
    }();
    return table;
}

// The code point at i (a valid surrogate pair counts as one) and its length in code units.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    }
    return {c.unicode(), 1};
}

bool isLetterOrDigit(char32_t cp)
{
    if (cp < 0x80) return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z') || (cp >= U'0' && cp <= U'9');
    return QChar::isLetterOrNumber(cp);
}

void appendCodePoint(QString& out, char32_t cp)
{
    if (QChar::requiresSurrogates(cp)) {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
    } else {
        out += QChar(static_cast<char16_t>(cp));
    }
}

// Calls f(view) for every token: the runs of letters and digits.
template <typename F>
void forEachToken(QStringView text, F f)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size();) {
        const auto [cp, length] = codePointAt(text, i);
        if (isLetterOrDigit(cp)) {
            if (start < 0) start = i;
        } else if (start >= 0) {
            f(text.mid(start, i - start));
            start = -1;
        }
        i += length;
    }
    // A token that reaches the end of the text has no separator after it to close it, so it is
    // reported here.
    if (start >= 0) f(text.mid(start));
}

// Removes everything that is not a letter or a digit.
QString compactOf(QStringView text)
{
    QString out;
    out.reserve(text.size());
    forEachToken(text, [&](QStringView token) { out += token; });
    return out;
}

// The edits tolerated grow with the query token: "noh" (3) allows 1, "praca" (5) allows 2, and one
// or two units allow none.
int allowedEdits(qsizetype queryLength)
{
    if (queryLength <= 2) return 0;
    if (queryLength <= 4) return 1;
    if (queryLength <= 8) return 2;
    return 3;
}

// The code units of a text, sorted (on the stack for the usual short tokens).
struct SortedUnits {
    std::array<char16_t, 64> small{};
    std::vector<char16_t> large;
    const char16_t* begin = nullptr;
    const char16_t* end = nullptr;

    // begin and end point into this object's own storage, so it must be used in place: the
    // pointers of a copy would still lead into the original.
    explicit SortedUnits(QStringView text)
    {
        char16_t* data = small.data();
        if (text.size() > qsizetype(small.size())) {
            large.resize(static_cast<std::size_t>(text.size()));
            data = large.data();
        }
        for (qsizetype i = 0; i < text.size(); ++i) data[i] = text[i].unicode();
        std::sort(data, data + text.size());
        begin = data;
        end = data + text.size();
    }
};

// Characters of t matched one-to-one with characters of q, over the longer length.
double letterOverlap(const SortedUnits& q, const SortedUnits& t)
{
    // Both inputs are sorted, so one merge pass counts the shared units, repeats included: "aacpr"
    // and "acepr" share 4 of 5, giving 0.8.
    const auto lq = q.end - q.begin;
    const auto lt = t.end - t.begin;
    if (lq == 0 || lt == 0) return 0;
    int matched = 0;
    const char16_t* a = q.begin;
    const char16_t* b = t.begin;
    while (a != q.end && b != t.end) {
        if (*a == *b) {
            ++matched;
            ++a;
            ++b;
        } else if (*a < *b) {
            ++a;
        } else {
            ++b;
        }
    }
    return static_cast<double>(matched) / static_cast<double>(std::max(lq, lt));
}

}  // namespace

QString normalizeForSearch(const QString& text)
{
    const std::vector<char16_t>& bases = accentBases();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const auto [cp, length] = codePointAt(text, i);
        i += length;
        if (cp < 0x80) {
            out += QChar(static_cast<char16_t>(cp >= U'A' && cp <= U'Z' ? cp + 32 : cp));
        } else if (cp < 0x10000 && bases[cp] != 0) {
            out += QChar(bases[cp]);
        } else if (cp == U'ß') {
            out += QStringLiteral("ss");
        } else {
            appendCodePoint(out, QChar::toLower(cp));
        }
    }
    return out;
}

int editDistance(QStringView a, QStringView b)
{
    if (a == b) return 0;
    if (a.isEmpty()) return static_cast<int>(b.size());
    if (b.isEmpty()) return static_cast<int>(a.size());
    const auto n = static_cast<std::size_t>(a.size());
    const auto m = static_cast<std::size_t>(b.size());
    // Three rows suffice (a swap looks two rows back); kept per thread so a search allocates once.
    thread_local std::vector<int> rows;
    // Values left from an earlier call are not read: row 0 is filled below, and before is read
    // only from i = 2 on, when it holds row 0.
    rows.resize(3 * (m + 1));
    int* before = rows.data();
    int* previous = before + (m + 1);
    int* current = previous + (m + 1);
    for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = static_cast<int>(i);
        const QChar ai = a[qsizetype(i - 1)];
        for (std::size_t j = 1; j <= m; ++j) {
            const QChar bj = b[qsizetype(j - 1)];
            const int cost = ai == bj ? 0 : 1;
            int d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // For "ab" and "ba" at i = j = 2 this takes before[0] + 1 = 1, where two substitutions
            // would cost 2.
            if (i > 1 && j > 1 && ai == b[qsizetype(j - 2)] && a[qsizetype(i - 2)] == bj) d = std::min(d, before[j - 2] + 1);
            current[j] = d;
        }
        // Rotates the rows: the finished one becomes previous, the old previous becomes before,
        // and the oldest is overwritten next. After the last round previous is therefore row n,
        // which the return reads.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

QStringList searchTokens(const QString& text)
{
    QStringList tokens;
    forEachToken(text, [&](QStringView token) { tokens << token.toString(); });
    return tokens;
}

// compact_ and tokens_ are computed from normalized_, so it must stay declared before them in the
// class.
FuzzyQuery::FuzzyQuery(const QString& query)
    : normalized_(normalizeForSearch(query)), compact_(compactOf(normalized_)), tokens_(searchTokens(normalized_))
{
}

double FuzzyQuery::tokenScore(QStringView q, QStringView t)
{
    if (q == t) return 1.0;
    if (t.startsWith(q)) return 0.95;
    // A single letter matches as a whole token or a prefix, but not in the middle of a word.
    if (q.size() >= 2 && t.contains(q)) return 0.85;

    const int allowed = allowedEdits(q.size());
    double score = 0;
    if (allowed > 0) {
        const int d = editDistance(q, t);
        // Equal tokens have returned above, so d is at least 1 and the score is 0.65, 0.55 or
        // 0.45. More than one edit also needs the same first letter. allowed > 0 means q has at
        // least 3 units, so q[0] exists.
        if (d <= allowed && (d == 1 || q[0] == t[0])) score = 0.75 - 0.1 * d;
        // Finds a mistyped beginning of a longer word: "prca" is too far from "pracovna", but one
        // swap from its prefix "prac", giving 0.6. Lengths one shorter and one longer cover a
        // letter too many or missing in the query.
        if (t.size() > q.size()) {
            for (const qsizetype length : {q.size() - 1, q.size(), q.size() + 1}) {
                if (length < 1 || length > t.size()) continue;
                const QStringView prefix = t.first(length);
                const int dp = editDistance(q, prefix);
                if (dp <= allowed && (dp == 1 || q[0] == prefix[0])) score = std::max(score, 0.7 - 0.1 * dp);
            }
        }
    }
    // Catches scrambled letters beyond the edit limit: "listen" and "silent" sort to the same
    // units and score 0.6.
    if (q.size() >= 4 && std::abs(q.size() - t.size()) <= 1) {
        const SortedUnits sq(q);
        const SortedUnits st(t);
        if (std::equal(sq.begin, sq.end, st.begin, st.end)) {
            score = std::max(score, 0.6);
        } else if (letterOverlap(sq, st) >= 0.85) {
            // With one odd letter the longer token needs at least 7 units: 6/7 is 0.857, but 5/6
            // is only 0.833.
            score = std::max(score, 0.5);
        }
    }
    return score;
}

FuzzyFields::FuzzyFields(const QStringList& fields)
{
    compacts_.reserve(fields.size());
    for (const QString& field : fields) {
        const QString normalized = normalizeForSearch(field);
        // The views point into normalized, which ends with this iteration, so each token is
        // copied.
        forEachToken(normalized, [&](QStringView token) { tokens_.push_back(token.toString()); });
        compacts_.push_back(compactOf(normalized));
    }
}

double FuzzyQuery::score(const QStringList& fields) const
{
    if (isEmpty()) return 1.0;
    return score(FuzzyFields(fields));
}

double FuzzyQuery::score(const FuzzyFields& fields) const
{
    const QStringList& fieldTokens = fields.tokens();
    // For "praca noh" against the field "Práca nohy" the tokens give 1.0 and 0.95, so the result
    // is 0.975, above the 0.8 of the phrase match.
    return combine(fields.compacts(), !fieldTokens.isEmpty(), [&](qsizetype i) {
        const QString& q = tokens_[i];
        double best = 0;
        for (const QString& t : fieldTokens) {
            best = std::max(best, tokenScore(q, t));
            if (best >= 1.0) break;
        }
        return best;
    });
}

}  // namespace vrex
