// The application's language: resolution to one of the eight, the stored choice, the catalogue
// for code without a view, the catalogue scope of views, short dates.
#include "app/l10n/AppLocalizations.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/localization/AppStrings.h"
#include "core/localization/LanguageChoices.h"
#include "core/localization/LanguagePickerScreen.h"
#include "core/localization/LocaleNotifier.h"
#include "core/localization/Localization.h"
#include "core/localization/SupportedLocales.h"
#include "core/widgets/KitScrollBars.h"
#include "platform/providers/ProviderScope.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QPushButton>
#include <QScrollBar>

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vrex {
namespace {

using l10n::Locale;
using testing::awaitTask;

// A null text becomes an absent locale, which lets the tables below write "no choice" or "no
// system language" as nullptr.
std::optional<Locale> tag(const char* text)
{
    if (!text) return std::nullopt;
    return Locale::fromTag(QString::fromLatin1(text));
}

TEST(SupportedLocales, areTheEightInTheirOrder)
{
    QStringList codes;
    for (const auto& s : supportedLocales()) codes << s.locale.toString();
    EXPECT_EQ(codes, (QStringList{"sk", "cs", "en", "uk", "pl", "ru", "fr", "es"}));
    EXPECT_EQ(supportedLocales()[0].flag, QStringLiteral("🇸🇰"));
    EXPECT_EQ(supportedLocales()[3].nativeName, QStringLiteral("Українська"));
}

// Only the language decides; country and script are dropped. An unsupported choice does not go
// straight to Slovak but lets the system language have its turn: "zz" with ru_RU gives ru, while
// "iw" with he_IL gives sk because neither is among the eight.
TEST(ResolveAppLocale, takesTheChoiceThenTheSystemWhenSupportedElseSlovak)
{
    const struct {
        const char* chosen;
        const char* system;
        const char* expected;
    } cases[] = {
        {nullptr, "de_DE", "sk"},   {nullptr, "cs_CZ", "cs"}, {nullptr, "en_US", "en"}, {"pl", "uk", "pl"},
        {"iw", "fr_FR", "fr"},      {"iw", "he_IL", "sk"},     {"in", nullptr, "sk"},    {nullptr, nullptr, "sk"},
        {"es_MX", "en_GB", "es"},   {"zz", "ru_RU", "ru"},     {"uk_UA", "sk", "uk"},   {nullptr, "sr_Latn_RS", "sk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveAppLocale(tag(c.chosen), tag(c.system)), Locale(QString::fromLatin1(c.expected)))
            << (c.chosen ? c.chosen : "-") << " / " << (c.system ? c.system : "-");
    }
    // Every one of the eight resolves to itself, country dropped.
    for (const auto& s : supportedLocales()) {
        EXPECT_EQ(resolveAppLocale(Locale(s.locale.languageCode(), u"XX"), std::nullopt), s.locale);
    }
}

// AppStrings keeps one state for the whole process, so each check first calls update() with the
// choice and the system language it needs.
TEST(AppStrings, followsTheResolvedLanguageForCodeWithoutAView)
{
    AppStrings::update(std::nullopt, Locale(u"de", u"DE"));
    EXPECT_EQ(AppStrings::locale(), Locale(u"sk"));
    EXPECT_EQ(AppStrings::current()->navHome(), QStringLiteral("Domov"));
    const auto slovak = AppStrings::current();

    AppStrings::update(std::nullopt, Locale(u"en", u"US"));
    EXPECT_EQ(AppStrings::current()->navHome(), QStringLiteral("Home"));
    // The choice wins over a supported system language: cs with en_US gives Czech.
    AppStrings::update(Locale(u"cs"), Locale(u"en", u"US"));
    EXPECT_EQ(AppStrings::locale(), Locale(u"cs"));
    const auto czech = AppStrings::current();
    AppStrings::update(Locale(u"cs", u"CZ"), Locale(u"en"));
    EXPECT_EQ(AppStrings::current(), czech);  // the same language keeps its catalogue
    AppStrings::update(std::nullopt, Locale(u"sk"));
    EXPECT_NE(slovak, nullptr);
}

// Each test gets its own folder and preferences file. Several containers over the one store play
// the part of successive runs of the application.
class LocaleNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { store = PreferencesStore::open(dir.filePath(QStringLiteral("preferences.json"))); }
    // Every call makes a new container that has not read any provider yet, so localeProvider
    // starts again from what the store holds.
    std::shared_ptr<providers::ProviderContainer> session()
    {
        return providers::ProviderContainer::create({preferencesProvider.overrideWithValue(store)});
    }
    // Declared before the store, so it is destroyed after it and the folder outlives the object
    // that uses its file.
    vrex::testing::TemporaryDir dir;
    std::shared_ptr<PreferencesStore> store;
};

TEST_F(LocaleNotifierTest, theStoredChoiceAppliesFromTheStartAndChoicesAreStored)
{
    EXPECT_EQ(session()->read(localeProvider), std::nullopt);

    // The write is awaited before the session is made, because the notifier takes the stored
    // choice when it is first read.
    awaitTask(store->setString(kAppLocaleKey, QStringLiteral("pl")));
    auto container = session();
    EXPECT_EQ(container->read(localeProvider), std::optional<Locale>(Locale(u"pl")));

    // The task is held back on purpose: the next line checks that the state has changed before the
    // write was awaited.
    auto choose = container->read(localeProvider.notifier())->setLocale(Locale(u"uk", u"UA"));
    EXPECT_EQ(container->read(localeProvider), std::optional<Locale>(Locale(u"uk", u"UA")));  // at once
    awaitTask(std::move(choose));
    // A second store opened on the same path shows what reached the disk and not just the first
    // store's memory. Only the language is stored: uk_UA is written as "uk", while the provider
    // keeps the country.
    EXPECT_EQ(PreferencesStore::open(store->path())->getString(kAppLocaleKey), std::optional<QString>("uk"));

    // Going back to the system language removes the key; no empty value is left behind.
    awaitTask(container->read(localeProvider.notifier())->setLocale(std::nullopt));
    EXPECT_EQ(container->read(localeProvider), std::nullopt);
    EXPECT_FALSE(PreferencesStore::open(store->path())->containsKey(kAppLocaleKey));
}

// The locale turns the old code "iw" into "he". The choice is kept although it is not supported,
// and only resolution steps past it: to French when the system offers that, to Slovak when the
// system is German.
TEST_F(LocaleNotifierTest, aStoredCodeOutsideTheEightIsKeptAndResolvesToTheSystemOrSlovak)
{
    awaitTask(store->setString(kAppLocaleKey, QStringLiteral("iw")));
    const auto chosen = session()->read(localeProvider);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->languageCode(), QStringLiteral("he"));
    EXPECT_EQ(resolveAppLocale(chosen, Locale(u"fr")), Locale(u"fr"));
    EXPECT_EQ(resolveAppLocale(chosen, Locale(u"de")), Locale(u"sk"));
    // The system row is unmarked too, because a choice does exist.
    for (const LanguageChoice& row : languageChoices(chosen)) EXPECT_FALSE(row.chosen) << row.name.toStdString();
}

TEST_F(LocaleNotifierTest, thePickerSetsTheChoiceAtOnceAndStoresIt)
{
    auto container = session();
    providers::ProviderScope scope(container);
    auto* picker = new LanguagePickerScreen;
    scope.setChild(picker);
    scope.show();
    // The button is searched for on every call, so no check relies on the same widget surviving a
    // change of language.
    auto card = [&](const char* name) { return picker->findChild<QPushButton*>(QString::fromLatin1(name)); };
    auto chosen = [&](const char* name) { return card(name)->property("chosen").toBool(); };
    // The cards may appear only after some turns of the event loop. Asserting here keeps the later
    // calls from using a null button.
    ASSERT_TRUE(testing::runUntil([&] { return card("language-cs") != nullptr; }));
    EXPECT_TRUE(chosen("language-system"));

    card("language-cs")->click();
    EXPECT_EQ(container->read(localeProvider), std::optional<Locale>(Locale(u"cs")));
    // The provider changes within the click, but the marks follow later and have to be waited for.
    // The null test comes first, since chosen() uses the button unchecked.
    ASSERT_TRUE(testing::runUntil([&] { return card("language-cs") && chosen("language-cs"); }));
    EXPECT_FALSE(chosen("language-system"));
    // The file is opened afresh at each try, because the click gives no task to await and the
    // write ends at some later moment.
    ASSERT_TRUE(testing::runUntil(
        [&] { return PreferencesStore::open(store->path())->getString(kAppLocaleKey) == std::optional<QString>("cs"); }));

    card("language-system")->click();
    EXPECT_EQ(container->read(localeProvider), std::nullopt);
}

TEST_F(LocaleNotifierTest, thePickerScrollsWithTheKitsBars)
{
    auto container = session();
    providers::ProviderScope scope(container);
    auto* picker = new LanguagePickerScreen;
    scope.setChild(picker);
    scope.show();
    const QList<QScrollBar*> bars = picker->findChildren<QScrollBar*>();
    // Without this the loop below would pass with no bars at all.
    ASSERT_FALSE(bars.isEmpty());
    for (const QScrollBar* bar : bars) EXPECT_TRUE(drawsAsKitScrollBar(bar));
}

// Nine rows: the system language first, then the eight supported ones. A choice with a country
// still marks its language, so cs_CZ marks Čeština and nothing else.
TEST(LanguageChoices, markTheSystemRowOrTheChosenLanguage)
{
    const auto system = languageChoices(std::nullopt);
    ASSERT_EQ(system.size(), 9u);
    EXPECT_TRUE(system[0].chosen);
    EXPECT_EQ(system[0].name, QStringLiteral("Systémový jazyk"));
    EXPECT_EQ(system[0].subtitle, QStringLiteral("System language"));

    const auto czech = languageChoices(Locale(u"cs", u"CZ"));
    QStringList marked;
    for (const auto& row : czech) {
        if (row.chosen) marked << row.name;
    }
    EXPECT_EQ(marked, QStringList{QStringLiteral("Čeština")});
}

TEST(Localization, viewsReadTheNearestScopeElseAppStrings)
{
    // Fixes the fallback catalogue, so the first word seen below is "Domov" whichever tests ran
    // before.
    AppStrings::update(std::nullopt, Locale(u"sk"));
    QWidget root;
    auto* inner = new QWidget(&root);
    QWidget outside;
    EXPECT_EQ(l10nOf(&outside), AppStrings::current());
    EXPECT_EQ(l10nOf(nullptr), AppStrings::current());

    QStringList seen;
    // The watcher is called once on registration, here with the fallback, and again after each
    // provide(). Three entries in all show that no change is missed or reported twice.
    watchL10n(inner, [&](const l10n::AppLocalizations& l) { seen << l.navHome(); });
    localizationScope.provide(&root, Localization::of(Locale(u"en")));
    EXPECT_EQ(l10nOf(inner)->navHome(), QStringLiteral("Home"));
    EXPECT_EQ(localeOf(inner), Locale(u"en"));
    localizationScope.provide(&root, Localization::of(Locale(u"cs")));
    EXPECT_EQ(seen, (QStringList{"Domov", "Home", "Domů"}));
}

// The process's local time zone for one test.
class ScopedLocalZone {
public:
    explicit ScopedLocalZone(const char* zone)
    {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // once setenv changes the variable.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ for certain only after tzset, so the destructor
        // calls it as well.
        tzset();
    }
    ~ScopedLocalZone()
    {
        if (previous_) setenv("TZ", previous_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all; the destructor then removes the variable and does not
    // leave it behind with a value.
    std::optional<std::string> previous_;
};

TEST(Localization, shortDatesShowLocalTimeInTheLanguagesFormat)
{
    // In Central European time 23:30 UTC is 00:30 of the next day.
    const ScopedLocalZone central("Europe/Bratislava");
    // In early March Bratislava is still on winter time, one hour ahead of UTC. A summer date
    // would be shifted by two hours and show 1:30.
    const QDateTime utc(QDate(2024, 3, 9), QTime(23, 30), Qt::UTC);
    const QLocale slovak(QStringLiteral("sk"));
    // The expected text comes from QLocale itself, so the test does not depend on how the Slovak
    // short date is spelled.
    const QString date = slovak.toString(QDate(2024, 3, 10), QLocale::ShortFormat);
    EXPECT_EQ(shortDate(Locale(u"sk"), utc), date);
    EXPECT_EQ(shortDateTime(Locale(u"sk"), utc), date + QStringLiteral(" 0:30"));
    const QString american = shortDateTime(Locale(u"en", u"US"), utc);
    // Only the start is compared, which leaves open how the AM mark and the space before it are
    // written.
    EXPECT_TRUE(american.startsWith(QStringLiteral("3/10/24 12:30"))) << american.toStdString();
}

}  // namespace
}  // namespace vrex
