// A setter's way through the route generator in the real window, with the real application library
// and its embedded backend: a wall and the sample template seeded onto the data folder as the
// backend stores a setter's save, the wall's page opened, its "Route generator" button, the
// library with the template's card, the card opening the generator, routes proposed ahead, the
// next page, full screen and back, a rename and the save (the pill, the route hidden on the wall
// with the sparkles tag, the wall's and the template's counts up once); a wall without templates
// shows the introduction. Pictures of the library's list and introduction in light and dark.
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "features/generator/presentation/GeneratorScreenController.h"
#include "features/generator/presentation/library/GeneratorLibraryScreen.h"
#include "features/generator/presentation/library/TemplateCard.h"
#include "features/generator/presentation/screen/GeneratorBrowser.h"
#include "features/generator/presentation/screen/GeneratorPanel.h"
#include "features/generator/presentation/screen/GeneratorScreen.h"
#include "features/generator/presentation/widgets/EntryNameView.h"
#include "features/generator/presentation/widgets/GeneratorFullScreenView.h"
#include "features/generator/presentation/widgets/GeneratorSaveButton.h"
#include "core/widgets/SoftButton.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/router/NoteMessenger.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/firestore/Write.h"
#include "platform/router/Router.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tools/template-seed/TemplateSeed.h"

#include <QLineEdit>

#include <algorithm>
#include <any>

namespace vrex::host {
namespace {

using firestore::Value;

const QString kWallId = QStringLiteral("wGenerator01");
const QString kEmptyWallId = QStringLiteral("wGenerator02");

class GeneratorJourneyTest : public testing::SignedInWindowTest {
protected:
    void TearDown() override
    {
        pushed_.reset();
        SignedInWindowTest::TearDown();
    }

    // Before the app starts: the walls and the sample template in the wall creator's name, written
    // on the data folder the app then opens.
    void seedDataFolder()
    {
        backend::EmbeddedBackend seeder;
        QString error;
        ASSERT_TRUE(seeder.start(&error)) << error.toStdString();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto write = [&](const QString& path, const firestore::ValueMap& data) {
            const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
            seeder.firestoreEngine().backend()->commit({firestore::Write::set(path, data)}, firestore::embedded::Auth::server());
        };
        write(QStringLiteral("users/owner"), {{"displayName", "Owen Setter"}, {"createdAt", Value(now)}});
        for (const auto& [id, name] : {std::pair{kWallId, "Boulder Bar"}, std::pair{kEmptyWallId, "Moon Room"}}) {
            write(QStringLiteral("walls/") + id, {{"name", name},
                                                  {"location", "Bratislava"},
                                                  {"creatorId", "owner"},
                                                  {"creatorName", "Owen Setter"},
                                                  {"createdAt", Value(now.addDays(-30))},
                                                  {"routeCount", std::int64_t{0}},
                                                  {"hidden", false}});
        }
        const tools::TemplateSeedResult seeded =
            tools::seedSampleTemplate(seeder, {.wallId = kWallId, .name = QStringLiteral("Cave")});
        ASSERT_TRUE(seeded.done) << seeded.error.toStdString();
        templateId = seeded.templateId;
    }

    // Goes to an address from the page on top, as a link would.
    void open(const QString& path, const QString& fromPage)
    {
        QWidget* page = shown(fromPage);
        router::Router* router = page ? router::Router::maybeOf(page) : nullptr;
        ASSERT_NE(router, nullptr);
        pushed_.emplace(router->push(path));
    }

    // The template's card on screen by the name it reads as.
    TemplateCard* cardNamed(const QString& name) const
    {
        for (QWidget* card : shownAll(QStringLiteral("templateCard"))) {
            if (card->accessibleName() == name) return static_cast<TemplateCard*>(card);
        }
        return nullptr;
    }

    // The wall's routes as the server holds them.
    static std::vector<firestore::ValueMap> routesOn(const QString& wallId)
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("walls/") + wallId + QStringLiteral("/routes");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        std::vector<firestore::ValueMap> out;
        for (const auto& document : server().documentsOf(query)) out.push_back(*document.data);
        return out;
    }
    static std::int64_t countOf(const QString& path)
    {
        const std::optional<firestore::ValueMap> data = stored(path);
        const std::int64_t* count = data ? data->value(QStringLiteral("routeCount")).getIf<std::int64_t>() : nullptr;
        return count ? *count : -1;
    }
    QString noteShown() const
    {
        QWidget* page = shown(QStringLiteral("generatorScreen"));
        router::Router* router = page ? router::Router::maybeOf(page) : nullptr;
        const router::Note* note = router ? router->notes().current() : nullptr;
        return note ? note->message : QString();
    }

