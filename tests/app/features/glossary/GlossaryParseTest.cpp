// Reading the glossary file: what is kept and skipped, the order of categories and of text
// entries, the language fallbacks of labels, names and definitions, and the provider over real
// files (a missing file, a broken one).
#include "features/glossary/data/GlossaryProvider.h"
#include "features/glossary/domain/Glossary.h"
#include "tests/app/features/glossary/GlossaryFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

QStringList idsOf(const std::vector<GlossaryCategory>& categories)
{
    QStringList ids;
    for (const GlossaryCategory& c : categories) ids << c.id;
    return ids;
}

// The terms of one category come as pointers, not copies; they are read without a null check.
QStringList idsOf(const std::vector<const GlossaryTerm*>& terms)
{
    QStringList ids;
    for (const GlossaryTerm* t : terms) ids << t->id();
    return ids;
}

TEST(GlossaryParse, keepsWellFormedEntriesAndSortsCategories)
{
    const Glossary g = Glossary::parse(glossaryFixtureJson());
    // 1.9 truncates to 1, a missing order is 999; the entry without a string id is gone.
    EXPECT_EQ(idsOf(g.categories()), (QStringList{"holds", "moves", "grades"}));
    EXPECT_EQ(g.categories()[0].order, 1);
    EXPECT_EQ(g.categories()[2].order, 999);
    QStringList terms;
    for (const GlossaryTerm& t : g.terms()) terms << t.id();
    // Unknown, missing or non-string categories and ids are skipped; file order is kept.
    EXPECT_EQ(terms, (QStringList{"crimp", "sloper", "heelhook", "dyno", "campus", "bare"}));
    EXPECT_EQ(idsOf(g.inCategory(u"moves")), (QStringList{"heelhook", "dyno", "campus"}));
    // The orphan term names this category, but no category entry has that id, so the term was
    // dropped instead of being filed under it.
    EXPECT_TRUE(g.inCategory(u"unknown").empty());
    EXPECT_EQ(g.category(u"grades")->id, "grades");
    EXPECT_EQ(g.category(u"nope"), nullptr);
}

TEST(GlossaryParse, textMapsAreTrimmedAndKeepTheFilesOrder)
{
    const Glossary g = Glossary::parse(glossaryFixtureJson());
    // Index 4 counts kept terms only: orphan, the numbered one and nocat stand before campus in
    // the file but are gone.
    const GlossaryTerm& campus = g.terms()[4];
    // Blank and non-string values go; the rest is trimmed; a definition that is no map is empty.
    ASSERT_EQ(campus.names().size(), 1u);
    EXPECT_EQ(campus.names()[0], std::make_pair(QString("en"), QString("Campusing")));
    EXPECT_TRUE(campus.definitions().empty());
    const GlossaryTerm& dyno = g.terms()[3];
    EXPECT_EQ(dyno.names()[0].first, "en");
    // French comes first because the file has it first. The order matters: when neither the asked
    // language nor Slovak is there, the first definition is the one shown.
    EXPECT_EQ(dyno.definitions()[0].first, "fr");
    // All names in file order, joined by a blank, in lower case and without accents, so "Dynamický
    // skok" can be found by typing plain letters.
    EXPECT_EQ(dyno.searchName(), "dyno dynamicky skok");
}

struct TopLevelCase {
    const char* name;
    const char* json;
    std::size_t categories;
    std::size_t terms;
};

// gtest finds PrintTo through the namespace of its argument, so it has to stay beside the struct.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const TopLevelCase& c, std::ostream* out)
{
    *out << c.name;
}

class GlossaryTopLevel : public ::testing::TestWithParam<TopLevelCase> {};

// Valid JSON of the wrong shape never throws; whatever doesn't fit is left out.
TEST_P(GlossaryTopLevel, readsWhatItCan)
{
    const Glossary g = Glossary::parse(QString::fromUtf8(GetParam().json));
    EXPECT_EQ(g.categories().size(), GetParam().categories);
    EXPECT_EQ(g.terms().size(), GetParam().terms);
}

