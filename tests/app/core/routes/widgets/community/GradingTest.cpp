// Grading a route from its badge over the real route repository on the embedded backend with the
// app's rules, signed in as a climber who did not make the route: when the badge is tappable and
// shows its pencil, how it turns plain when three days have passed on the app's clock, the
// awareness question, the wheel driven by keys, what is stored (grade, stamp kept or deleted), what
// changes nothing, the notes, and pictures in both modes (VREX_PICTURES_DIR=<folder> keeps them).
#include "core/routes/GradeWindow.h"
#include "core/routes/widgets/SetGradeSheet.h"
#include "core/routes/widgets/TappableGrade.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeWheel.h"
#include "core/widgets/grade/GradeWheelSheet.h"
#include "tests/app/core/routes/widgets/community/CommunityFixture.h"

#include <QPainter>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// A grade badge as the route screens draw one: the grade on a rounded tint.
class GradingTestBadge final : public QWidget {
public:
    // The fixed size keeps layouts from stretching the badge, so the sizes around it can be worked
    // out: 48 by 28 alone, 53 by 33 once the pencil's 5 px are added.
    explicit GradingTestBadge(QString grade) : grade_(std::move(grade)) { setFixedSize(48, 28); }

protected:
    // The tint is filled with the pen off so that it gets no outline, and the pen is then set for
    // the text. That text uses the theme's accent, the same colour the picture tests look for in
    // the pencil, so a search for a missing pencil must leave the badge's own area out.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(brand::blue, 0.14));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        painter.setPen(colorsOf(this).accent);
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, grade_);
    }

private:
    QString grade_;
};