    QString templateId;

private:
    std::optional<QCoro::Task<std::any>> pushed_;
};

TEST_F(GeneratorJourneyTest, aSetterGoesFromTheWallsGeneratorButtonToASavedHiddenRoute)
{
    seedDataFolder();
    signInAsNewClimber();

    // The wall's page, and its generator button.
    open(QStringLiteral("/walls/") + kWallId, QStringLiteral("HomeScreen"));
    ASSERT_TRUE(waitFor(QStringLiteral("wallDetailScreen")));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("wallGenerator"), QStringLiteral("generatorLibraryScreen")));
    ASSERT_TRUE(textShown(QStringLiteral("Route generator")));

    // The sample's card: its name, holds and routes; not the setter's own, so no edit buttons.
    ASSERT_TRUE(waitUntil([&] { return cardNamed(QStringLiteral("Cave")) != nullptr; }));
    TemplateCard* cave = cardNamed(QStringLiteral("Cave"));
    EXPECT_EQ(cave->holdsStat()->textView()->text(), QStringLiteral("300 holds"));
    EXPECT_EQ(cave->routesStat()->textView()->text(), QStringLiteral("0 routes"));
    EXPECT_FALSE(cave->notReadyText()->isVisible());
    EXPECT_FALSE(cave->editButton()->isVisible());
    EXPECT_TRUE(shown(QStringLiteral("generatorLibraryCreate")) != nullptr);
    // The photo comes from the app's own file store over the loopback.
    ASSERT_NE(cave->thumb()->photo(), nullptr);
    pictureInBothModes(QStringLiteral("generator-host-library-list"));

    // The card opens the template's generator.
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("generatorScreen"))) return true;
        if (TemplateCard* card = cardNamed(QStringLiteral("Cave"))) click(card->surface());
        return false;
    }));
    QWidget* library = window().findChild<QWidget*>(QStringLiteral("generatorLibraryScreen"));
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(router::Router::maybeOf(library)->location(), QStringLiteral("/walls/") + kWallId + QStringLiteral("/generator/") + templateId);
    auto* generator = static_cast<GeneratorScreen*>(shown(QStringLiteral("generatorScreen")));

    // Routes are proposed ahead of the one shown, by the real generator on the sample wall.
    ASSERT_TRUE(waitUntil([&] {
        GeneratorScreenController* c = generator->controller();
        return c && c->entries().size() >= 2 && c->current() && c->current()->usable();
    }));
    GeneratorScreenController* controller = generator->controller();
    GeneratorPanel* panel = generator->browser()->panel();

    // The next proposal, then full screen and back to the same page.
    click(panel->nextButton());
    ASSERT_TRUE(waitUntil([&] { return controller->index() == 1 && controller->current()->usable(); }));
    controller->openFullscreen();
    ASSERT_TRUE(waitUntil([&] { return generator->browser()->fullscreenView() && generator->browser()->fullscreenView()->isVisible(); }));
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !controller->fullscreen(); }));
    EXPECT_EQ(controller->index(), 1);

    // Renamed and saved: the pill, then the route hidden on the wall with the sparkles tag, the wall's
    // and the template's counts up by one.
    controller->setEditingName(true);
    ASSERT_TRUE(waitUntil([&] { return panel->nameView()->editing(); }));
    panel->nameView()->field()->setText(QStringLiteral("Host line"));
    panel->commitName();
    ASSERT_TRUE(waitUntil([&] { return controller->current()->name == QStringLiteral("Host line"); }));
    click(panel->saveButton());
    ASSERT_TRUE(waitUntil([&] { return routesOn(kWallId).size() == 1; }));
    const firestore::ValueMap route = routesOn(kWallId).front();
    EXPECT_EQ(route.value(QStringLiteral("name")), firestore::Value(QStringLiteral("Host line")));
    EXPECT_EQ(route.value(QStringLiteral("hidden")), firestore::Value(true));
    const firestore::ValueList* tags = route.value(QStringLiteral("tags")).toList();
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(std::any_of(tags->begin(), tags->end(),
                            [](const firestore::Value& tag) { return tag == firestore::Value(QStringLiteral("✨")); }));
    ASSERT_TRUE(waitUntil([&] { return countOf(QStringLiteral("walls/") + kWallId) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return countOf(QStringLiteral("wallTemplates/") + templateId) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return noteShown().startsWith(QStringLiteral("Route “Host line”")); })) << noteShown().toStdString();
    // Once: nothing more arrives while the app goes on.
    const QDeadlineTimer calm(1500);
    waitUntil([&] { return calm.hasExpired(); });
    EXPECT_EQ(routesOn(kWallId).size(), 1u);
    EXPECT_EQ(countOf(QStringLiteral("walls/") + kWallId), 1);
    EXPECT_EQ(countOf(QStringLiteral("wallTemplates/") + templateId), 1);

    // Back to the library.
    click(generator->backButton());
    ASSERT_TRUE(waitUntil([&] { return router::Router::maybeOf(library)->location() == QStringLiteral("/walls/") + kWallId + QStringLiteral("/generator"); }));
    ASSERT_TRUE(waitFor(QStringLiteral("generatorLibraryScreen")));

    // Back once more: the wall's page.
    click(QStringLiteral("generatorLibraryBack"));
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("generatorLibraryScreen")); }));
    ASSERT_TRUE(waitFor(QStringLiteral("wallDetailScreen")));

    // A wall without templates, at its address: the introduction and its button.
    open(QStringLiteral("/walls/") + kEmptyWallId + QStringLiteral("/generator"), QStringLiteral("wallDetailScreen"));
    ASSERT_TRUE(waitFor(QStringLiteral("generatorLibraryIntro")));
    ASSERT_TRUE(waitUntil([&] { return textShown(QStringLiteral("Random route generator")); }));
    EXPECT_TRUE(shown(QStringLiteral("generatorIntroCreate")) != nullptr);
    EXPECT_EQ(shown(QStringLiteral("generatorLibraryCreate")), nullptr);
    pictureInBothModes(QStringLiteral("generator-host-library-intro"));
}

}  // namespace
}  // namespace vrex::host
