// The glossary page in a routed window over a real glossary file: categories, a category and back;
// opened on a category (as the grade table's "more" does) and back; searching with a typo, nothing
// found; the language chips; the missing-term mail; and pictures in both themes.
#include "features/glossary/presentation/GlossaryScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/config/AppConfig.h"
#include "core/localization/Localization.h"
#include "core/router/AppRoutes.h"
#include "core/router/ScreenBuilders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SearchField.h"
#include "features/glossary/data/GlossaryProvider.h"
#include "features/glossary/domain/GlossaryMail.h"
#include "features/glossary/presentation/GlossaryLanguageChip.h"
#include "features/glossary/presentation/GlossaryMissingTermNote.h"
#include "features/glossary/presentation/GlossaryScreens.h"
#include "features/glossary/presentation/GlossaryTermCard.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/features/glossary/GlossaryFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Drives the glossary page with real widgets and a real router, then reads back what the page
// shows. The fixture writes a glossary file, open() points the glossary provider at it and pushes
// the page above an empty profile page, and the tests act through clicks, typed text and pops.
// Links go to a launcher that records them instead of opening anything. Each action ends by
// settling pending events and workers, so expectations can follow directly. A test that needs
// other data or another route must set it before open(), and the window has to be torn down before
// the launcher, catalogue and container it works with.
class GlossaryTestLauncher final : public LinkLauncher {
public:
    // The answer launch() gives. The URL is recorded either way, so a test can set this to false
    // and still inspect the mail.
    bool opens = true;
    std::vector<QUrl> launched;
    bool launch(const QUrl& url, Mode) override
    {
        launched.push_back(url);
        return opens;
    }
};