// In stringOrder the order is text instead of a number, which does not cost the category its
// place, while the bare 4 among the terms is skipped. In wrongKinds an object stands where a list
// is needed, so nothing is read.
INSTANTIATE_TEST_SUITE_P(Cases, GlossaryTopLevel,
                         ::testing::Values(TopLevelCase{"array", "[1, 2]", 0, 0}, TopLevelCase{"string", "\"text\"", 0, 0},
                                           TopLevelCase{"null", "null", 0, 0}, TopLevelCase{"emptyObject", "{}", 0, 0},
                                           TopLevelCase{"wrongKinds", R"({"categories": {"id": "a"}, "terms": 3})", 0, 0},
                                           TopLevelCase{"stringOrder", R"({"categories": [{"id": "a", "order": "1"}],
                                                            "terms": [{"id": "t", "category": "a"}, 4]})", 1, 1},
                                           TopLevelCase{"byteOrderMark", "\xEF\xBB\xBF{\"categories\": [{\"id\": \"a\"}]}", 1, 0}));

TEST(GlossaryParse, invalidJsonThrows)
{
    // Broken syntax is refused as a whole, even where a complete value comes first, as in "{} x".
    // Trailing commas and single quotes are not tolerated.
    for (const char* text : {"", "{", "{\"categories\": [}", "{} x", "{'a': 1}", "[1,]", "{\"a\": tru}"}) {
        EXPECT_THROW(Glossary::parse(QString::fromUtf8(text)), std::runtime_error) << text;
    }
}

TEST(GlossaryParse, escapesAreDecoded)
{
    // In a raw string the backslashes reach the parser untouched, so it is the parser that decodes
    // them. The last two escapes are a surrogate pair and must join into a single character.
    const Glossary g = Glossary::parse(QStringLiteral(
        R"({"categories": [{"id": "a", "label": {"en": "Tab\tand \"quote\" \u010c \ud83e\uddd7"}}]})"));
    ASSERT_EQ(g.categories().size(), 1u);
    EXPECT_EQ(g.categories()[0].label(u"en"), QStringLiteral("Tab\tand \"quote\" Č 🧗"));
}

struct LabelCase {
    const char* category;
    const char* language;
    const char* label;
};

void PrintTo(const LabelCase& c, std::ostream* out)
{
    *out << c.category << " in " << c.language;
}

class GlossaryLabel : public ::testing::TestWithParam<LabelCase> {};

