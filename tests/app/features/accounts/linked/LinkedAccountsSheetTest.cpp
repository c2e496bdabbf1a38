// The linked-accounts sheet over a fake AuthRepository: which rows show and how, one link at a
// time, what each way a link ends shows, a sheet closed while a link runs, and pictures in both
// modes.
#include "app/l10n/AppLocalizations.h"
#include "core/theme/ProgressRing.h"
#include "core/widgets/IconView.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "features/accounts/domain/AuthFailureMessage.h"
#include "features/accounts/presentation/LinkedAccountsSheet.h"
#include "features/accounts/presentation/ProviderTile.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/features/accounts/linked/LinkedSheetWindow.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Pictures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using linked_testing::LinkedSheetWindow;
using testing::awaitTask;
using testing::drainEvents;
using testing::runUntil;

// Plays both the user and the sign-in service: a click or link() starts a link, which stays
// pending until the test calls answer or fail on the fake repository, and the row, the note and
// running() are checked around that moment. Two parameterised groups repeat the same steps for
// several ways a link can end, one with the sheet open and one after it has closed. The picture
// tests render the window in light and dark and probe pixels at places computed from the widgets'
// geometry.
const AuthProviderKind google = AuthProviderKind::google;
const AuthProviderKind apple = AuthProviderKind::apple;

// Expected texts are taken from the catalogue, so rewording a string does not break these tests.
std::shared_ptr<const l10n::AppLocalizations> english()
{
    return Localization::of(l10n::Locale(u"en")).catalogue;
}

// Whether the note is shown with the error look (its icon in red).
bool isErrorNote(const router::Note& note)
{
    // The widget built here belongs to this function and is deleted on return, so nothing from it
    // may be kept.
    std::unique_ptr<QWidget> content(note.content());
    const auto icons = content->findChildren<IconView*>();
    // Only the first icon counts, and a note without an icon is not an error note.
    return !icons.isEmpty() && icons.front()->colour() == brand::errorRed;
}

class LinkedAccountsSheetTest : public ::testing::Test {
protected:
    // Starts show() without awaiting it, since that task ends only when the sheet closes. Returns
    // nullptr if no visible sheet came up, which callers check first.
    LinkedAccountsSheet* open(LinkedSheetWindow& window)
    {
        shown_ = std::make_unique<QCoro::Task<>>(LinkedAccountsSheet::show(window.page()));
        drainEvents();
        return window.shown<LinkedAccountsSheet>();
    }

    // Looks for the ring inside the row's tap target. A missing target, a missing ring and a
    // hidden ring all count as no spinner.
    static bool spinnerShows(ProviderTile* tile)
    {
        auto* button = tile->findChild<KeyTapDetector*>();
        auto* ring = button ? button->findChild<ProgressRing*>() : nullptr;
        return ring && ring->isVisible();
    }

    // Motion takes no time during these tests, so draining the events is enough to bring the sheet
    // into place.
    motion::ScopedDurationScale instant{0};
    // Empty until open() has run. ClosedMeanwhileTest moves the task out to await the end of
    // show().
    std::unique_ptr<QCoro::Task<>> shown_;
};

TEST_F(LinkedAccountsSheetTest, aGoogleUserSeesOneLinkedRowAndNothingToTap)
{
    LinkedSheetWindow window({google});
    LinkedAccountsSheet* sheet = open(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<StyledText*>()->text(), english()->linkedAccountsTitle());
    bool hint = false;
    for (StyledText* text : sheet->findChildren<StyledText*>()) hint = hint || text->text() == english()->linkedAccountsHint();
    EXPECT_TRUE(hint);

    const auto rows = sheet->shownTiles();
    // Apple is not linked and gets no row, whereas Google would have one even when not linked.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->kind(), google);
    EXPECT_TRUE(rows[0]->linked());
    EXPECT_EQ(rows[0]->linkButton(), nullptr);
    ASSERT_NE(rows[0]->linkedMark(), nullptr);
    EXPECT_TRUE(rows[0]->linkedMark()->isVisible());
    bool connected = false;
    for (StyledText* text : rows[0]->findChildren<StyledText*>()) {
        // Visibility is part of the test, because a hidden label with the right text would not
        // tell the user anything.
        connected = connected || (text->isVisible() && text->text() == english()->linkedAccountConnected());
    }
    EXPECT_TRUE(connected);
    // No visible tap target in the whole sheet.
    for (KeyTapDetector* target : sheet->findChildren<KeyTapDetector*>()) EXPECT_FALSE(target->isVisible());
}

