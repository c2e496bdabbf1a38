#pragma once

// The climbing glossary: categories and terms read from the shipped JSON file, names and
// definitions in several languages, and the accent-insensitive, typo-tolerant search over all of
// them. Immutable once parsed; copies share nothing mutable.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vrex {

// Language code → text, in the file's order; values trimmed and never empty.
using GlossaryTextMap = std::vector<std::pair<QString, QString>>;

// The value for that language code, or nullptr.
const QString* glossaryTextIn(const GlossaryTextMap& map, QStringView language);

struct GlossaryCategory {
    QString id;
    int order = 999;
    GlossaryTextMap labels;

    // In that language, else English, else Slovak, else the id; a leading "B. " style letter is dropped.
    QString label(QStringView language) const;
};

class GlossaryTerm {
public:
    GlossaryTerm(QString id, QString category, GlossaryTextMap names, GlossaryTextMap definitions);

    const QString& id() const { return id_; }
    const QString& category() const { return category_; }
    const GlossaryTextMap& names() const { return names_; }
    const GlossaryTextMap& definitions() const { return definitions_; }

    // In that language, else English, else Slovak, else the id.
    QString term(QStringView language) const;
    // In that language, else Slovak, else the first one, else empty (English is no fallback here).
    QString definition(QStringView language) const;
    bool hasDefinitionIn(QStringView language) const;

    // The normalised forms, made once.
    const QString& searchName() const { return searchName_; }
    const QString& searchText() const { return searchText_; }
    const QStringList& nameTokens() const { return nameTokens_; }
    const QStringList& textTokens() const { return textTokens_; }

    // 0 (a name word starts with it) to 4 (a definition word is near it), none for no match; the
    // token normalised.
    std::optional<int> tierOf(const QString& token) const;
private:
    QString id_;
    QString category_;
    GlossaryTextMap names_;
    GlossaryTextMap definitions_;
    QString searchName_;
    QString searchText_;
    QStringList nameTokens_;
    QStringList textTokens_;
};

// The tier of a query token given its tests, the one rule for every caller: 0 when a name word
// starts with it, 1 when a name word holds it, 2 when a definition word holds it (a token holds
// no separator, so "the text contains it" is "one of its words does"), none when it is shorter
// than 4 characters, 3 when a name word is near it, 4 when a definition word is; the dearer tests
// asked only when the cheaper ones failed. Tests: nameStarts(), nameHolds(), textHolds(),
// nameNear(), textNear().
template <typename Tests>
std::optional<int> glossaryTierOf(qsizetype tokenLength, Tests& tests)
{
    if (tests.nameStarts()) return 0;
    if (tests.nameHolds()) return 1;
    if (tests.textHolds()) return 2;
    if (tokenLength < 4) return std::nullopt;
    if (tests.nameNear()) return 3;
    if (tests.textNear()) return 4;
    return std::nullopt;
}

// Whether the word w is within d edits of the query token q, whole or as the beginning of a longer w.
bool glossaryNear(QStringView q, QStringView w, int d);
// The edits a query token of that length may be away from a word: 1 up to 7 characters, 2 from 8.
int glossaryAllowedEdits(qsizetype length);

// The distinct words of a glossary's terms with the terms that use them, so a search tests each
// word once and reaches the terms from the words that match; and a cheap bound before the edit distance: the characters of each word as bits (by code unit modulo
// 64). A query character whose bit a word lacks costs at least one edit.
struct GlossaryWordIndex {
    QStringList words;
    std::vector<std::uint64_t> letters;
    // Per word: the positions of the terms that have it among their name words, their definition words.
    std::vector<std::vector<int>> nameTerms;
    std::vector<std::vector<int>> textTerms;
};

class Glossary {
public:
    Glossary() = default;
    Glossary(std::vector<GlossaryCategory> categories, std::vector<GlossaryTerm> terms);

    // Reads the file's text. Throws std::runtime_error when it is not JSON; a top level that is
    // not an object gives an empty glossary; malformed entries are skipped one by one.
    static Glossary parse(QStringView text);

    const std::vector<GlossaryCategory>& categories() const { return categories_; }
    const std::vector<GlossaryTerm>& terms() const { return terms_; }
    bool isEmpty() const { return categories_.empty() && terms_.empty(); }

    const GlossaryCategory* category(QStringView id) const;
    std::vector<const GlossaryTerm*> inCategory(QStringView id) const;
    // The terms matching every token of the query, best tier first, then in glossary order.
    std::vector<const GlossaryTerm*> search(const QString& query) const;

private:
    std::vector<GlossaryCategory> categories_;
    std::vector<GlossaryTerm> terms_;
    std::shared_ptr<const GlossaryWordIndex> words_;
};

}  // namespace vrex
