// A climber unpins two walls one after the other in the walls list of the real window, with the
// real application library and its fades running: the second "Removed from favourites" note
// replaces the first and shows its text, Undo and close; it stays until used, and its Undo pins
// the second wall again.
#include "core/widgets/StyledText.h"
#include "platform/router/NoteView.h"
#include "tests/support/AwaitTask.h"
#include "tests/host/SignedInWindowFixture.h"

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::runUntil;

class FavouritesNoteTest : public testing::SignedInWindowTest {
protected:
    QWidget* cardNamed(const QString& name) const
    {
        for (QWidget* card : shownAll(QStringLiteral("wallCard"))) {
            for (QWidget* child : card->findChildren<QWidget*>()) {
                if (child->accessibleName() == name) return card;
            }
        }
        return nullptr;
    }
    QWidget* pinOf(const QString& wall) const
    {
        QWidget* card = cardNamed(wall);
        return card ? card->findChild<QWidget*>(QStringLiteral("wallCardPin")) : nullptr;
    }
    // Presses the wall's pin once it says the given thing ("Pin wall", "Remove from favourites").
    void pressPin(const QString& wall, const QString& saying) const
    {
        ASSERT_TRUE(runUntil([&] { return pinOf(wall) && pinOf(wall)->isVisible() && pinOf(wall)->toolTip() == saying; },
                             testing::kSignedInWaitMs))
            << wall.toStdString() << " " << saying.toStdString();
        click(pinOf(wall));
    }
    bool favourite(const QString& wallId) const
    {
        const firestore::Firestore db = firestore::Firestore::instance();
        return vrex::testing::awaitTask(db.doc(QStringLiteral("favorites/") + uid + QLatin1Char('_') + wallId).get()).exists();
    }
    router::NoteView* noteView() const
    {
        for (auto* view : window().findChildren<router::NoteView*>()) {
            if (view->isVisible()) return view;
        }
        return nullptr;
    }
    // The note is on screen with its text, Undo and close, each whole inside it.
    bool offerShownInFull() const
    {
        router::NoteView* view = noteView();
        if (!view || !view->contentWidget() || !view->actionButton() || !view->closeButton()) return false;
        auto* text = view->contentWidget()->findChild<StyledText*>();
        bool whole = text && text->isVisible() && text->text() == QStringLiteral("Removed from favourites") &&
                     view->actionButton()->text() == QStringLiteral("Undo");
        for (QWidget* part : {view->contentWidget(), static_cast<QWidget*>(view->actionButton()),
                              static_cast<QWidget*>(view->closeButton())}) {
            whole = whole && part->isVisible() && view->rect().contains(part->geometry()) &&
                    part->height() >= part->minimumSizeHint().height();
        }
        return whole;
    }
};

TEST_F(FavouritesNoteTest, aSecondUnpinWhileTheFirstNoteShowsIsOfferedInFullAndUndone)
{
    signInAsNewClimber();
    const auto wall = [](const QString& name, std::int64_t routes) {
        return ValueMap{{QStringLiteral("name"), Value(name)},
                        {QStringLiteral("location"), Value(QStringLiteral("Bratislava"))},
                        {QStringLiteral("country"), Value(QStringLiteral("Slovensko"))},
                        {QStringLiteral("creatorId"), Value(QStringLiteral("setter"))},
                        {QStringLiteral("creatorName"), Value(QStringLiteral("Setter"))},
                        {QStringLiteral("routeCount"), Value(routes)},
                        {QStringLiteral("hidden"), Value(false)}};
    };
    serverWrites({firestore::Write::set(QStringLiteral("walls/boulderBar1"), wall(QStringLiteral("Boulder Bar"), 40)),
                  firestore::Write::set(QStringLiteral("walls/vertikal22"), wall(QStringLiteral("Vertikal"), 25))});
    ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));

    const QString pin = QStringLiteral("Pin wall");
    const QString unpin = QStringLiteral("Remove from favourites");
    pressPin(QStringLiteral("Boulder Bar"), pin);
    pressPin(QStringLiteral("Vertikal"), pin);
    ASSERT_TRUE(runUntil([&] { return favourite(QStringLiteral("boulderBar1")) && favourite(QStringLiteral("vertikal22")); },
                         testing::kSignedInWaitMs));

    // The first note in full, its fade-in over, as the climber reads it.
    pressPin(QStringLiteral("Boulder Bar"), unpin);
    ASSERT_TRUE(runUntil([&] { return offerShownInFull() && !noteView()->graphicsEffect(); }, testing::kSignedInWaitMs));
    pressPin(QStringLiteral("Vertikal"), unpin);
    ASSERT_TRUE(runUntil([&] { return !favourite(QStringLiteral("vertikal22")); }, testing::kSignedInWaitMs));
    ASSERT_TRUE(runUntil([&] { return offerShownInFull(); }, testing::kSignedInWaitMs));
    pictureInBothModes(QStringLiteral("host-favourites-second-removal"));
    ASSERT_TRUE(offerShownInFull());

    QTest::mouseClick(noteView()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return favourite(QStringLiteral("vertikal22")); }, testing::kSignedInWaitMs));
    EXPECT_FALSE(favourite(QStringLiteral("boulderBar1")));
    EXPECT_TRUE(runUntil([&] { return noteView() == nullptr; }, testing::kSignedInWaitMs)) << "the note leaves once used";
}

}  // namespace
}  // namespace vrex::host
