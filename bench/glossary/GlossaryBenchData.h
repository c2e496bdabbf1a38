#pragma once

// A synthetic glossary in the shipped file's shape: terms with a two-word name and a definition of
// 25 words in each of the eight languages. Each language has a vocabulary of 3,000 words made of
// syllables (some with accents), drawn with a skew towards its first words, so that words repeat
// across terms as in real text.
#include "features/glossary/domain/Glossary.h"
#include "features/glossary/domain/GlossaryLanguages.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace vrex::bench {

class GlossaryBenchWords {
public:
    explicit GlossaryBenchWords(std::uint32_t seed) : state_(seed)
    {
        for (int language = 0; language < 8; ++language) {
            QStringList words;
            for (int i = 0; i < kVocabulary; ++i) words << madeWord();
            vocabularies_.push_back(words);
        }
    }

    // A word of the language's vocabulary, common words more often.
    QString word(int language)
    {
        const auto a = static_cast<qsizetype>(next() % kVocabulary);
        const auto b = static_cast<qsizetype>(next() % kVocabulary);
        return vocabularies_[static_cast<std::size_t>(language)][a * b / kVocabulary];
    }

    QString words(int language, int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i) out << word(language);
        return out.join(QLatin1Char(' ')) + QLatin1Char('.');
    }

private:
    static constexpr int kVocabulary = 3000;

    QString madeWord()
    {
        static const QStringList syllables{"ka", "lo", "pre", "vis", "ští", "pá", "ro", "ne", "mu", "trá", "bel",
                                           "zo", "ha", "kin", "dý", "se", "ri", "lak", "po", "čo", "ma", "te",
                                           "gru", "fle", "son", "ná", "vi", "dre", "ku", "lá", "spo", "ter"};
        QString out;
        const int count = 2 + static_cast<int>(next() % 3);
        for (int i = 0; i < count; ++i) out += syllables[static_cast<qsizetype>(next() % syllables.size())];
        return out;
    }

    std::uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

    std::uint32_t state_;
    std::vector<QStringList> vocabularies_;
};

inline Glossary glossaryBenchGlossary(int termCount)
{
    GlossaryBenchWords words(7);
    std::vector<GlossaryCategory> categories;
    for (int c = 0; c < 16; ++c) {
        GlossaryTextMap labels;
        for (int l = 0; l < 8; ++l) labels.emplace_back(glossaryLanguages()[l], words.word(l));
        categories.push_back({.id = QStringLiteral("category%1").arg(c), .order = c, .labels = std::move(labels)});
    }
    std::vector<GlossaryTerm> terms;
    terms.reserve(static_cast<std::size_t>(termCount));
    for (int t = 0; t < termCount; ++t) {
        GlossaryTextMap names;
        GlossaryTextMap definitions;
        for (int l = 0; l < 8; ++l) {
            names.emplace_back(glossaryLanguages()[l], words.word(l) + QLatin1Char(' ') + words.word(l));
            definitions.emplace_back(glossaryLanguages()[l], words.words(l, 25));
        }
        terms.emplace_back(QStringLiteral("term%1").arg(t), categories[static_cast<std::size_t>(t % 16)].id,
                           std::move(names), std::move(definitions));
    }
    return Glossary(std::move(categories), std::move(terms));
}

}  // namespace vrex::bench