// The helpers follow the order of the flow: badgeOf() places a badge, tap() opens the question or
// the wheel, press() answers the question, choose() picks on the wheel and stored() reads the
// result. Each of the first four lets pending events run before it returns, so a test can check
// right after the call.
class GradingTest : public CommunityTest {
protected:
    // Needs openWindow() first. The grade goes in twice, as drawn text and as the value that
    // decides the mode; a later setGrade() leaves the drawn text as it was, since GradingTestBadge
    // has no way to change it.
    TappableGrade* badgeOf(const ClimbingRoute& route, const QString& routeId = QStringLiteral("r1"))
    {
        auto* grade = new TappableGrade(new GradingTestBadge(route.grade), route.grade, QStringLiteral("w1"), routeId,
                                        route.gradeSetAt);
        window->place(grade);
        settle();
        return grade;
    }
    // A route that exists in memory only, enough for tests of the mode. A stamp of nullopt means
    // that no first grading is recorded.
    ClimbingRoute graded(const QString& grade, std::optional<QDateTime> gradeSetAt)
    {
        ClimbingRoute route;
        route.grade = grade;
        route.gradeSetAt = gradeSetAt;
        return route;
    }
    void tap(TappableGrade* grade)
    {
        QTest::mouseClick(grade, Qt::LeftButton);
        settle();
    }
    // Finds the button by its object name in the dialog on top. A failed ASSERT leaves this helper
    // only and the calling test runs on, so the name is printed to tell which press went wrong.
    void press(const char* name)
    {
        auto* dialog = topModal();
        ASSERT_NE(dialog, nullptr) << name;
        auto* target = dialog->findChild<ActionButton*>(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr) << name;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    // Null when nothing is open and also when the question is on top, because topModal() casts the
    // content to the asked type. A null result therefore says that no wheel is on top.
    GradeWheelSheet* wheel() const { return topModal<GradeWheelSheet>(); }
    // Keys on the wheel's Font column, then Enter.
    void choose(std::initializer_list<Qt::Key> keys)
    {
        // An empty list of keys is allowed and means Enter alone, which takes the grade the wheel
        // opened at.
        GradeWheelSheet* sheet = wheel();
        ASSERT_NE(sheet, nullptr);
        for (Qt::Key key : keys) QTest::keyClick(sheet->fontWheel(), key);
        settle();
        QTest::keyClick(sheet->fontWheel(), Qt::Key_Return);
        settle();
    }
    // Reads the backend's document and not the repository's view of it, so a write still waiting
    // for the network does not show here.
    ValueMap stored() { return storedRoute(QStringLiteral("w1"), QStringLiteral("r1")); }
};

TEST_F(GradingTest, theBadgeIsTappableForAQuestionMarkAndWhileTheWindowIsOpen)
{
    openWindow();
    const QDateTime now = clock.now();
    using Mode = TappableGrade::Mode;
    struct Case {
        const char* label;
        ClimbingRoute route;
        QString routeId;
        Mode mode;
    };
    // The limit itself is outside the window: 72 * 3600 - 60 = 259140 seconds ago is still open,
    // while a full three days ago is plain. A "?" wins over a stamp of any age, and an empty route
    // id makes the badge plain whatever its grade.
    const Case cases[] = {
        {"graded by its author", graded("6B+", std::nullopt), "r1", Mode::plain},
        {"unknown", graded("?", std::nullopt), "r1", Mode::unknown},
        {"unknown with blanks and an old stamp", graded(" ? ", now.addDays(-9)), "r1", Mode::unknown},
        {"first graded a minute short of three days ago", graded("6B+", now.addSecs(-(72 * 3600 - 60))), "r1",
         Mode::windowOpen},
        {"first graded three days ago", graded("6B+", now.addDays(-3)), "r1", Mode::plain},
        {"no route id", graded("?", std::nullopt), "", Mode::plain},
        {"no route id inside the window", graded("6B+", now.addDays(-1)), "", Mode::plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TappableGrade* grade = badgeOf(c.route, c.routeId);
        EXPECT_EQ(grade->mode(), c.mode);
        const bool tappable = c.mode != Mode::plain;
        EXPECT_EQ(grade->hasOnTap(), tappable);
        EXPECT_EQ(grade->focusPolicy() != Qt::NoFocus, tappable);
        EXPECT_EQ(grade->toolTip(), tappable ? "Change the grade" : "");
        const bool pencil = c.mode == Mode::windowOpen;
        EXPECT_EQ(grade->pencil()->isVisible(), pencil);
        // The pencil reaches 5 px past the badge's top right corner.
        const QSize badge = grade->badge()->size();
        // Worked through for the 48 by 28 badge: the whole becomes 53 by 33, the 16 px pencil
        // starts at x = 48 + 5 - 16 = 37, and the badge moves down to y = 5.
        EXPECT_EQ(grade->size(), pencil ? badge + QSize(5, 5) : badge);
        if (pencil) {
            EXPECT_EQ(grade->pencil()->geometry(), QRect(badge.width() + 5 - 16, 0, 16, 16));
            EXPECT_EQ(placeOf(grade->badge(), grade).topLeft(), QPoint(0, 5));
        }
        // Takes the badge out of the window before the next case places its own.
        delete grade;
    }
}

TEST_F(GradingTest, theWindowClosesByItselfWhenThreeDaysHavePassed)
{
    openWindow();
    // Leaves 60 seconds of the window, which the two advances below use up as 59 and 1.
    const QDateTime stamp = clock.now().addSecs(-(72 * 3600 - 60));  // 2 days 23 h 59 min ago
    TappableGrade* grade = badgeOf(graded("6B+", stamp));
    ASSERT_EQ(grade->mode(), TappableGrade::Mode::windowOpen);
    clock.advance(59s);
    settle();
    EXPECT_EQ(grade->mode(), TappableGrade::Mode::windowOpen);
    // Now exactly 72 hours have passed. Nothing is set on the badge between the two checks, so the
    // change has to come from the badge following the clock.
    clock.advance(1s);
    settle();
    EXPECT_EQ(grade->mode(), TappableGrade::Mode::plain);
    EXPECT_FALSE(grade->pencil()->isVisible());
    EXPECT_EQ(grade->size(), grade->badge()->size());
    EXPECT_EQ(grade->focusPolicy(), Qt::NoFocus);
    tap(grade);
    // Asking for a plain QWidget matches a modal with any content, so null rules out the question
    // and the wheel alike.
    EXPECT_EQ(topModal<QWidget>(), nullptr) << "a plain badge opens nothing";

    // Given a new first grading (the route was set back to "?" and graded again), it opens again.
    grade->setGrade(QStringLiteral("6C"), clock.now());
    // Checked without settle(): the mode is already right when setGrade() returns.
    EXPECT_EQ(grade->mode(), TappableGrade::Mode::windowOpen);
}

TEST_F(GradingTest, aFirstGradingAsksThenStampsCorrectionsKeepTheStampAndQuestionMarkDeletesIt)
{
    // Leaves climber 702 signed in before the window opens, and keeps that user's id in climber
    // for the updatedBy check below.
    const ClimbingRoute unknown = routeByAnotherClimber(QStringLiteral("?"));
    openWindow();
    TappableGrade* grade = badgeOf(unknown);
    ASSERT_EQ(grade->mode(), TappableGrade::Mode::unknown);
    EXPECT_FALSE(grade->pencil()->isVisible()) << "a \"?\" badge carries no pencil of its own";

    // The question, from the keyboard.
    grade->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grade, Qt::Key_Return);
    settle();
    VrexDialogFrame* question = topModal();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title()->text(), "Do you know how hard this route is?");
    const auto texts = question->bodyArea()->findChildren<StyledText*>();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0]->text(), english->gradeAwareBody());
    auto* info = question->findChild<InfoDot*>(QStringLiteral("gradeAwareInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title(), "Do you know how hard this route is?");
    EXPECT_EQ(info->text(), english->gradeAwareInfo());
    EXPECT_EQ(question->findChild<ActionButton*>(QStringLiteral("confirm"))->label(), "Yes, I can rate it");
    press("confirm");

    // The wheel opens at 6A with "?" first; three steps down is 6B+.
    GradeWheelSheet* sheet = wheel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->fontWheel()->selectedItem(), "6A");
    EXPECT_EQ(sheet->fontWheel()->items().front(), "?");
    // Taken before the choice. The manual clock stands still meanwhile, so the stored stamp can be
    // compared for equality and not just for being close.
    const firestore::Timestamp firstGrading = now();
    choose({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    EXPECT_EQ(wheel(), nullptr);
    ValueMap data = stored();
    EXPECT_EQ(data.value("grade"), Value(QStringLiteral("6B+")));
    EXPECT_EQ(data.value("gradeSetAt"), Value(firstGrading));
    EXPECT_EQ(data.value("updatedBy"), Value(climber));
    EXPECT_EQ(noteText(), "Grade set: 6B+");
    clearNotes();

    // Two days later the badge shows its pencil and opens the wheel at 6B+ without the question;
    // 6C keeps the first grading's stamp.
    clock.advance(48h);
    grade->setGrade(QStringLiteral("6B+"), storedRouteValue().gradeSetAt);
    ASSERT_EQ(grade->mode(), TappableGrade::Mode::windowOpen);
    EXPECT_TRUE(grade->pencil()->isVisible());
    tap(grade);
    // The wheel is on top here, but it is not a VrexDialogFrame, so the default type gives null.
    EXPECT_EQ(topModal(), nullptr) << "no question inside the window";
    ASSERT_NE(wheel(), nullptr);
    EXPECT_EQ(wheel()->fontWheel()->selectedItem(), "6B+");
    choose({Qt::Key_Down});
    data = stored();
    EXPECT_EQ(data.value("grade"), Value(QStringLiteral("6C")));
    EXPECT_EQ(data.value("gradeSetAt"), Value(firstGrading));
    // The clock has moved two days since the first grading, so this tells the two stamps apart:
    // updatedAt follows the correction and gradeSetAt stays.
    EXPECT_EQ(data.value("updatedAt"), Value(now()));
    EXPECT_EQ(noteText(), "Grade set: 6C");
    clearNotes();

    // Choosing the grade it has writes nothing and says nothing (a click on the pencil opens it too).
    grade->setGrade(QStringLiteral("6C"), storedRouteValue().gradeSetAt);
    // Without this minute a needless write would store the same updatedAt as before and the
    // comparison below would not notice it.
    clock.advance(1min);
    QTest::mouseClick(grade->pencil(), Qt::LeftButton);
    settle();
    ASSERT_NE(wheel(), nullptr);
    EXPECT_EQ(wheel()->fontWheel()->selectedItem(), "6C");
    const Value updatedBefore = stored().value("updatedAt");
    choose({});
    EXPECT_EQ(stored().value("updatedAt"), updatedBefore);
    EXPECT_EQ(stored().value("grade"), Value(QStringLiteral("6C")));
    EXPECT_EQ(noteText(), "");

    // "?" inside the window sets the route back and deletes the stamp.
    tap(grade);
    // Home goes to the first item, which is the "?".
    choose({Qt::Key_Home});
    data = stored();
    EXPECT_EQ(data.value("grade"), Value(QStringLiteral("?")));
    EXPECT_FALSE(data.contains("gradeSetAt"));
    EXPECT_EQ(noteText(), "Grade set back to “?”");
    clearNotes();

    // Unknown again: the next grading asks the question anew and starts a new window.
    const ClimbingRoute again = storedRouteValue();
    EXPECT_EQ(again.gradeSetAt, std::nullopt);
    grade->setGrade(again.grade, again.gradeSetAt);
    EXPECT_EQ(grade->mode(), TappableGrade::Mode::unknown);
    tap(grade);
    ASSERT_NE(topModal(), nullptr);
    press("confirm");
    ASSERT_NE(wheel(), nullptr);
    EXPECT_EQ(wheel()->fontWheel()->selectedItem(), "6A");
    // One step up from 6A, which shows that easier grades than the starting one can be reached.
    choose({Qt::Key_Up});
    data = stored();
    EXPECT_EQ(data.value("grade"), Value(QStringLiteral("5+")));
    // This is 48 hours and one minute after the first grading, so an old stamp brought back would
    // fail here.
    EXPECT_EQ(data.value("gradeSetAt"), Value(now()));
}

TEST_F(GradingTest, dismissingTheQuestionOrTheWheelOrChoosingQuestionMarkAgainChangesNothing)
{
    const ClimbingRoute unknown = routeByAnotherClimber(QStringLiteral("?"));
    openWindow();
    TappableGrade* grade = badgeOf(unknown);
    // The whole document is kept, so the comparison at the end covers every field and not just the
    // grade.
    const ValueMap before = stored();

    tap(grade);
    press("cancel");
    EXPECT_EQ(topModal<QWidget>(), nullptr) << "no wheel after a refusal";

    tap(grade);
    press("confirm");
    ASSERT_NE(wheel(), nullptr);
    // Closes the wheel with no grade chosen, as a dismissal does.
    window->router().rootNavigator().maybePop();
    settle();
    EXPECT_EQ(wheel(), nullptr);

    tap(grade);
    press("confirm");
    choose({Qt::Key_Home});
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(noteText(), "");

    // A second tap while the flow runs opens nothing more.
    tap(grade);
    tap(grade);
    // The two entries are the page and one question; a second flow would have added a third.
    EXPECT_EQ(window->router().rootNavigator().entries().size(), 2u);
    press("cancel");
}

TEST_F(GradingTest, aSlowWriteIsConfirmedAfterThreeSecondsEvenWhenTheBadgeHasGone)
{
    const ClimbingRoute unknown = routeByAnotherClimber(QStringLiteral("?"));
    openWindow();
    // A guarded pointer, which turns null when the badge is deleted in the middle of the flow
    // below.
    QPointer<TappableGrade> grade = badgeOf(unknown);
    // Cut before the tap, so the write started by the wheel cannot finish until the network is
    // back.
    setNetwork(false);
    tap(grade);
    press("confirm");
    choose({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    EXPECT_EQ(noteText(), "") << "the write is still waiting";
    // The flow has to go on without the widget that started it, since the note is still due after
    // this.
    delete grade.data();
    settle();
    clock.advance(3s);
    settle();
    EXPECT_EQ(noteText(), "Grade set: 6B+");
    EXPECT_EQ(stored().value("grade"), Value(QStringLiteral("?"))) << "not yet on the server";

    // The waiting write goes through on reconnection, with no further action by the climber. It
    // carries the stamp along with the grade.
    setNetwork(true);
    settle();
    EXPECT_EQ(stored().value("grade"), Value(QStringLiteral("6B+")));
    EXPECT_TRUE(stored().contains("gradeSetAt"));
}

TEST_F(GradingTest, aFailedWriteIsToldWhileTheBadgeIsThere)
{
    const ClimbingRoute unknown = routeByAnotherClimber(QStringLiteral("?"));
    openWindow();
    // The badge is built while the route still exists and keeps its "?", so it can still be tapped
    // after the deletion.
    TappableGrade* grade = badgeOf(unknown);
    // The author deleted the route meanwhile.
    signOut();
    signInAs(QStringLiteral("701"));
    // Awaited, so the route is gone before the climber signs in again and grades it.
    awaitTask(routes->deleteRoute(QStringLiteral("w1"), QStringLiteral("r1")));
    signOut();
    signInAs(QStringLiteral("702"));

    tap(grade);
    press("confirm");
    choose({Qt::Key_Down});
    EXPECT_EQ(noteText(), english->navNotAvailable());
    // The failed grading must not bring the document back with only the graded fields in it.
    EXPECT_FALSE(exists(routePath("w1", "r1")));
}

class GradingPicturesTest : public GradingTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // Part of each picture's name, so the light and dark runs do not share one.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(GradingPicturesTest, theBadgeWithItsPencilAndTheAwarenessQuestion)
{
    openWindow(GetParam());
    auto* card = window->place(new QWidget);
    card->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto* open = new TappableGrade(new GradingTestBadge(QStringLiteral("6B+")), QStringLiteral("6B+"),
                                   QStringLiteral("w1"), QStringLiteral("r1"), clock.now().addDays(-1));
    auto* unknown = new TappableGrade(new GradingTestBadge(QStringLiteral("?")), QStringLiteral("?"),
                                      QStringLiteral("w1"), QStringLiteral("r1"), std::nullopt);
    auto* plain = new TappableGrade(new GradingTestBadge(QStringLiteral("7A")), QStringLiteral("7A"),
                                    QStringLiteral("w1"), QStringLiteral("r1"), std::nullopt);
    // The open badge is 5 px taller than the others because of its pencil, 33 against 28, so
    // aligning at the bottom puts the three tints on one line.
    for (QWidget* widget : {static_cast<QWidget*>(open), static_cast<QWidget*>(unknown), static_cast<QWidget*>(plain)})
        row->addWidget(widget, 0, Qt::AlignBottom);
    row->addStretch(1);
    settle();
    const QImage badges = takePicture(*card, QStringLiteral("grade-badges-") + mode());
    const QRect pencil = placeOf(open->pencil(), card);
    EXPECT_TRUE(showsColour(badges, colorsOf(card).accent, pencil.adjusted(2, 2, -2, -2), 8));
    // The searched strip is the 6 px above the badge: moving the bottom edge up by the full height
    // ends it just over the badge, clear of the accent-coloured text.
    EXPECT_FALSE(showsColour(badges, colorsOf(card).accent, placeOf(plain, card).adjusted(-6, -6, 6, -plain->height()), 8))
        << "no pencil over a plain badge";

    // From the keyboard, the "?" badge takes the focus and shows the ring around it.
    window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    unknown->setFocus(Qt::TabFocusReason);
    QTest::keyClick(unknown, Qt::Key_Shift);
    settle();
    ASSERT_TRUE(unknown->ringShown());
    const QImage focused = takePicture(*card, QStringLiteral("grade-badge-focused-") + mode());
    const QRect ring = placeOf(unknown, card).adjusted(-3, -3, 3, 3);
    // A probe of 2 by 1 px at the left edge, halfway down. It starts 3 px outside the badge, so
    // the grade's own accent text cannot satisfy it.
    EXPECT_TRUE(showsColour(focused, colorsOf(card).accent, QRect(ring.left(), ring.center().y(), 2, 1), 40));

    // Called directly and not through a tap, so the test holds the task and can check below that a
    // refusal lets it finish.
    StartedTask<void> flow(showSetGradeSheet(unknown, false, QStringLiteral("?"), std::nullopt, QStringLiteral("r1"),
                                             QStringLiteral("w1")));
    settle();
    ASSERT_NE(topModal(), nullptr);
    takePicture(*window->window(), QStringLiteral("grade-awareness-question-") + mode());
    press("cancel");
    ASSERT_TRUE(flow.finish());
}

std::string gradingPicturesModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    // The test framework accepts only letters, digits and underscores in these names, and each
    // must be unique within the suite.
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, GradingPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         gradingPicturesModeName);

}  // namespace
}  // namespace vrex::testing