// The text is chosen first and loses its leading letter afterwards. For moves in Russian there is
// no Russian label, so the English "B. Moves" is taken and becomes "Moves". Grades has only a
// Slovak label, which then serves any language.
TEST_P(GlossaryLabel, fallsBackAndLosesItsLetter)
{
    const Glossary g = Glossary::parse(glossaryFixtureJson());
    // The result of category() is used without a null check, so a case may only name a category
    // that the fixture keeps.
    EXPECT_EQ(g.category(QString::fromUtf8(GetParam().category))->label(QString::fromUtf8(GetParam().language)),
              QString::fromUtf8(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Cases, GlossaryLabel,
                         ::testing::Values(LabelCase{"moves", "cs", "Pohyby"}, LabelCase{"moves", "ru", "Moves"},
                                           LabelCase{"holds", "sk", "Chyty"}, LabelCase{"grades", "fr", "Klasifikácia"},
                                           LabelCase{"grades", "en", "Klasifikácia"}));

TEST(GlossaryParse, labelLetterNeedsCapitalStopAndBlank)
{
    // The first two labels each miss one condition and stay whole: a small letter, then no blank
    // after the stop. The third loses all its blanks along with the letter. A category without
    // labels shows its id.
    const Glossary g = Glossary::parse(QStringLiteral(
        R"({"categories": [{"id": "a", "label": {"en": "a. Small"}}, {"id": "b", "label": {"en": "B.Tight"}},
                           {"id": "c", "label": {"en": "C.   Spaces"}}, {"id": "none"}]})"));
    EXPECT_EQ(g.category(u"a")->label(u"en"), "a. Small");
    EXPECT_EQ(g.category(u"b")->label(u"en"), "B.Tight");
    EXPECT_EQ(g.category(u"c")->label(u"en"), "Spaces");
    EXPECT_EQ(g.category(u"none")->label(u"en"), "none");
}

// hasDefinition tells whether the map holds the asked language itself, not whether a text is
// shown: crimp in Russian shows the Slovak definition and still has false here.
struct TermTextCase {
    const char* term;
    const char* language;
    const char* name;
    const char* definition;
    bool hasDefinition;
};

void PrintTo(const TermTextCase& c, std::ostream* out)
{
    *out << c.term << " in " << c.language;
}

class GlossaryTermTexts : public ::testing::TestWithParam<TermTextCase> {};

// A name falls back to English and, with no names at all, to the id. A definition falls back to
// Slovak, then to the first one in the file, then to empty text. Dyno in Spanish therefore gets
// the Slovak definition although the French one stands first.
TEST_P(GlossaryTermTexts, fallBackInTheirOwnWays)
{
    const Glossary g = Glossary::parse(glossaryFixtureJson());
    const auto& c = GetParam();
    const auto it = std::find_if(g.terms().begin(), g.terms().end(),
                                 [&](const GlossaryTerm& t) { return t.id() == QString::fromUtf8(c.term); });
    // Ends the test on an unknown id, before the end iterator could be dereferenced below.
    ASSERT_NE(it, g.terms().end());
    const QString language = QString::fromUtf8(c.language);
    EXPECT_EQ(it->term(language), QString::fromUtf8(c.name));
    EXPECT_EQ(it->definition(language), QString::fromUtf8(c.definition));
    EXPECT_EQ(it->hasDefinitionIn(language), c.hasDefinition);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlossaryTermTexts,
    ::testing::Values(
        TermTextCase{"crimp", "ru", "Зацеп", "Úzka hrana, ktorú držíš končekmi prstov.", false},
        TermTextCase{"crimp", "en", "Crimp", "A narrow edge held with the fingertips.", true},
        // Only Slovak: the Slovak one everywhere; English never stands in for a definition.
        TermTextCase{"sloper", "uk", "Sloper", "Zaoblený chyt bez hrany, drží sa trením.", false},
        TermTextCase{"sloper", "sk", "Oblina", "Zaoblený chyt bez hrany, drží sa trením.", true},
        // Only English: the first definition of the map.
        TermTextCase{"heelhook", "cs", "Heel hook", "Placing the heel on a hold and pulling with the leg.", false},
        TermTextCase{"dyno", "es", "Dyno", "Skok na vzdialený chyt.", false},
        TermTextCase{"dyno", "fr", "Dyno", "Un saut vers une prise éloignée.", true},
        TermTextCase{"bare", "en", "bare", "", false}));

// The file is closed, and its bytes written out, when the QFile goes out of scope on return, so
// the caller can read the path straight away.
QString writeGlossaryFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("glossary.json"));
    QFile file(path);
    // EXPECT, because gtest's ASSERT macros return without a value and so can't be used in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(GlossaryLoad, readsARealFileOnAWorker)
{
    vrex::testing::TemporaryDir dir;
    const QString path = writeGlossaryFile(dir, glossaryFixtureJson().toUtf8());
    // loadGlossary gives a task; awaitTask waits for it and hands over the glossary. The counts
    // equal those of parsing the fixture directly.
    const Glossary g = awaitTask(loadGlossary(path));
    EXPECT_EQ(g.categories().size(), 3u);
    EXPECT_EQ(g.terms().size(), 6u);
}

TEST(GlossaryLoad, aMissingFileIsAnEmptyGlossaryAndABrokenOneFails)
{
    vrex::testing::TemporaryDir dir;
    // An absent file counts as having no entries, not as an error.
    EXPECT_TRUE(awaitTask(loadGlossary(dir.filePath(QStringLiteral("none.json")))).isEmpty());
    const QString broken = writeGlossaryFile(dir, "{\"categories\": [");
    // The parser's exception is thrown while the file is loaded and comes out of awaitTask here,
    // so a broken file can't pass for an empty glossary.
    EXPECT_THROW(awaitTask(loadGlossary(broken)), std::runtime_error);
}

}  // namespace
}  // namespace vrex::testing
