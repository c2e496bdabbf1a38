/*
 * Checks the glossary's JSON file as data, without any of the app's own reading code. Both tests
 * load it afresh through readGlossary, then walk one array each: categories against the fixed id
 * list, terms against that list and against each other. The two expect helpers share the language
 * list and take a text saying where they are, so a failure names the faulty entry. Broken
 * structure stops a test, while faults in the content are mostly gathered so that one run shows
 * many of them.
 */
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Raised as the glossary grows; the app promises its climbers at least this many terms.
constexpr int kMinimumTerms = 150;

// Built once on first use and returned by reference. A language added here becomes required at
// once for every category label and term name.
const QStringList& appLanguages()
{
    static const QStringList languages{"sk", "en", "cs", "uk", "pl", "ru", "fr", "es"};
    return languages;
}

// The ids the glossary page has icons for; the grade table links to "grades".
const QStringList& categoryIds()
{
    static const QStringList ids{"styles", "moves", "holds", "training", "slang", "terrain", "gear", "grades",
                                 "rope", "hardware", "protection", "personal", "multipitch", "knots", "ice",
                                 "ferrata"};
    return ids;
}

// ASSERT macros return without a value, so they cannot be used in this function. It records the
// failure and returns an empty object instead, and the caller's check for its array then ends the
// test.
QJsonObject readGlossary()
{
    QFile file(QStringLiteral(VREX_TEST_GLOSSARY_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << VREX_TEST_GLOSSARY_FILE;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "not valid JSON at offset " << error.offset << ": " << error.errorString().toStdString();
        return {};
    }
    if (!document.isObject()) {
        ADD_FAILURE() << "the top level is not an object";
        return {};
    }
    return document.object();
}

// Every key of a text map is an app language (a mistyped code would never be shown) and every value
// a non-empty string with no blanks at either end (the reader would trim them and drop what is left
// empty, hiding the fault).
void expectCleanTexts(const QJsonObject& map, const std::string& where)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        EXPECT_TRUE(appLanguages().contains(it.key())) << where << " has unknown language " << it.key().toStdString();
        // Leaves only this helper, skipping the map's remaining entries; the calling test carries
        // on.
        ASSERT_TRUE(it.value().isString()) << where << " [" << it.key().toStdString() << "] is not a string";
        const QString text = it.value().toString();
        EXPECT_FALSE(text.trimmed().isEmpty()) << where << " [" << it.key().toStdString() << "] is empty";
        EXPECT_EQ(text, text.trimmed()) << where << " [" << it.key().toStdString() << "] has blanks at an end";
    }
}

void expectAllLanguages(const QJsonObject& map, const std::string& where)
{
    // Tests presence only. A missing key gives an undefined value, which is no string; empty or
    // padded texts are left to expectCleanTexts.
    for (const QString& language : appLanguages())
        EXPECT_TRUE(map.value(language).isString()) << where << " lacks " << language.toStdString();
}

TEST(GlossaryAsset, holdsTheSixteenCategoriesEachLabelledInEveryAppLanguage)
{
    const QJsonObject glossary = readGlossary();
    ASSERT_TRUE(glossary.value("categories").isArray());
    const QJsonArray categories = glossary.value("categories").toArray();

    QStringList ids;
    QSet<int> orders;
    for (const QJsonValue& value : categories) {
        ASSERT_TRUE(value.isObject());
        const QJsonObject category = value.toObject();
        ASSERT_TRUE(category.value("id").isString());
        const QString id = category.value("id").toString();
        const std::string where = "category " + id.toStdString();
        ids << id;
        ASSERT_TRUE(category.value("order").isDouble()) << where;
        // The set folds equal numbers together, so sixteen categories with one repeated order
        // leave 15 entries and fail the size check below. toInt gives 0 for a number that is not
        // whole, so two such orders clash as well.
        orders.insert(category.value("order").toInt());
        ASSERT_TRUE(category.value("label").isObject()) << where;
        const QJsonObject label = category.value("label").toObject();
        expectAllLanguages(label, where);
        expectCleanTexts(label, where);
    }
    QStringList expected = categoryIds();
    expected.sort();
    QStringList found = ids;
    found.sort();
    // Sorting makes the order in the file irrelevant, yet keeps duplicates: an id listed twice,
    // missing or unknown makes the lists differ.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(ids.size(), categories.size());
    EXPECT_EQ(orders.size(), categories.size()) << "two categories share an order";
}

TEST(GlossaryAsset, namesEveryTermInEveryAppLanguageAndExplainsItInSlovakAndEnglish)
{
    const QJsonObject glossary = readGlossary();
    ASSERT_TRUE(glossary.value("terms").isArray());
    const QJsonArray terms = glossary.value("terms").toArray();
    EXPECT_GE(terms.size(), kMinimumTerms);

    // Both calls return the same static list, so the two iterators belong together.
    const QSet<QString> known(categoryIds().begin(), categoryIds().end());
    QSet<QString> termIds;
    QHash<QString, int> perCategory;
    // category + language + folded name -> the id of the term that first used it
    QHash<QString, QString> names;
    for (const QJsonValue& value : terms) {
        ASSERT_TRUE(value.isObject());
        const QJsonObject term = value.toObject();
        ASSERT_TRUE(term.value("id").isString());
        const QString id = term.value("id").toString();
        const std::string where = "term " + id.toStdString();
        EXPECT_FALSE(id.isEmpty());
        EXPECT_FALSE(termIds.contains(id)) << where << " appears twice";
        termIds.insert(id);

        // A missing or non-text category becomes an empty string, which the next check reports as
        // unknown.
        const QString category = term.value("category").toString();
        EXPECT_TRUE(known.contains(category)) << where << " is in unknown category " << category.toStdString();
        ++perCategory[category];

        ASSERT_TRUE(term.value("term").isObject()) << where;
        const QJsonObject name = term.value("term").toObject();
        expectAllLanguages(name, where + " name");
        expectCleanTexts(name, where + " name");

        ASSERT_TRUE(term.value("definition").isObject()) << where;
        const QJsonObject definition = term.value("definition").toObject();
        // Only these two languages are required for a definition. Others may be left out, but any
        // that are present have to pass the same text checks.
        EXPECT_TRUE(definition.value("sk").isString()) << where << " has no Slovak definition";
        EXPECT_TRUE(definition.value("en").isString()) << where << " has no English definition";
        expectCleanTexts(definition, where + " definition");

        for (auto it = name.begin(); it != name.end(); ++it) {
            // Names clash only within one category and language, so the same word may appear in
            // two categories. Case is folded: "Jug" and "jug" in English under holds both give
            // holds, en and jug, parted by newlines so that the pieces cannot run together.
            const QString key = category + '\n' + it.key() + '\n' + it.value().toString().toCaseFolded();
            const auto first = names.constFind(key);
            // The message is built only when the check fails, so first.value() is not read when
            // the lookup found nothing.
            EXPECT_TRUE(first == names.constEnd())
                << where << " and term " << first.value().toStdString() << " share the "
                << it.key().toStdString() << " name \"" << it.value().toString().toStdString() << "\"";
            names.insert(key, id);
        }
    }
    // Goes through the expected ids, not the counted ones, because a category without terms has no
    // entry in the hash; value() then gives 0 and the check fails.
    for (const QString& category : categoryIds())
        EXPECT_GT(perCategory.value(category), 0) << "category " << category.toStdString() << " has no term";
}

} // namespace