TEST_F(LinkedAccountsSheetTest, anAccountWithAppleAlsoShowsAppleBelowGoogle)
{
    LinkedSheetWindow window({google, apple});
    LinkedAccountsSheet* sheet = open(window);
    ASSERT_NE(sheet, nullptr);
    const auto rows = sheet->shownTiles();
    // Against the single row above, this shows that it is being linked that brings Apple's row in.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->kind(), google);
    EXPECT_EQ(rows[1]->kind(), apple);
    EXPECT_TRUE(rows[0]->linked());
    EXPECT_TRUE(rows[1]->linked());
    // Ten apart.
    EXPECT_EQ(rows[1]->geometry().top() - rows[0]->geometry().bottom() - 1, linkedSheetMetrics::tileGap);
}

TEST_F(LinkedAccountsSheetTest, linkingRunsOnceAtATimeAndASuccessSaysSoAndShowsTheRowLinked)
{
    LinkedSheetWindow window({apple});
    LinkedAccountsSheet* sheet = open(window);
    ASSERT_NE(sheet, nullptr);
    // The same row object is kept through the rebuild, so this pointer serves before, during and
    // after the link.
    ProviderTile* row = sheet->tile(google);
    ASSERT_FALSE(row->linked());
    ASSERT_NE(row->linkButton(), nullptr);

    // The fake records the call and leaves it waiting, so everything up to answer(true) sees the
    // link running.
    QTest::mouseClick(row->linkButton(), Qt::LeftButton);
    ASSERT_EQ(window.repository().linkCalls.size(), 1u);
    EXPECT_EQ(sheet->running(), std::optional<AuthProviderKind>(google));
    EXPECT_TRUE(row->busy());
    EXPECT_TRUE(spinnerShows(row));
    // Busy: neither a click, Enter nor another link starts a second one, and a click on the busy
    // button or the sheet's surface does not close the sheet.
    QTest::mouseClick(row->linkButton(), Qt::LeftButton);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, sheet->height() - 4));
    row->linkButton()->setFocus();
    QTest::keyClick(row->linkButton(), Qt::Key_Return);
    // This task has to finish by itself while Google's link still waits. Had it reached the
    // repository, it would hang in the fake's queue and show up as a second call.
    auto second = sheet->link(apple);
    awaitTask(std::move(second));
    EXPECT_EQ(window.repository().linkCalls.size(), 1u);

    ASSERT_TRUE(window.sheetOpen());
    ASSERT_TRUE(sheet->isVisibleTo(sheet->window())) << "still open";
    // The fake adds Google to its linked set before it completes the link, so the rebuild that
    // follows already finds it there.
    window.repository().answer(true);
    ASSERT_TRUE(runUntil([&] { return !sheet->running(); }));
    ASSERT_NE(window.note(), nullptr);
    EXPECT_EQ(window.note()->message, english()->linkedAccountSuccess());
    EXPECT_FALSE(isErrorNote(*window.note()));
    // Built again from the repository: Google is linked now.
    EXPECT_TRUE(row->linked());
    EXPECT_FALSE(row->busy());
    EXPECT_EQ(row->linkButton(), nullptr);
}

// One way for a link to end while the sheet is open. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores. The note is a function so that its text is
// looked up when the test runs, not when the parameters are built.
struct EndCase {
    const char* name;
    std::function<void(linked_testing::FakeAuthRepository&)> end;
    // The note expected, none for no note.
    std::function<std::optional<QString>()> note;
};

