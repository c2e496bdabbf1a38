/*
 * Checks where the grade scale in use comes from. Most tests open a preferences store on a file in
 * a temporary folder, put a provider container over it and read the scale through the provider.
 * Changes go through the notifier, and a second container or a reopened store shows whether they
 * were kept. The last test covers the separate route by which widgets find a scale through their
 * parents.
 */
#include "core/grade/GradeScaleProvider.h"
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

struct StoredScaleCase {
    const char* name;
    std::optional<QString> stored;
    GradeScale expected;
};

class GradeScaleProviderTest : public ::testing::TestWithParam<StoredScaleCase> {
protected:
    std::shared_ptr<ProviderContainer> containerOver(std::shared_ptr<PreferencesStore> store)
    {
        return ProviderContainer::create({preferencesProvider.overrideWithValue(std::move(store))});
    }
    QString path() const { return dir.filePath("preferences.json"); }
    vrex::testing::TemporaryDir dir;
};

TEST_P(GradeScaleProviderTest, StartsFromTheStoredId)
{
    auto store = PreferencesStore::open(path());
    // The key is left unwritten for "nothingStored". Otherwise the write is awaited, so the value
    // is in place before the container first reads it.
    if (GetParam().stored) testing::awaitTask(store->setString("grade_scale_v1", *GetParam().stored));
    EXPECT_EQ(containerOver(store)->read(gradeScaleProvider), GetParam().expected);
}

// Ids match by exact case: "V" is not the id "v" and falls back to font.
INSTANTIATE_TEST_SUITE_P(Stored, GradeScaleProviderTest,
                         ::testing::Values(StoredScaleCase{"nothingStored", std::nullopt, GradeScale::font},
                                           StoredScaleCase{"v", QStringLiteral("v"), GradeScale::v},
                                           StoredScaleCase{"font", QStringLiteral("font"), GradeScale::font},
                                           StoredScaleCase{"upperCaseV", QStringLiteral("V"), GradeScale::font},
                                           StoredScaleCase{"empty", QString(), GradeScale::font}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(GradeScaleProviderTest, SetStoresTheIdAndANewSessionStartsFromIt)
{
    auto store = PreferencesStore::open(path());
    auto first = containerOver(store);
    first->read(gradeScaleProvider.notifier())->set(GradeScale::v);
    EXPECT_EQ(first->read(gradeScaleProvider), GradeScale::v);
    // The store opened next reads the file afresh, so the write started by set() has to be
    // finished by then.
    testing::drainEventsAndWorkers();
    EXPECT_EQ(PreferencesStore::open(path())->getString("grade_scale_v1"), QStringLiteral("v"));
    // This container shares no state with the first one, so the v it reports comes from the store.
    EXPECT_EQ(containerOver(store)->read(gradeScaleProvider), GradeScale::v);
}

TEST_F(GradeScaleProviderTest, AContainerWithoutTheStoreStartsInFont)
{
    auto container = ProviderContainer::create();
    EXPECT_EQ(container->read(gradeScaleProvider), GradeScale::font);
    // With no store given, set() must still change the scale for this container.
    container->read(gradeScaleProvider.notifier())->set(GradeScale::v);
    EXPECT_EQ(container->read(gradeScaleProvider), GradeScale::v);
}

TEST(GradeScaleScopeTest, PagesSeeTheNearestScaleAndFontWithoutOne)
{
    QWidget root;
    auto* page = new QWidget(&root);
    // Nothing is provided yet, so the lookup falls back to font. Once the root has a scale, its
    // child finds it.
    EXPECT_EQ(gradeScaleScope.of(page), GradeScale::font);
    gradeScaleScope.provide(&root, GradeScale::v);
    EXPECT_EQ(gradeScaleScope.of(page), GradeScale::v);
}

}  // namespace
}  // namespace vrex
