/*
 * Checks route word lists from the files on disk up to the provider that shares them. The expected
 * word count is taken straight from the text files and compared with what the loaded generator
 * holds, so a word dropped while loading shows up as a difference. Names drawn from the generator
 * are then split and looked up in its own lists. The remaining tests cover a load that has to
 * throw and two containers that have to end up with the same loaded data.
 */
#include "core/routes/names/RouteNameLists.h"
#include "core/routes/names/RouteNamesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <set>

namespace vrex {
namespace {

// The lines of a list that hold a word: neither blank nor a heading (a sentence after "#").
int wordLinesOf(const QString& path)
{
    QFile file(path);
    // -1 can't equal a sum of list sizes, so an unreadable file fails the comparison instead of
    // passing as an empty list.
    if (!file.open(QIODevice::ReadOnly)) return -1;
    int words = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming first drops a carriage return left by the split. "a\n\n# b\n" splits into four
        // pieces and counts as 1.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#'))) ++words;
    }
    return words;
}

// The member pointer picks adjectives or nouns, so one loop sums either list over the genders.
int totalOf(const RouteNameGenerator& names, const QStringList& (RouteNameGenerator::*list)(WordGender) const)
{
    int total = 0;
    for (WordGender gender : allWordGenders) total += static_cast<int>((names.*list)(gender).size());
    return total;
}

TEST(RouteNameLists, theShippedListsKeepEveryWordAndEveryGenderIsDrawn)
{
    const RouteNameListFiles files = bundledRouteNameLists();
    const RouteNameGenerator names = testing::awaitTask(loadRouteNames(files));

    // Every word line has a gender the rules recognise, and each list has a few hundred words.
    EXPECT_EQ(totalOf(names, &RouteNameGenerator::adjectives), wordLinesOf(files.adjectives));
    EXPECT_EQ(totalOf(names, &RouteNameGenerator::nouns), wordLinesOf(files.nouns));
    for (WordGender gender : allWordGenders) {
        EXPECT_GE(names.count(gender), 100) << wordGenderText(gender).toStdString();
        for (const QString& word : names.adjectives(gender) + names.nouns(gender)) {
            EXPECT_FALSE(word.startsWith(QLatin1Char('#'))) << word.toStdString();
        }
    }

    std::set<WordGender> drawn;
    // A fixed seed repeats the same 200 draws on each run, so a failure can be reproduced.
    QRandomGenerator random(5);
    for (int i = 0; i < 200; ++i) {
        const QStringList words = names.next(random).split(QLatin1Char(' '));
        ASSERT_EQ(words.size(), 2);
        // The gender is read back from the adjective, and the noun must then be in that gender's
        // list, which proves the two agree.
        const std::optional<WordGender> gender = RouteNameGenerator::adjectiveGender(words[0]);
        ASSERT_TRUE(gender.has_value());
        EXPECT_TRUE(names.adjectives(*gender).contains(words[0]));
        EXPECT_TRUE(names.nouns(*gender).contains(words[1]));
        drawn.insert(*gender);
    }
    EXPECT_EQ(drawn.size(), allWordGenders.size());
}

TEST(RouteNameLists, aListThatCannotBeReadFailsTheLoad)
{
    vrex::testing::TemporaryDir dir;
    const QString adjectives = dir.filePath(QStringLiteral("pridavne_mena.txt"));
    QFile file(adjectives);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("modrý\n");
    // Closing flushes the word to disk before the loader opens the file by its path.
    file.close();
    const QString missing = dir.filePath(QStringLiteral("podstatne_mena.txt"));
    EXPECT_THROW(testing::awaitTask(loadRouteNames({adjectives, missing})), RouteNameListError);
    // Swapping the paths makes the other list the missing one, so neither may be skipped quietly.
    EXPECT_THROW(testing::awaitTask(loadRouteNames({missing, adjectives})), RouteNameListError);
    // A folder in place of a list is no list either.
    EXPECT_THROW(testing::awaitTask(loadRouteNames({adjectives, dir.path()})), RouteNameListError);
}

TEST(RouteNameLists, theProviderLoadsOnceForEverySessionOfTheRun)
{
    auto first = providers::ProviderContainer::create();
    auto second = providers::ProviderContainer::create();
    // The lists are read on a worker: nothing is there when the provider is first read.
    EXPECT_TRUE(first->read(routeNamesProvider).isLoading());
    ASSERT_TRUE(testing::runUntil([&] { return first->read(routeNamesProvider).hasValue(); }));
    ASSERT_TRUE(testing::runUntil([&] { return second->read(routeNamesProvider).hasValue(); }));
    const providers::AsyncValue<RouteNameGenerator> firstValue = first->read(routeNamesProvider);
    const providers::AsyncValue<RouteNameGenerator> secondValue = second->read(routeNamesProvider);
    const RouteNameGenerator& one = *firstValue.valueOrNull();
    const RouteNameGenerator& other = *secondValue.valueOrNull();
    // Empty lists could share a null data pointer, which would make the address checks below pass
    // without proving anything.
    EXPECT_FALSE(one.isEmpty());
    // One load: both sessions hold the very same lists, not two copies read apart.
    for (WordGender gender : allWordGenders) {
        // Qt lists share their buffer when copied, so equal addresses mean one load; equal words
        // read twice would sit at different addresses.
        EXPECT_EQ(one.adjectives(gender).constData(), other.adjectives(gender).constData());
        EXPECT_EQ(one.nouns(gender).constData(), other.nouns(gender).constData());
    }
    first->dispose();
    second->dispose();
}

}  // namespace
}  // namespace vrex
