/*
 * Runs the settings provider against a real preferences file in a temporary folder. A test opens a
 * PreferencesStore, hands it to a ProviderContainer by overriding preferencesProvider, then reads
 * the settings through that container or changes them through the notifier. State and store change
 * at once, while the file is written later, so a test that looks at the file or at write attempts
 * drains events and workers first. Reopening the same path stands for a restart.
 */
#include "features/generator/data/GeneratorSettingsNotifier.h"
#include "platform/preferences/PreferencesProvider.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using preferences::PreferencesStore;
using preferences::PreferencesWriteError;
using preferences::preferencesProvider;
using providers::ProviderContainer;

// The warnings of one logging category while it lives.
class CategoryWarnings {
public:
    explicit CategoryWarnings(const char* category)
    {
        // Category and list are static and outlive each instance, so both are reset before the
        // handler goes in; otherwise messages of an earlier loop round would be counted again.
        category_ = category;
        messages_.clear();
        // A Qt message handler is a plain function pointer, so this lambda can capture nothing and
        // works through the static members. That allows one live instance at a time. Messages that
        // don't match are dropped, not passed on to the previous handler.
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && context.category && QByteArray(context.category) == category_) {
                messages_ << text;
            }
        });
    }
    ~CategoryWarnings() { qInstallMessageHandler(previous_); }
    static const QStringList& messages() { return messages_; }

private:
    static inline QByteArray category_;
    static inline QStringList messages_;
    QtMessageHandler previous_ = nullptr;
};

// Inside vrex the bare name testing means vrex::testing, so gtest's own namespace needs the
// leading colons. gtest builds a new fixture for each test, which gives each one its own folder.
class GeneratorSettingsNotifierTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("preferences.json"); }
    std::shared_ptr<ProviderContainer> sessionOver(std::shared_ptr<PreferencesStore> store)
    {
        return ProviderContainer::create({preferencesProvider.overrideWithValue(std::move(store))});
    }

    vrex::testing::TemporaryDir dir;
};

TEST_F(GeneratorSettingsNotifierTest, AnEmptyStoreGivesTheRecommendedSettings)
{
    auto session = sessionOver(PreferencesStore::open(path()));
    const GeneratorSettings settings = session->read(generatorSettingsProvider);
    EXPECT_EQ(settings, GeneratorSettings::recommended());
    EXPECT_EQ(settings.rangeLabel(), "6A – 7A+");
    EXPECT_EQ(settings.random(), QList<RandomSetting>{RandomSetting::shape});
}

TEST_F(GeneratorSettingsNotifierTest, SetIsTheStateAtOnceAndIsReadBackAfterARestart)
{
    // Options carry the level as well, so they are taken from settings already at V2. Taking them
    // from the recommended settings would bring another level along and upset the V2 – V6 range
    // set above.
    const GeneratorSettings chosen = GeneratorSettings::recommended()
                                         .withScale(true)
                                         .withRange(2, 6)
                                         .withRandom(RandomSetting::density, true)
                                         .withOptions(GeneratorSettings::recommended().withV(2).options().copyWith(
                                             {.dyno = true, .feet = FeetRule::allFeet, .zone = true}));
    {
        auto store = PreferencesStore::open(path());
        auto session = sessionOver(store);
        EXPECT_EQ(session->read(generatorSettingsProvider), GeneratorSettings::recommended());
        session->read(generatorSettingsProvider.notifier())->set(chosen);
        EXPECT_EQ(session->read(generatorSettingsProvider), chosen);  // before anything is written
        // The store answers with the new text before the drain below, so its memory is ahead of
        // its file here.
        EXPECT_EQ(store->getString(kGeneratorSettingsKey), QString::fromUtf8(chosen.toJsonText()));
        // Lets the pending write finish while store and session still exist; the reopened store
        // can only see what has reached the file.
        testing::drainEventsAndWorkers();
    }
    // A new process: the store read again from its file.
    auto reopened = PreferencesStore::open(path());
    EXPECT_EQ(reopened->getString(kGeneratorSettingsKey), QString::fromUtf8(chosen.toJsonText()));
    const GeneratorSettings read = sessionOver(reopened)->read(generatorSettingsProvider);
    EXPECT_EQ(read, chosen);
    EXPECT_EQ(read.rangeLabel(), "V2 – V6");
}

