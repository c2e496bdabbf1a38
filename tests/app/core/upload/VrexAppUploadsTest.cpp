// The root application object with the upload queue: the overlay stands above the routed page, and
// the signed-in user's unfinished uploads come back when the session starts.
#include "app/VrexApp.h"
#include "core/upload/UploadStatusOverlay.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/NoteView.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/upload/UploadFixture.h"

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;

namespace {

class VrexAppUploadsTest : public UploadTest {
protected:
    motion::ScopedDurationScale instant{0};
};

}  // namespace

TEST_F(VrexAppUploadsTest, theSessionOfTheSignedInUserBringsBackItsUploadsAboveEveryPage)
{
    // Left unfinished by an earlier run of this user, and one of another user.
    const Completer<void> gate = hold("a");
    keptUploadJobs::put(store, uid,
                        KeptUploadJob{.key = "k1", .kind = photoKind, .inputs = photoInputs("a"), .label = "Photo a"});
    keptUploadJobs::put(store, "another-uid",
                        KeptUploadJob{.key = "k2", .kind = photoKind, .inputs = photoInputs("b"), .label = "Photo b"});

    auto session = newSession(store);
    auto* scope = new providers::ProviderScope(session);
    auto* app = new VrexApp;
    scope->setChild(app);
    scope->resize(1000, 700);
    scope->show();
    ASSERT_TRUE(runUntil([&] { return !jobsOf(*session).empty(); }));
    settle();

    const UploadJobList jobs = jobsOf(*session);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].label, "Photo a");
    EXPECT_EQ(runs["a"], 1);
    EXPECT_EQ(runs["b"], 0);

    // The overlay covers the page stack above the routed content and shows the pill 18 above the
    // bottom of this wide window.
    UploadStatusOverlay* overlay = app->uploadOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parentWidget(), app->pageStack());
    EXPECT_EQ(overlay->geometry(), app->pageStack()->rect());
    QWidget* content = app->pageStack()->findChild<QWidget*>("routedContent");
    ASSERT_TRUE(content);
    const QObjectList& order = app->pageStack()->children();
    EXPECT_GT(order.indexOf(overlay), order.indexOf(content)) << "painted above the page";
    ASSERT_EQ(overlay->pills().size(), 1u);
    EXPECT_EQ(app->pageStack()->height() - overlay->pills()[0]->geometry().bottom() - 1, 18);

    gate.complete();
    settle();
    EXPECT_EQ(jobsOf(*session)[0].phase, UploadPhase::done);
    EXPECT_TRUE(keptUploadJobs::load(*store, uid).empty());
    EXPECT_EQ(keptUploadJobs::load(*store, "another-uid").size(), 1u);
    delete scope;
}

TEST_F(VrexAppUploadsTest, aNoteFloatsAboveTheUploadPillsAndComesBackDownWhenTheyGo)
{
    const Completer<void> gate = hold("a");
    keptUploadJobs::put(store, uid,
                        KeptUploadJob{.key = "k1", .kind = photoKind, .inputs = photoInputs("a"), .label = "Photo a"});
    auto session = newSession(store);
    auto* scope = new providers::ProviderScope(session);
    auto* app = new VrexApp;
    scope->setChild(app);
    scope->resize(1000, 700);
    scope->show();
    ASSERT_TRUE(runUntil([&] { return app->uploadOverlay()->pills().size() == 1u; }));
    settle();
    ASSERT_TRUE(app->router());
    ASSERT_TRUE(app->routerView());
    runUnawaited([](std::shared_ptr<router::NoteMessenger> notes) -> QCoro::Task<> {
        router::Note note{.message = QStringLiteral("Route “Early bird” is saved")};
        co_await notes->show(std::move(note));
    }(app->router()->notesPtr()));
    settle();

    router::NoteView* note = app->routerView()->noteView();
    ASSERT_TRUE(note->isVisible());
    const auto inStack = [&](QWidget* w) { return QRect(w->mapTo(app->pageStack(), QPoint(0, 0)), w->size()); };
    const QRect pill = inStack(app->uploadOverlay()->pills()[0]);
    const QRect shown = inStack(note);
    EXPECT_FALSE(shown.intersects(pill)) << "the note above the pill, not under it";
    EXPECT_LT(shown.bottom(), pill.top());

    // The upload ends and its pill goes: the note goes back to its own margin at the bottom.
    gate.complete();
    settle();
    advance(std::chrono::seconds(3));  // a done pill stays a moment
    ASSERT_TRUE(runUntil([&] { return app->uploadOverlay()->pills().empty(); }));
    ASSERT_TRUE(note->isVisible()) << "the note is shown for longer";
    EXPECT_EQ(note->bottomClearance(), 0);
    EXPECT_GT(inStack(note).top(), shown.top());
    delete scope;
}
