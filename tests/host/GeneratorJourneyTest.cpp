// A setter's way through the route generator in the real window, with the real application library
// and its embedded backend: a wall and the sample template seeded onto the data folder as the
// backend stores a setter's save, the wall's page opened, its "Route generator" button, the
// library with the template's card, the card opening the generator, routes proposed ahead, the
// next page, full screen and back, a rename and the save (the pill, the route hidden on the wall
// with the sparkles tag, the wall's and the template's counts up once); a wall without templates
// shows the introduction. Pictures of the library's list and introduction in light and dark.
// A second way through the same generator by mouse and keyboard: Ctrl+wheel zooms the page photo
// and a swipe then pans it without turning the page, a press held on the photo peeks at the plain
// wall, the grade badge's wheel gives another grade, the options page changes a setting (the route
// shown stays, the ones after it are made anew), the pad opens on the route shown and takes a line
// drawn up the wall, and the regraded route is saved with its grade. Pictures of the route, the full
// screen, the options and the pad in light and dark.
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/grade/GradeWheel.h"
#include "core/widgets/grade/GradeWheelSheet.h"
#include "features/generator/presentation/DrawPad.h"
#include "features/generator/presentation/DrawPadCanvas.h"
#include "features/generator/presentation/GeneratorScreenController.h"
#include "features/generator/presentation/library/GeneratorLibraryScreen.h"
#include "features/generator/presentation/library/TemplateCard.h"
#include "features/generator/presentation/screen/GeneratorBrowser.h"
#include "features/generator/presentation/screen/GeneratorPanel.h"
#include "features/generator/presentation/screen/GeneratorScreen.h"
#include "features/generator/presentation/widgets/EntryNameView.h"
#include "features/generator/presentation/widgets/GeneratorFullScreenView.h"
#include "features/generator/presentation/widgets/GeneratorSaveButton.h"
#include "features/generator/presentation/widgets/GradeBadge.h"
#include "features/generator/presentation/widgets/RoutePage.h"
#include "features/generator/presentation/widgets/ZoomableView.h"
#include "core/widgets/SoftButton.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/router/NoteMessenger.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/firestore/Write.h"
#include "platform/router/Router.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tools/template-seed/TemplateSeed.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <any>
#include <cmath>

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

    // The library's card opens the template's generator, whose proposals are then waited for.
    GeneratorScreen* openGenerator()
    {
        open(QStringLiteral("/walls/") + kWallId + QStringLiteral("/generator"), QStringLiteral("HomeScreen"));
        const bool opened = waitUntil([&] {
            if (shown(QStringLiteral("generatorScreen"))) return true;
            if (TemplateCard* card = cardNamed(QStringLiteral("Cave"))) click(card->surface());
            return false;
        });
        if (!opened) return nullptr;
        auto* generator = static_cast<GeneratorScreen*>(shown(QStringLiteral("generatorScreen")));
        const bool proposed = waitUntil([&] {
            GeneratorScreenController* c = generator->controller();
            return c && c->entries().size() >= 2 && c->current() && c->current()->usable();
        });
        return proposed ? generator : nullptr;
    }

    // A mouse event on the innermost widget under a point of `on`, as the window would deliver it.
    static void mouseOn(QWidget* on, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget* target = on->childAt(at.toPoint());
        if (!target) target = on;
        const QPointF local = target->mapFrom(on, at);
        QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void press(QWidget* on, QPointF at) { mouseOn(on, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    static void moveHeld(QWidget* on, QPointF at) { mouseOn(on, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    static void release(QWidget* on, QPointF at) { mouseOn(on, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // A drag in small steps, as a hand moves.
    static void drag(QWidget* on, const QList<QPointF>& points)
    {
        press(on, points.first());
        for (qsizetype i = 1; i < points.size(); ++i) moveHeld(on, points[i]);
        release(on, points.last());
    }

    // Taps the control until the condition holds: a tap right after another is held back (against
    // double taps), and a person taps again after a moment.
    bool tapUntil(const std::function<QWidget*()>& control, const std::function<bool()>& condition)
    {
        QElapsedTimer since;
        return waitUntil([&] {
            if (condition()) return true;
            if (since.isValid() && since.elapsed() < 300) return false;
            QWidget* target = control();
            if (!target || !target->isVisible() || !target->isEnabled()) return false;
            click(target);
            since.start();
            return condition();
        });
    }
    bool tapUntil(const QString& name, const std::function<bool()>& condition)
    {
        return tapUntil([&] { return shown(name); }, condition);
    }

    // The mouse wheel turned with Ctrl held over a point of `on`, delivered to the photo's zoom view:
    // a wheel event made here is not passed on to parents as the platform's own would be.
    static void ctrlWheel(QWidget* on, ZoomableView* target, QPointF at, int notches)
    {
        const QPointF local = target->mapFrom(on, at);
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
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

TEST_F(GeneratorJourneyTest, aSetterZoomsPeeksRegradesChangesOptionsDrawsALineAndSavesTheRegradedRoute)
{
    seedDataFolder();
    signInAsNewClimber();
    GeneratorScreen* generator = openGenerator();
    ASSERT_NE(generator, nullptr);
    GeneratorScreenController* controller = generator->controller();
    GeneratorBrowser* browser = generator->browser();
    GeneratorPanel* panel = browser->panel();
    pictureInBothModes(QStringLiteral("generator-host-route"));

    // Ctrl+wheel on the page's photo zooms it in; a sideways drag then pans the photo and the page
    // stays where it is.
    RoutePage* page = browser->routePage(controller->index());
    ASSERT_NE(page, nullptr);
    ZoomableView* zoom = page->zoomView();
    const QPointF middle = page->photoRect().center();
    ctrlWheel(page, zoom, middle, 3);
    ASSERT_TRUE(waitUntil([&] { return zoom->zoomedIn() && controller->pageZoomed(); }));
    const QTransform zoomed = zoom->transform();
    QList<QPointF> swipe;
    for (int i = 0; i <= 12; ++i) swipe.push_back(middle + QPointF(-12.0 * i, 0));
    drag(page, swipe);
    ASSERT_TRUE(waitUntil([&] { return !zoom->interacting(); }));
    EXPECT_NE(zoom->transform(), zoomed) << "the swipe pans the zoomed photo";
    EXPECT_TRUE(zoom->zoomedIn());
    const QDeadlineTimer settle(400);
    waitUntil([&] { return settle.hasExpired(); });
    EXPECT_EQ(controller->index(), 0) << "a zoomed page is never turned by a swipe";
    // Zoomed back out, the page is as before.
    ctrlWheel(page, zoom, middle, -6);
    ASSERT_TRUE(waitUntil([&] { return !zoom->zoomedIn() && !controller->pageZoomed(); }));

    // Held on the photo: the plain wall while the press lasts, the route again after it.
    const PhotoView before = page->photoView();
    ASSERT_NE(before, PhotoView::plain);
    press(page, middle);
    ASSERT_TRUE(waitUntil([&] { return controller->peek() && page->photoView() == PhotoView::plain; }));
    release(page, middle);
    ASSERT_TRUE(waitUntil([&] { return !controller->peek() && page->photoView() == before; }));
    EXPECT_EQ(controller->index(), 0);

    // The full screen shows the same proposal.
    controller->openFullscreen();
    ASSERT_TRUE(waitUntil([&] { return browser->fullscreenView() && browser->fullscreenView()->isVisible(); }));
    pictureInBothModes(QStringLiteral("generator-host-fullscreen"));
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !controller->fullscreen(); }));

    // The grade badge opens the wheel; one grade harder and confirmed, the badge shows it.
    const GeneratorEntryPtr shownRoute = controller->current();
    const QString firstGrade = shownRoute->grade;
    GradeWheelSheet* sheet = nullptr;
    ASSERT_TRUE(tapUntil([&] { return panel->gradeBadge(); }, [&] {
        for (GradeWheelSheet* s : window().findChildren<GradeWheelSheet*>()) {
            if (s->isVisible()) sheet = s;
        }
        return sheet != nullptr;
    }));
    QTest::keyClick(sheet->fontWheel(), Qt::Key_Down);
    ASSERT_TRUE(tapUntil(QStringLiteral("gradeWheelConfirm"), [&] { return shownRoute->grade != firstGrade && panel->gradeBadge()->grade() == shownRoute->grade; }))
        << shownRoute->grade.toStdString();
    const QString regraded = shownRoute->grade;
    EXPECT_EQ(controller->current(), shownRoute);

    // The options page: the dyno switched on and back to the route. The route shown stays, the ones
    // after it are proposed anew.
    ASSERT_GE(controller->entries().size(), 2);
    const GeneratorEntryPtr nextBefore = controller->entries().at(1);
    ASSERT_TRUE(tapUntil([&] { return panel->settingsButton(); }, [&] { return shown(QStringLiteral("dynoSwitch")) != nullptr; }));
    pictureInBothModes(QStringLiteral("generator-host-options"));
    ASSERT_FALSE(controller->settings().options().dyno);
    ASSERT_TRUE(tapUntil(QStringLiteral("dynoSwitch"), [&] { return controller->settings().options().dyno; }));
    ASSERT_TRUE(tapUntil(QStringLiteral("optionsBack"), [&] { return !shown(QStringLiteral("generatorOptionsScreen")); }));
    ASSERT_TRUE(waitUntil([&] {
        return !controller->settingsPending() && controller->entries().size() >= 2 && controller->entries().at(1) != nextBefore &&
               controller->entries().at(1)->usable();
    }));
    EXPECT_EQ(controller->index(), 0);
    EXPECT_EQ(controller->current(), shownRoute);
    EXPECT_EQ(shownRoute->grade, regraded);

    // The pad opens on the route shown, as the options page's draw chip asks the screen (the chip
    // itself is inert here: the default settings pick the shape at random; the options tests press
    // it). A line from the start band up past the top line is taken and the pad closes on the same
    // route.
    controller->startDrawing();
    ASSERT_TRUE(waitUntil([&] { return controller->drawing() && generator->drawPad() && generator->drawPad()->isVisible(); }));
    DrawPad* pad = generator->drawPad();
    ASSERT_TRUE(waitUntil([&] { return pad->canvas()->width() > 0 && pad->canvas()->height() > 0; }));
    pictureInBothModes(QStringLiteral("generator-host-pad"));
    const WallTemplate& wall = *controller->wallTemplate();
    ASSERT_TRUE(wall.startLo().has_value());
    const double from = wall.startLo()->at(0.5) - 0.04;
    const double to = wall.top().at(0.5) - 0.04;
    QList<QPointF> line;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        line.push_back(QPointF((0.45 + 0.1 * std::sin(t * 3)) * pad->canvas()->width(), (from + (to - from) * t) * pad->canvas()->height()));
    }
    drag(pad->canvas(), line);
    ASSERT_TRUE(waitUntil([&] { return !controller->drawing() && !generator->drawPad(); }));
    EXPECT_EQ(controller->settings().options().shape, RouteShape::custom);
    EXPECT_GE(controller->settings().options().customPath.size(), 2);
    EXPECT_EQ(controller->current(), shownRoute);
    EXPECT_EQ(shownRoute->grade, regraded);

    // Saved with the grade it was given.
    ASSERT_TRUE(tapUntil([&] { return panel->saveButton(); }, [&] { return shownRoute->saving || shownRoute->savedId; }));
    ASSERT_TRUE(waitUntil([&] { return routesOn(kWallId).size() == 1; }));
    EXPECT_EQ(routesOn(kWallId).front().value(QStringLiteral("grade")), firestore::Value(regraded));
    ASSERT_TRUE(waitUntil([&] { return countOf(QStringLiteral("walls/") + kWallId) == 1; }));
}

}  // namespace
}  // namespace vrex::host
