/*
 * Checks the on/off switch for censoring at two levels: the provider that reads and writes it in
 * the preferences store, and the widget scope that decides it for a part of the window. In both,
 * censoring is on unless a real false is found.
 */
#include "core/moderation/ProfanityFilterProvider.h"
#include "platform/preferences/PreferencesProvider.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using preferences::PreferencesStore;
using preferences::preferencesProvider;
using providers::ProviderContainer;

TEST(ProfanityFilterProviderTest, IsOnUnlessTheStoreSaysOff)
{
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    // Each call builds a new container over the same store, so no value kept by an earlier
    // container can answer.
    auto containerOver = [&] { return ProviderContainer::create({preferencesProvider.overrideWithValue(store)}); };

    EXPECT_TRUE(containerOver()->read(profanityFilterProvider));
    testing::awaitTask(store->setString("profanity_filter_v1", "false"));  // not a bool: as if absent
    EXPECT_TRUE(containerOver()->read(profanityFilterProvider));
    testing::awaitTask(store->setBool("profanity_filter_v1", false));
    EXPECT_FALSE(containerOver()->read(profanityFilterProvider));
}

TEST(ProfanityFilterProviderTest, SetStoresTheSwitch)
{
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    auto container = ProviderContainer::create({preferencesProvider.overrideWithValue(store)});
    container->read(profanityFilterProvider.notifier())->set(false);
    EXPECT_FALSE(container->read(profanityFilterProvider));
    // The notifier's set is not awaited, so pending work must finish before the file is opened
    // again.
    testing::drainEventsAndWorkers();
    // A missing key would give an empty optional, which is not equal to false, so this proves that
    // the value was written.
    EXPECT_EQ(PreferencesStore::open(dir.filePath("preferences.json"))->getBool("profanity_filter_v1"), false);
}

TEST(ProfanityScopeTest, CensorsOnlyWhereTheScopeIsOn)
{
    QWidget root;
    auto* label = new QWidget(&root);
    const QString text = QStringLiteral("Idiot");
    EXPECT_EQ(censorFor(label, text), ProfanityFilter::censor(text));  // no scope: on
    // The scope is set on the parent and asked through the child, so the lookup has to go up the
    // widget tree.
    profanityScope.provide(&root, false);
    EXPECT_EQ(censorFor(label, text), text);
    EXPECT_EQ(censorOrNullFor(label, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace vrex