class LinkEndTest : public LinkedAccountsSheetTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LinkEndTest, theRowReturnsToItsButtonAndOnlyAFailureSaysSo)
{
    // With nothing linked the sheet holds just Google's row, with its button.
    LinkedSheetWindow window({});
    LinkedAccountsSheet* sheet = open(window);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->shownTiles().size(), 1u);
    ProviderTile* row = sheet->tile(google);
    QTest::mouseClick(row->linkButton(), Qt::LeftButton);
    ASSERT_TRUE(row->busy());

    GetParam().end(window.repository());
    ASSERT_TRUE(runUntil([&] { return !sheet->running(); }));
    EXPECT_FALSE(row->busy());
    EXPECT_FALSE(spinnerShows(row));
    ASSERT_NE(row->linkButton(), nullptr);
    EXPECT_TRUE(row->linkButton()->isVisible());
    // A visible button could still be without its handler, so both are checked.
    EXPECT_TRUE(row->linkButton()->hasOnTap());
    const std::optional<QString> expected = GetParam().note();
    // A cancel is the user's own choice and passes silently; the failures each show an error note.
    if (!expected) {
        EXPECT_EQ(window.note(), nullptr);
    } else {
        ASSERT_NE(window.note(), nullptr);
        EXPECT_EQ(window.note()->message, *expected);
        EXPECT_TRUE(isErrorNote(*window.note()));
    }
    // And it can be tried again.
    QTest::mouseClick(row->linkButton(), Qt::LeftButton);
    // One call from the first click and one from the retry.
    EXPECT_EQ(window.repository().linkCalls.size(), 2u);
    // Ends the retry as well, so no link is still waiting when the window is taken down.
    window.repository().answer(false);
    ASSERT_TRUE(runUntil([&] { return !sheet->running(); }));
}

// A cancel is an ordinary result of false, while the other three arrive as exceptions. Their
// expected text comes from authFailureMessage with an equal failure, so the cases check which
// failure reaches the user and not its wording.
INSTANTIATE_TEST_SUITE_P(
    Ends, LinkEndTest,
    ::testing::Values(
        EndCase{"cancelled", [](linked_testing::FakeAuthRepository& r) { r.answer(false); },
                [] { return std::optional<QString>(); }},
        EndCase{"googleAccountOfAnotherProfile",
                [](linked_testing::FakeAuthRepository& r) {
                    r.fail(std::make_exception_ptr(AuthCredentialInUseFailure(QStringLiteral("credential-already-in-use"))));
                },
                [] {
                    return std::optional<QString>(
                        authFailureMessage(*english(), AuthCredentialInUseFailure(QStringLiteral("credential-already-in-use"))));
                }},
        EndCase{"notSignedIn",
                [](linked_testing::FakeAuthRepository& r) {
                    r.fail(std::make_exception_ptr(AuthUnknownFailure(QStringLiteral("Not signed in"))));
                },
                [] {
                    return std::optional<QString>(authFailureMessage(*english(), AuthUnknownFailure(QStringLiteral("Not signed in"))));
                }},
        EndCase{"network",
                [](linked_testing::FakeAuthRepository& r) {
                    r.fail(std::make_exception_ptr(AuthNetworkFailure(QStringLiteral("network-request-failed"))));
                },
                [] {
                    return std::optional<QString>(
                        authFailureMessage(*english(), AuthNetworkFailure(QStringLiteral("network-request-failed"))));
                }}),
    [](const ::testing::TestParamInfo<EndCase>& tested) { return std::string(tested.param.name); });