TEST_F(GeneratorSettingsNotifierTest, ACorruptStoredValueGivesTheRecommendedSettingsAndAWarning)
{
    struct Case {
        const char* stored;
        bool warned;
    };
    // The fourth, second and third texts are valid JSON but no object, and they warn just like
    // broken text. The last warned one is an object cut off before its closing brace.
    const Case cases[]{
        {"not json at all", true}, {"[1, 2, 3]", true},  {"\"text\"", true},
        {"null", true},            {"", true},           {R"({"useV": true, "level": 4)", true},
        {"{}", false},  // an object: each key takes its own default, not the recommended value
    };
    for (const Case& c : cases) {
        auto store = PreferencesStore::open(path());
        testing::awaitTask(store->setString(kGeneratorSettingsKey, QString::fromUtf8(c.stored)));
        // Installed after the value is stored and before it is read, so only warnings caused by
        // reading are counted.
        CategoryWarnings warnings("vrex.generator.settings");
        const GeneratorSettings read = sessionOver(store)->read(generatorSettingsProvider);
        if (c.warned) EXPECT_EQ(read, GeneratorSettings::recommended()) << c.stored;
        else EXPECT_EQ(read, GeneratorSettings::fromJson({})) << c.stored;
        EXPECT_EQ(CategoryWarnings::messages().size(), c.warned ? 1 : 0) << c.stored;
        for (const QString& message : CategoryWarnings::messages()) {
            // A text without a first character is left out, because contains() is true of any
            // message for it.
            EXPECT_FALSE(c.stored[0] && message.contains(QString::fromUtf8(c.stored))) << "the stored value is logged";
        }
    }
}

TEST_F(GeneratorSettingsNotifierTest, AValueOfAnotherTypeUnderTheKeyIsIgnored)
{
    auto store = PreferencesStore::open(path());
    testing::awaitTask(store->setBool(kGeneratorSettingsKey, true));
    EXPECT_EQ(sessionOver(store)->read(generatorSettingsProvider), GeneratorSettings::recommended());
}

TEST_F(GeneratorSettingsNotifierTest, AFailedWriteKeepsTheSettingsForTheSession)
{
    int attempts = 0;
    // This function takes the place of the real file write and fails each time. It counts through
    // a reference, so attempts is declared before the store that holds the function.
    auto store = PreferencesStore::open(path(), [&attempts](const QString&, const QByteArray&) {
        ++attempts;
        throw PreferencesWriteError(QStringLiteral("disk full"));
    });
    auto session = sessionOver(store);
    const GeneratorSettings chosen = GeneratorSettings::recommended().withFont("7C").withSpan(2);
    session->read(generatorSettingsProvider.notifier())->set(chosen);
    testing::drainEventsAndWorkers();
    // At least one, not exactly one: the test leaves the number of tries open.
    EXPECT_GE(attempts, 1);
    EXPECT_EQ(session->read(generatorSettingsProvider), chosen);
    // A store opened without the failing writer shows what the file really holds: the key never
    // got there, so the chosen settings lived in the session alone.
    EXPECT_FALSE(PreferencesStore::open(path())->containsKey(kGeneratorSettingsKey));
}

TEST_F(GeneratorSettingsNotifierTest, EachSessionReadsTheStoreItIsGiven)
{
    vrex::testing::TemporaryDir other;
    auto first = PreferencesStore::open(path());
    auto second = PreferencesStore::open(other.filePath("preferences.json"));
    testing::awaitTask(second->setString(kGeneratorSettingsKey, R"({"useV": true, "level": 9, "span": 1})"));
    EXPECT_EQ(sessionOver(first)->read(generatorSettingsProvider).rangeLabel(), "6A – 7A+");
    // Level 9 with span 1 reaches one grade further: V9 – V10.
    EXPECT_EQ(sessionOver(second)->read(generatorSettingsProvider).rangeLabel(), "V9 – V10");
}

TEST_F(GeneratorSettingsNotifierTest, ANewStoreIsReadAgain)
{
    vrex::testing::TemporaryDir other;
    std::shared_ptr<PreferencesStore> current = PreferencesStore::open(path());
    auto next = PreferencesStore::open(other.filePath("preferences.json"));
    testing::awaitTask(next->setString(kGeneratorSettingsKey, R"({"font": "7A", "span": 2})"));
    // overrideWith takes a function that is run again on each rebuild, and it captures current by
    // reference, so a rebuild picks up whichever store is current by then.
    auto session = ProviderContainer::create({preferencesProvider.overrideWith(
        [&current](providers::Ref&) -> std::shared_ptr<PreferencesStore> { return current; })});
    EXPECT_EQ(session->read(generatorSettingsProvider).rangeLabel(), "6A – 7A+");
    current = next;
    // Assigning current tells the container nothing. Invalidating the preferences also makes the
    // settings that depend on them be read anew: 7A with span 2 covers 7A, 7A+ and 7B.
    session->invalidate(preferencesProvider);
    EXPECT_EQ(session->read(generatorSettingsProvider).rangeLabel(), "7A – 7B");
}

}  // namespace
}  // namespace vrex