// The window, scope and root used below come from RouterWindowFixture; this class adds the
// glossary file, the launcher, the clock and the provider container.
class GlossaryScreenTest : public ::testing::Test, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        glossaryFile = dir.filePath(QStringLiteral("climbing_glossary.json"));
        QFile file(glossaryFile);
        // A fatal failure here makes the test body be skipped, but TearDown still runs, so the
        // cleanup has to cope with a window and container that were not created.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(glossaryFixtureJson().toUtf8());
        file.close();
        // The launcher is installed as a plain pointer to a member, so TearDown has to take it out
        // before the fixture is destroyed.
        LinkLauncher::install(&launcher);
        TapGuard::reset();
    }

    void TearDown() override
    {
        // The window goes first, while the launcher and the catalogue lookup its widgets may use
        // are still in place. The lookup captures this fixture, so it must be cleared before the
        // fixture dies.
        closeWindow();
        LinkLauncher::install(nullptr);
        TapGuard::reset();
        setCatalogueLookup({});
    }

    void settleAll()
    {
        // One round can post work for the next, such as a load that ends in a rebuild, hence
        // several. Ten is a fixed bound, not a check that everything is quiet.
        for (int i = 0; i < 10; ++i) {
            drainEventsAndWorkers();
            // Qt does not run deleteLater() from an ordinary pass over the events at the same loop
            // level, so these deletions are delivered by hand. Without this, screen() could still
            // find a page that was already popped.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The glossary page pushed above a profile page, at that location.
    GlossaryScreen* open(const QString& location = QStringLiteral("/glossary"), const char* language = "en",
                         bool dark = false, QSize size = QSize(700, 900))
    {
        // Kept in a member because the lookup below reads it on each call, and because tests
        // compare shown texts with it.
        catalogue = l10n::lookupAppLocalizations(l10n::Locale(QString::fromLatin1(language)));
        setCatalogueLookup([this](const QWidget*) { return catalogue; });
        // The loader gets its own copy of the path rather than the fixture. Only the path is
        // handed over, so a test may rewrite the file beforehand and have its own content loaded.
        const QString path = glossaryFile;
        std::vector<providers::Override> overrides;
        overrides.push_back(glossaryProvider.overrideWith([path](providers::Ref&) { return loadGlossary(path); }));
        container = providers::ProviderContainer::create(std::move(overrides));

        router::RouterConfig config;
        // The glossary is pushed on top of this page instead of being the start, so that a back
        // has somewhere to go and tests can tell leaving the glossary by the location "/profile".
        config.initialLocation = QStringLiteral("/profile");
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/profile"),
                          .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("profileHome"));
                              return page;
                          }},
            glossaryRoute ? *glossaryRoute : router::Route{.path = QStringLiteral("/glossary"), .builder = makeGlossaryScreen}};
        showPages(container, std::move(config), routes,
                   {.mode = themeMode(dark), .size = size, .language = QString::fromLatin1(language), .guardTaps = false, .escapeGoesBack = false});
        // The profile page is in place before the push, and the second settling lets the file load
        // and the page build before screen() looks for it.
        settleAll();
        window->router().push(location);
        settleAll();
        return screen();
    }

    // Order matters: the note is cleared while its window still exists, the window goes before the
    // container that its widgets read from, and the settling in between carries out pending
    // deletions before the container is disposed.
    void closeWindow()
    {
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        window.reset();
        // Both would point into the destroyed window; screen() relies on root being null to answer
        // that there is no page.
        scope = nullptr;
        root = nullptr;
        settleAll();
        if (container) container->dispose();
        container.reset();
        settleAll();
    }

    // Null once the page has been popped and deleted, which is how the tests recognise that a back
    // has left the glossary.
    GlossaryScreen* screen() const { return root ? root->findChild<GlossaryScreen*>() : nullptr; }

    // Finds the first widget of this type and name that is not hidden within the page, or null.
    // Views that are hidden but still exist may hold widgets of the same name, so a plain
    // findChild could return the wrong one.
    template <typename T>
    T* shown(const QString& name) const
    {
        GlossaryScreen* page = screen();
        if (!page) return nullptr;
        for (T* widget : page->findChildren<T*>(name)) {
            // Visibility is judged relative to the page, so the state of the window around it does
            // not count.
            if (widget->isVisibleTo(page)) return widget;
        }
        return nullptr;
    }

    // The card of the view now shown, so call it again after a change of view instead of keeping
    // the pointer.
    GlossaryTermCard* card(const QString& termId) const { return shown<GlossaryTermCard>(QStringLiteral("glossaryTerm_") + termId); }

    // Ids in object tree order, which the tests compare with the expected order on the page. An
    // open page is required, as screen() is used without a null check.
    QStringList shownTerms() const
    {
        QStringList ids;
        for (GlossaryTermCard* card : screen()->findChildren<GlossaryTermCard*>()) {
            if (card->isVisibleTo(screen())) ids << card->termId();
        }
        return ids;
    }

    void click(QWidget* widget)
    {
        // Fails the test when shown() or card() found nothing, but returns from this helper only;
        // the calling test carries on with its next line.
        ASSERT_NE(widget, nullptr);
        // A person's pace: the double-tap guard lets each tap in.
        clock.advance(std::chrono::seconds(2));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settleAll();
    }

    // Replaces the whole text rather than adding to it, so each call is a fresh query. setText()
    // emits textChanged but not textEdited.
    void type(const QString& text)
    {
        QLineEdit* input = screen()->searchField()->input();
        input->setFocus();
        input->setText(text);
        settleAll();
    }

    // Escape's and the bar's way back: the guarded pop.
    void back()
    {
        // The page may answer a pop itself, for instance by closing the open category, so a back
        // does not necessarily change the route.
        window->router().maybePop();
        settleAll();
    }

    // Declared before useClock, which refers to it, so it is built first and destroyed last.
    clock::ManualClock clock;
    clock::ScopedClock useClock{clock};
    // The page's route, when not the plain one.
    std::optional<router::Route> glossaryRoute;
    vrex::testing::TemporaryDir dir;
    QString glossaryFile;
    GlossaryTestLauncher launcher;
    // Scales animations to no duration, so a card's details have their final height as soon as
    // events have settled.
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> catalogue;
    std::shared_ptr<providers::ProviderContainer> container;
};