// A runtime_error is not one of the sign-in failures the sheet has a message for, so it is passed
// on without a note. The row must be free again all the same, or it could not be tried a second
// time.
TEST_F(LinkedAccountsSheetTest, anUnexpectedErrorReachesTheCallerOnceTheRowIsFree)
{
    LinkedSheetWindow window({});
    LinkedAccountsSheet* sheet = open(window);
    ASSERT_NE(sheet, nullptr);
    // Called directly and kept, so the test is the caller that receives the exception. A click
    // leaves no such caller, which is the second half of this test.
    auto linking = sheet->link(google);
    EXPECT_TRUE(sheet->tile(google)->busy());
    window.repository().fail(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_THROW(awaitTask(std::move(linking)), std::runtime_error);
    EXPECT_FALSE(sheet->running());
    EXPECT_FALSE(sheet->tile(google)->busy());
    EXPECT_EQ(window.note(), nullptr);

    // From the button, it goes where errors nobody awaits go.
    std::vector<std::exception_ptr> uncaught;
    setUncaughtErrorHandler([&](std::exception_ptr error) { uncaught.push_back(error); });
    QTest::mouseClick(sheet->tile(google)->linkButton(), Qt::LeftButton);
    window.repository().fail(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_TRUE(runUntil([&] { return !uncaught.empty(); }));
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    setUncaughtErrorHandler(nullptr);
    EXPECT_FALSE(sheet->tile(google)->busy());
}

// One way for a link to end after its sheet has closed. Each end is run twice, with the widget
// still alive and with it deleted, since the waiting link resumes in both situations.
struct ClosedCase {
    const char* name;
    std::function<void(linked_testing::FakeAuthRepository&)> end;
    // Whether the closed sheet's widget is already deleted when the link ends.
    bool deleted;
};

class ClosedMeanwhileTest : public LinkedAccountsSheetTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedMeanwhileTest, aSheetClosedWhileLinkingIsLeftAlone)
{
    LinkedSheetWindow window({});
    LinkedAccountsSheet* sheet = open(window);
    ASSERT_NE(sheet, nullptr);
    // Turns null when the widget is deleted. From the closing on, only this pointer is used, as
    // the plain one may dangle.
    QPointer<LinkedAccountsSheet> alive(sheet);
    QTest::mouseClick(sheet->tile(google)->linkButton(), Qt::LeftButton);
    // The link is still waiting in the fake at this point, and closing the sheet does not settle
    // it.
    window.closeSheet();
    // The sheet's show() is over once it closed.
    awaitTask(std::move(*shown_));
    ASSERT_FALSE(window.sheetOpen());
    // Gone from the window; the widget itself goes a little later.
    if (GetParam().deleted) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Confirms that the case really is in the state it names: with false the deletion is still
    // pending and the widget is merely hidden, with true its destructor has already run.
    EXPECT_EQ(alive.isNull(), GetParam().deleted);
    if (alive) {
        EXPECT_FALSE(alive->isVisibleTo(alive->window()));
    }

    GetParam().end(window.repository());
    drainEvents();
    // Holds for a success too, which does show a note when the sheet is open.
    EXPECT_EQ(window.note(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ClosedMeanwhileTest,
    ::testing::Values(ClosedCase{"linkedWhileLeaving", [](linked_testing::FakeAuthRepository& r) { r.answer(true); }, false},
                      ClosedCase{"linkedOnceDeleted", [](linked_testing::FakeAuthRepository& r) { r.answer(true); }, true},
                      ClosedCase{"failedWhileLeaving",
                                 [](linked_testing::FakeAuthRepository& r) {
                                     r.fail(std::make_exception_ptr(AuthNetworkFailure(QStringLiteral("offline"))));
                                 },
                                 false},
                      ClosedCase{"failedOnceDeleted",
                                 [](linked_testing::FakeAuthRepository& r) {
                                     r.fail(std::make_exception_ptr(AuthNetworkFailure(QStringLiteral("offline"))));
                                 },
                                 true}),
    [](const ::testing::TestParamInfo<ClosedCase>& tested) { return std::string(tested.param.name); });

TEST_F(LinkedAccountsSheetTest, everyBuildReadsTheProvidersAfresh)
{
    LinkedSheetWindow window({});
    LinkedAccountsSheet* sheet = open(window);
    ASSERT_NE(sheet, nullptr);
    // Linked elsewhere meanwhile (another device): the next build after a link shows it.
    window.repository().linked.insert(apple);
    QTest::mouseClick(sheet->tile(google)->linkButton(), Qt::LeftButton);
    // A cancel links nothing, yet the sheet is built again after it. So Apple's row can only come
    // from reading the repository anew, and the rows go from one to two while Google stays
    // unlinked.
    window.repository().answer(false);
    ASSERT_TRUE(runUntil([&] { return !sheet->running(); }));
    ASSERT_EQ(sheet->shownTiles().size(), 2u);
    EXPECT_TRUE(sheet->tile(apple)->linked());
    EXPECT_FALSE(sheet->tile(google)->linked());
}

// Runs once for each theme. It does not build on LinkedAccountsSheetTest, so it needs its own zero
// duration scale.
class LinkedPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    // Ends the picture's name, as in linked-accounts-dark, so the two modes do not overwrite each
    // other.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

TEST_P(LinkedPicturesTest, theSheetWithALinkedAndAnUnlinkedRowThenBusy)
{
    LinkedSheetWindow window({apple}, GetParam());
    auto shown = LinkedAccountsSheet::show(window.page());
    drainEvents();
    auto* sheet = window.shown<LinkedAccountsSheet>();
    ASSERT_NE(sheet, nullptr);
    const QImage image = testing::takePicture(window.root(), QStringLiteral("linked-accounts-") + mode());
    // In the root's coordinates, which are also the picture's, so the box can be used to pick
    // pixels. QRect::bottom() is top plus height minus 1: in the 560 high window the last row is
    // 559.
    const QRect box = testing::placeOf(sheet, &window.root());
    // At the window's bottom, on the surface, with rounded top corners (the page shows in them).
    EXPECT_EQ(box.bottom(), window.root().height() - 1);
    EXPECT_TRUE(testing::nearColour(image.pixel(box.center().x(), box.top() + 2), colors().surface, 2));
    // One pixel in from the corner lies outside the rounding, so the surface must not show there.
    EXPECT_FALSE(testing::nearColour(image.pixel(box.left() + 1, box.top() + 1), colors().surface, 2));
    // The handle, 36 by 4, centred near the top.
    const QRect handle(box.center().x() - 18, box.top() + bottomSheetMetrics::handleTop, 36, 4);
    EXPECT_FALSE(testing::nearColour(image.pixel(handle.center()), colors().surface, 2));
    // QRect::right() is the last column inside, so this is three pixels past the handle, where the
    // surface has to show again.
    EXPECT_TRUE(testing::nearColour(image.pixel(handle.right() + 3, handle.center().y()), colors().surface, 2));
    // Apple linked in green; Google's button in the accent blue with its white label.
    const QRect appleRow = testing::placeOf(sheet->tile(apple), &window.root());
    EXPECT_TRUE(testing::showsColour(image, argb(0xFF10B981), appleRow, 6));
    const QRect button = testing::placeOf(sheet->tile(google)->linkButton(), &window.root());
    EXPECT_TRUE(testing::showsColour(image, argb(0xFF1769CC), button, 1));
    EXPECT_TRUE(testing::showsColour(image, brand::white, button, 2));
    // The marks in their 28 boxes: Google's colours, Apple's in the text colour.
    EXPECT_TRUE(testing::showsColour(image, QColor(0xEA, 0x43, 0x35), testing::placeOf(sheet->tile(google), &window.root()), 40));
    EXPECT_TRUE(testing::showsColour(image, colors().textPrimary, appleRow, 30));

    // The spinner a moment into its turn.
    clock::ManualClock clock;
    clock::Clock::install(&clock);
    // Overrides the zero scale for the rest of the test, so that the spinner has a turn to be in
    // the middle of. With the manual clock it stands at the same angle in each run.
    motion::ScopedDurationScale turning(1);
    QTest::mouseClick(sheet->tile(google)->linkButton(), Qt::LeftButton);
    clock.advance(std::chrono::milliseconds(500));
    drainEvents();
    const QImage busy = testing::takePicture(window.root(), QStringLiteral("linked-accounts-busy-") + mode());
    const QRect busyButton = testing::placeOf(sheet->tile(google)->linkButton(), &window.root());
    EXPECT_EQ(busyButton.size(), button.size()) << "keeps its size while busy";
    EXPECT_TRUE(testing::showsColour(busy, argb(0xFF1769CC), busyButton, 1));
    // A 17 pixel square reaches 8 to each side of the centre pixel: 8 + 1 + 8.
    const QRect spinner(busyButton.center() - QPoint(8, 8), QSize(17, 17));
    EXPECT_TRUE(testing::showsColour(busy, brand::white, spinner, 40));
    // Covers the left part of the button and stops short of the spinner, whose white would
    // otherwise be taken for a label. In a button 100 wide it spans columns 12 to 39, and the
    // spinner's square begins at 41.
    const QRect label(busyButton.left() + 12, busyButton.top() + 6, busyButton.width() / 2 - 22, busyButton.height() - 12);
    EXPECT_FALSE(testing::showsColour(busy, brand::white, label, 40)) << "no label while busy";
    window.repository().answer(false);
    ASSERT_TRUE(runUntil([&] { return !sheet->running(); }));
    // The clock is a local declared after the window and so is destroyed before it. It is
    // uninstalled here so that the window's teardown does not reach it.
    clock::Clock::install(nullptr);
    // A row with the linked mark and a row with a button must be equally tall, or the sheet would
    // jump when a link succeeds.
    EXPECT_EQ(sheet->tile(apple)->height(), sheet->tile(google)->height());
}

INSTANTIATE_TEST_SUITE_P(BothModes, LinkedPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& tested) {
                             return std::string(tested.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex
