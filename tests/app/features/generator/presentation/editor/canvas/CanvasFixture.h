/*
 * Signs a user in on an embedded backend, seeds her wall and gives each test a real editor state
 * whose edits are saved to that store. A test builds a template with baseTemplate, hands it to
 * open, which stores it and loads it into a new state, and then edits through the state with
 * points made by at. Saves wait on the test clock, so passSaveDelay has to run before
 * storedTemplate can show an edit. Messages, haptics and the save count are gathered by callbacks
 * into members that later calls of open do not reset.
 */
#pragma once

// A template editor state over the whole embedded backend (the app's rules, the real file store),
// Alice signed in and editing a template of her wall w1 with a 1200 × 900 photo; English texts,
// haptics recorded, animations off and the app clock under the test's hand.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/motion/MotionSettings.h"
#include "platform/scopes/Haptics.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vrex::testing {

// A test has to call open before holds, drawCircle or passSaveDelay, because these dereference
// state, which is null until then.
class CanvasStateTest : public BackendTest {
protected:
    // 1200 × 900 and the 600 × 450 box have the same 4:3 shape, so photo fractions scale straight
    // to box pixels.
    static constexpr int kPhotoW = 1200;
    static constexpr int kPhotoH = 900;

    void SetUp() override
    {
        BackendTest::SetUp();
        AppStrings::update(l10n::Locale(u"en"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // This callback and the haptics observer capture the fixture, so TearDown must remove both
        // before the fixture is gone.
        setCatalogueLookup([this](const QWidget*) { return english; });
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { haptics.push_back(kind); });
        const QString token = providerToken({{"sub", "100000000000000000041"}, {"name", "Alice"}, {"email", "alice@example.com"}});
        // The wall below needs this uid as its creator, so the sign-in has to finish first.
        alice = awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token))).user.uid();
        drainEvents();
        seed(QStringLiteral("walls/w1"), {{"name", "Boulder bar"}, {"creatorId", alice}});
        repository = std::make_shared<WallTemplateRepository>(backend->firestore(), backend->storage());
    }

    void TearDown() override
    {
        // The state goes first, and the events it left behind are drained while the observers are
        // still set.
        state.reset();
        drainEvents();
        scopes::Haptics::setObserver({});
        setCatalogueLookup({});
    }

    firestore::embedded::EmbeddedBackend& database() { return *backend->firestoreEngine().backend(); }
    void seed(const QString& path, const firestore::ValueMap& data)
    {
        // The permission to wait lasts as long as this object, so it needs a name: an unnamed
        // temporary would end before the commit. The write is made as the server, not as Alice.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        database().commit({firestore::Write::set(path, data)}, firestore::embedded::Auth::server());
    }
    std::optional<WallTemplate> storedTemplate()
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto stored = database().document(QStringLiteral("wallTemplates/") + templateId);
        // Empty when no document is stored under the template's id, so tests check the result
        // before they dereference it.
        if (!stored) return std::nullopt;
        return WallTemplate::fromMap(templateId, *stored->data);
    }

    // The template as stored, named and with its photo, loaded into a new editor state.
    WallTemplate baseTemplate(QList<TemplateHold> holds = {}) const
    {
        WallTemplateData data;
        data.id = templateId;
        data.wallId = QStringLiteral("w1");
        data.authorId = alice;
        data.authorName = QStringLiteral("Alice");
        data.name = QStringLiteral("Cave");
        data.photoUrl = photoUrl;
        data.photoW = kPhotoW;
        data.photoH = kPhotoH;
        data.holds = std::move(holds);
        return WallTemplate(std::move(data));
    }

    // The state with the template loaded, the edit right and the step; the photo box 600 × 450.
    void open(const WallTemplate& wallTemplate, TemplateStep step, bool canEdit = true)
    {
        // The document is stored before the state exists, so later saves meet a template that is
        // already there. A second call replaces the state, and with it the undo stack, tool and
        // step.
        seed(QStringLiteral("wallTemplates/") + templateId, wallTemplate.toMap());
        firestore::ValueMap stored = wallTemplate.toMap();
        state = std::make_unique<TemplateEditorState>(
            TemplateEditorState::Options{.repository = repository, .wallId = QStringLiteral("w1"), .templateId = templateId});
        QObject::connect(state.get(), &TemplateEditorState::message, [this](const QString& text) { messages.push_back(text); });
        QObject::connect(state.get(), &TemplateEditorState::stateChanged, [this] {
            // Counts entries into saving, not signals: saving, saving, idle, saving gives 2.
            if (state->saveState() == TemplateSaveState::saving && lastSaveState != TemplateSaveState::saving) ++saves;
            lastSaveState = state->saveState();
        });
        state->setUser(TemplateEditorState::EditorUser{alice, QStringLiteral("Alice")});
        state->setWallMapImageUrl(QString());
        state->setCanEdit(canEdit);
        state->onTemplateStream(providers::AsyncValue<std::optional<WallTemplate>>::data(wallTemplate));
        settle();
        state->setPhotoRect(QRectF(QPointF(20, 10), box));
        // Accepts a refused goStep if the state is already on the wanted step. A failed assert
        // returns from open only, and the calling test runs on.
        ASSERT_TRUE(state->goStep(step) || state->step() == step);
        ASSERT_EQ(state->step(), step);
    }

    static void settle()
    {
        // Handling one event can queue another, so several passes are made.
        for (int i = 0; i < 5; ++i) drainEvents();
    }
    // Lets the autosave run and its write come back.
    void passSaveDelay()
    {
        // The clock is moved 50 ms beyond the delay to start the save. The write itself finishes
        // through events, hence the wait until the state is no longer saving.
        clock.advance(TemplateEditorState::kSaveDelay + std::chrono::milliseconds(50));
        settle();
        runUntil([this] { return state->saveState() != TemplateSaveState::saving; });
        settle();
    }

    const QList<TemplateHold>& holds() const { return state->wallTemplate()->holds(); }
    // A photo-box point of photo fractions.
    QPointF at(double x, double y) const { return {x * box.width(), y * box.height()}; }
    // A lasso stroke around the centre through n points, as a finger draws it.
    void drawCircle(QPointF centre, double radius, int n = 40)
    {
        // Runs to n inclusive, so the last point returns to the first and closes the ring; n = 40
        // sends 41 points.
        for (int i = 0; i <= n; ++i) {
            const double angle = 2 * M_PI * i / n;
            // The factor 4/3 makes the ring round in pixels. Radius 0.06 is 36 px across the 600
            // px width, and 0.08 of the 450 px height is 36 px too.
            const QPointF p = at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle) * 4 / 3.0);
            if (i == 0) {
                state->strokeDown(p, box);
            } else {
                state->strokeMove(p, box);
            }
        }
        state->strokeUp();
    }

    static TemplateHold dot(double x, double y, HoldGrip grip = HoldGrip::medium, int r = 1)
    {
        return TemplateHold{.x = x, .y = y, .grip = grip, .r = r};
    }

    // Holds the duration scale at 0 for the fixture's whole life, from before SetUp.
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    QString alice;
    const QString templateId = QStringLiteral("tCanvas");
    const QString photoUrl = QStringLiteral("https://photos.test.invalid/wall.jpg");
    const QSizeF box{600, 450};
    std::shared_ptr<WallTemplateRepository> repository;
    std::unique_ptr<TemplateEditorState> state;
    std::vector<QString> messages;
    std::vector<scopes::HapticKind> haptics;
    int saves = 0;
    TemplateSaveState lastSaveState = TemplateSaveState::idle;
};

}  // namespace vrex::testing