TEST_F(GlossaryScreenTest, categoriesThenACategoryThenBackTwice)
{
    GlossaryScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->view(), GlossaryScreen::View::categories);
    EXPECT_EQ(page->listKey(), "glossary-categories");
    // The order of the file's "order", labels without their letters, the number of terms.
    QStringList labels;
    for (VrexCard* card : page->findChildren<VrexCard*>()) {
        if (card->objectName().startsWith("glossaryCategory_")) labels << card->accessibleName();
    }
    // The page runs in English, yet the third label is expected in Slovak.
    EXPECT_EQ(labels, (QStringList{"Holds", "Moves", "Klasifikácia"}));
    // shown() returns the first match, so this is the count of the first category, Holds, with its
    // two terms.
    EXPECT_EQ(shown<StyledText>("glossaryCategoryCount")->text(), "2");

    click(shown<VrexCard>("glossaryCategory_moves"));
    EXPECT_EQ(page->view(), GlossaryScreen::View::terms);
    EXPECT_EQ(page->listKey(), "glossary-terms-moves");
    EXPECT_EQ(shown<StyledText>("glossaryCategoryTitle")->text(), "Moves");
    EXPECT_EQ(shownTerms(), (QStringList{"heelhook", "dyno", "campus"}));

    // Back closes the category and the page stays; the next back leaves it.
    back();
    // The same object, not a rebuilt page. It is an ASSERT because page is used right after.
    ASSERT_EQ(screen(), page);
    EXPECT_EQ(page->view(), GlossaryScreen::View::categories);
    // A category opened by a click is state of the page and not part of the route, so the location
    // has stayed the same throughout.
    EXPECT_EQ(window->router().location(), "/glossary");
    back();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(window->router().location(), "/profile");
}

// Here the category comes from the location, so there is no category list to return to and a
// single back pops the page, unlike after a click on a category.
TEST_F(GlossaryScreenTest, openedOnACategoryBackLeavesAtOnce)
{
    GlossaryScreen* page = open(QStringLiteral("/glossary?category=grades"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->view(), GlossaryScreen::View::terms);
    EXPECT_EQ(shownTerms(), QStringList{"bare"});
    back();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(window->router().location(), "/profile");
}

// The grade table's "more" goes to "/glossary?category=grades": the app's route table, with the
// page registered as the app registers it, opens the page on that category.
TEST_F(GlossaryScreenTest, theAppsRouteOpensTheGradesCategory)
{
    ScreenBuilders screens;
    registerGlossaryScreens(screens);
    const router::RouteList routes = appRoutes(screens);
    // Only the top level of the route table is searched, and nodes without a route are skipped. If
    // the path were moved below another route, the assertion after the loop would fail.
    for (const router::RouteNode& node : routes) {
        if (node.route() && node.route()->path == QLatin1String("/glossary")) glossaryRoute = *node.route();
    }
    ASSERT_TRUE(glossaryRoute.has_value());
    // The app's route may be bound to a navigator of the app's own table. This window has just two
    // flat routes, so the key is cleared to place the page on the window's navigator.
    glossaryRoute->parentNavigatorKey = nullptr;
    GlossaryScreen* page = open(QStringLiteral("/glossary?category=grades"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->openCategory(), std::optional<QString>("grades"));
    EXPECT_EQ(shownTerms(), QStringList{"bare"});
    back();
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(GlossaryScreenTest, openedOnACategoryAllCategoriesThenBackLeaves)
{
    GlossaryScreen* page = open(QStringLiteral("/glossary?category=grades"));
    // Leaving for the full list drops the category the page was opened on; the next back pops the
    // page instead of returning to that category.
    click(shown<ActionButton>("glossaryAllCategories"));
    EXPECT_EQ(page->view(), GlossaryScreen::View::categories);
    back();
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(GlossaryScreenTest, anUnknownCategoryShowsAnEmptyTermsView)
{
    GlossaryScreen* page = open(QStringLiteral("/glossary?category=nothing"));
    EXPECT_EQ(page->view(), GlossaryScreen::View::terms);
    EXPECT_TRUE(shownTerms().isEmpty());
    // An unknown id gives an empty title, not the raw id from the location.
    EXPECT_EQ(shown<StyledText>("glossaryCategoryTitle")->text(), "");
    ASSERT_NE(shown<GlossaryMissingTermNote>("glossaryMissingTerm"), nullptr);
    // Only the ASCII start of "Kategória" is looked for, since the accented letter would be
    // percent-encoded in a link and the full word would be missed even if it were there.
    EXPECT_FALSE(shown<GlossaryMissingTermNote>("glossaryMissingTerm")->mailLink().contains("Kateg"));
}

TEST_F(GlossaryScreenTest, aTypoFindsTermsOfEveryCategoryAndClearingReturnsToTheCategory)
{
    GlossaryScreen* page = open(QStringLiteral("/glossary"));
    click(shown<VrexCard>("glossaryCategory_moves"));
    // The blanks around it are trimmed. "crimq" is one substitution away from "crimp", and a
    // five-letter word may have one edit. The hit belongs to Holds although Moves is open, so the
    // search is not limited to the open category.
    type(QStringLiteral("  crimq "));
    EXPECT_EQ(page->query(), "crimq");
    EXPECT_EQ(page->view(), GlossaryScreen::View::results);
    EXPECT_EQ(page->listKey(), "glossary-results");
    EXPECT_EQ(shownTerms(), QStringList{"crimp"});
    EXPECT_EQ(card("crimp")->findChild<StyledText*>("glossaryTermCategory")->text(), "Holds");

    // Expanded in the results, it stays expanded in its category.
    click(card("crimp")->card());
    EXPECT_TRUE(card("crimp")->isExpanded());
    EXPECT_GT(card("crimp")->details()->height(), 0);
    EXPECT_EQ(card("crimp")->findChild<StyledText*>("glossaryTermDefinition")->text(),
              "A narrow edge held with the fingertips.");

    HitArea* clear = page->searchField()->clearButton();
    ASSERT_NE(clear, nullptr);
    click(reinterpret_cast<QWidget*>(clear));
    EXPECT_EQ(page->query(), "");
    EXPECT_EQ(page->view(), GlossaryScreen::View::terms);
    // The search lay over the open category without closing it, so clearing the field brings Moves
    // back.
    EXPECT_EQ(page->openCategory(), std::optional<QString>("moves"));
    click(shown<ActionButton>("glossaryAllCategories"));
    click(shown<VrexCard>("glossaryCategory_holds"));
    // Expansion belongs to the term and not to one view's card: it was set in the results and
    // survives the change to Moves, to the list and to Holds. The sloper card, which was not
    // clicked, shows that it does not spread.
    EXPECT_TRUE(card("crimp")->isExpanded());
    EXPECT_FALSE(card("sloper")->isExpanded());
    EXPECT_EQ(card("sloper")->details()->height(), 0);

    // Blanks only count as no query.
    type(QStringLiteral("   "));
    EXPECT_EQ(page->view(), GlossaryScreen::View::terms);
}

TEST_F(GlossaryScreenTest, nothingFoundOffersTheMailWithTheQuery)
{
    GlossaryScreen* page = open();
    type(QStringLiteral("xyzzy"));
    EXPECT_EQ(page->view(), GlossaryScreen::View::noResults);
    EXPECT_EQ(page->listKey(), "glossary-empty");
    EXPECT_EQ(shown<StyledText>("glossaryNoResults")->text(), catalogue->glossaryNoResults());
    click(shown<GlossaryMissingTermNote>("glossaryMissingTerm"));
    ASSERT_EQ(launcher.launched.size(), 1u);
    const QUrl mail = launcher.launched.front();
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), AppConfig::contactEmail());
    // No category was open, so the expected link is built with the query and no category.
    EXPECT_EQ(mail.toString(QUrl::FullyEncoded),
              glossaryMissingTermMailLink(AppConfig::contactEmail(), QStringLiteral("xyzzy"), std::nullopt));
    const QUrlQuery query(mail);
    // The page is in English, but the mail's subject and body are in Slovak.
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Slovník – chýba pojem");
    EXPECT_TRUE(query.queryItemValue("body", QUrl::FullyDecoded).contains("Hľadal som: xyzzy\n"));
    // The launcher reported success, so no failure note may appear.
    EXPECT_TRUE(noteText().isEmpty());
}

TEST_F(GlossaryScreenTest, aCategorysMailNamesItInSlovakAndAFailedOpeningIsTold)
{
    open(QStringLiteral("/glossary?category=moves"));
    // Set before the click, since the launcher's answer decides whether the note appears. The
    // attempt is still recorded, so the mail can be checked too.
    launcher.opens = false;
    click(shown<GlossaryMissingTermNote>("glossaryMissingTerm"));
    ASSERT_EQ(launcher.launched.size(), 1u);
    // The English page titles this category "Moves"; the mail uses its Slovak label instead.
    EXPECT_TRUE(QUrlQuery(launcher.launched.front()).queryItemValue("body", QUrl::FullyDecoded).contains("Kategória: Pohyby\n"));
    EXPECT_EQ(noteText(), catalogue->editWallMailFailed());
}

TEST_F(GlossaryScreenTest, czechStartsWithCzechAndEnglishAndOneLanguageAlwaysStays)
{
    GlossaryScreen* page = open(QStringLiteral("/glossary?category=holds"), "cs");
    EXPECT_EQ(page->selectedLanguages(), (GlossaryLanguageSet{"cs", "en"}));
    EXPECT_TRUE(page->chip("cs")->isSelected());
    EXPECT_TRUE(page->chip("en")->isSelected());
    EXPECT_FALSE(page->chip("sk")->isSelected());
    EXPECT_EQ(card("crimp")->findChild<StyledText*>("glossaryTermName")->text(), "Lišta");
    // Turning Czech off leaves English as the only selection, and the names on the cards follow at
    // once.
    click(page->chip("cs"));
    EXPECT_EQ(page->displayLanguage(), "en");
    EXPECT_EQ(card("crimp")->findChild<StyledText*>("glossaryTermName")->text(), "Crimp");
    // The keyboard reaches the chips as any tap target.
    page->chip("en")->setFocus();
    // Space on the last selected chip would turn it off, but the selection stays {en}.
    QTest::keyClick(page->chip("en"), Qt::Key_Space);
    settleAll();
    EXPECT_EQ(page->selectedLanguages(), GlossaryLanguageSet{"en"});
    EXPECT_TRUE(page->chip("en")->isSelected());
}

TEST_F(GlossaryScreenTest, otherChosenLanguagesListTheirNames)
{
    GlossaryScreen* page = open(QStringLiteral("/glossary?category=holds"));
    // The selection goes from {en} to {en} as the last one stays, then {en, sk}, {en, ru, sk} and
    // finally {ru, sk}, where English can go because others remain.
    click(page->chip("en"));  // English alone would stay; add Slovak and Russian first
    click(page->chip("sk"));
    click(page->chip("ru"));
    click(page->chip("en"));
    EXPECT_EQ(page->selectedLanguages(), (GlossaryLanguageSet{"ru", "sk"}));
    // With two languages left, Slovak supplies the main name and the definition, and Russian is
    // listed as a further name.
    EXPECT_EQ(page->displayLanguage(), "sk");
    click(card("crimp")->card());
    StyledText* russian = card("crimp")->findChild<StyledText*>("glossaryOtherName_ru");
    ASSERT_NE(russian, nullptr);
    EXPECT_EQ(russian->text(), "Зацеп");
    EXPECT_EQ(card("crimp")->findChild<StyledText*>("glossaryTermDefinition")->text(),
              "Úzka hrana, ktorú držíš končekmi prstov.");
    EXPECT_EQ(card("crimp")->findChild<StyledText*>("glossarySlovakOnly"), nullptr);
}

TEST_F(GlossaryScreenTest, aFileThatIsNotJsonLeavesTheFieldAndChipsOnly)
{
    QFile file(glossaryFile);
    // Replaces what SetUp wrote, and has to happen before open() loads the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ not json");
    file.close();
    GlossaryScreen* page = open();
    // A file that cannot be parsed has its own view, distinct from a search without results.
    EXPECT_EQ(page->view(), GlossaryScreen::View::failed);
    EXPECT_TRUE(page->searchField()->isVisible());
    EXPECT_TRUE(page->chip("sk")->isVisible());
    EXPECT_TRUE(shownTerms().isEmpty());
}

TEST_F(GlossaryScreenTest, longListsMakeTheirCardsAsTheEndComesIntoView)
{
    QString terms;
    for (int i = 0; i < 40; ++i) {
        if (i) terms += QLatin1Char(',');
        // arg() fills every %1, so turn 7 gives the id "t7", the name "Hold 7" and the definition
        // "Hold number 7.".
        terms += QStringLiteral(R"({"id": "t%1", "category": "holds", "term": {"en": "Hold %1"},
                                   "definition": {"en": "Hold number %1."}})")
                     .arg(i);
    }
    QFile file(glossaryFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral(R"({"categories": [{"id": "holds", "label": {"en": "Holds"}}], "terms": [%1]})")
                   .arg(terms)
                   .toUtf8());
    file.close();
    // A low window, so that 40 cards cannot all fit and the page has reason to hold some back.
    GlossaryScreen* page = open(QStringLiteral("/glossary?category=holds"), "en", false, QSize(700, 600));
    // Counts the cards that exist, visible or not, because the test is about when they are
    // created.
    const qsizetype first = page->findChildren<GlossaryTermCard*>().size();
    EXPECT_GE(first, 12);
    EXPECT_LT(first, 40);
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    // Each jump to the end may add cards and so move the end, which is why maximum() is read anew
    // on each turn. The limit of ten turns ends the loop if no more cards come, and the count
    // below then fails.
    for (int i = 0; i < 10 && page->findChildren<GlossaryTermCard*>().size() < 40; ++i) {
        bar->setValue(bar->maximum());
        settleAll();
    }
    EXPECT_EQ(page->findChildren<GlossaryTermCard*>().size(), 40);
    EXPECT_EQ(shownTerms().back(), "t39");
    // A search over them starts again with the first cards.
    type(QStringLiteral("hold"));
    // All 40 names start with "hold", so the results are just as long as the category. Fewer than
    // 40 cards in the whole page means the earlier ones are gone as well, not merely hidden.
    EXPECT_LT(page->findChildren<GlossaryTermCard*>().size(), 40);
    EXPECT_EQ(shownTerms().front(), "t0");
}

// The parameter is the theme: true for dark, false for light.
class GlossaryScreenPictures : public GlossaryScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GlossaryScreenPictures, categoriesTermsResultsAndNoneFound)
{
    const bool dark = GetParam();
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    GlossaryScreen* page = open(QStringLiteral("/glossary"), "en", dark, QSize(700, 820));
    takePicture(*scope, QStringLiteral("glossary_categories") + suffix);

    click(page->chip("sk"));
    click(shown<VrexCard>("glossaryCategory_holds"));
    click(card("crimp")->card());
    click(card("sloper")->card());
    settleAll();
    takePicture(*scope, QStringLiteral("glossary_terms") + suffix);

    // Replaces the query-less category view with results directly; the next type() call swaps the
    // query without clearing the field in between.
    type(QStringLiteral("skok"));
    takePicture(*scope, QStringLiteral("glossary_results") + suffix);

    type(QStringLiteral("xyzzy"));
    takePicture(*scope, QStringLiteral("glossary_none_found") + suffix);
}

// Names the runs "light" and "dark" instead of 0 and 1, matching the suffixes of the pictures they
// take.
INSTANTIATE_TEST_SUITE_P(Themes, GlossaryScreenPictures, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& theme) { return theme.param ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
