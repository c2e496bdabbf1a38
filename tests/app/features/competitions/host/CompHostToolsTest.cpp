// The host tools in a routed window of a signed-in organiser on the embedded backend with the
// app's rules and the manual clock: the invite card following the stored password, its QR code
// read back to the join link, copy and the TV link (and a link the system refuses), the full-screen
// page's size bounds and Escape, the schedule card's 900 ms pause, its flush on leaving, what it
// writes and does not, the pickers' proposals, overtime held without a length, a refused save
// reported after the card has gone; pictures in both modes.
#include "core/qr/QrDecoder.h"
#include "core/qr/QrMatrix.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/host/CompHostLinks.h"
#include "features/competitions/presentation/host/CompInviteCard.h"
#include "features/competitions/presentation/host/CompOnComputerCard.h"
#include "features/competitions/presentation/host/CompPasswordScreen.h"
#include "features/competitions/presentation/host/CompQrBox.h"
#include "features/competitions/presentation/host/CompScheduleCard.h"
#include "platform/router/EscapeBack.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Tests of the host cards place a card on a page in the window, then either change documents in
// the embedded backend or press the card's controls, and wait until the stored or shown state
// matches. The invite card picks up a new password from the backend by itself, while the schedule
// card learns of a changed competition only when a test calls setCompetition. Waiting periods pass
// by advancing the manual clock. Links meant for the browser end in the launcher below, which
// records them and can be told to refuse.
class SwitchableLauncher final : public LinkLauncher {
public:
    QStringList opened;
    bool works = true;
    bool launch(const QUrl& url, Mode) override
    {
        // Recorded before the answer is given, so a refused link is listed too. Full encoding
        // keeps the percent escapes, which lets the list be compared with the strings the link
        // functions build.
        opened << url.toString(QUrl::FullyEncoded);
        return works;
    }
};

// A page of the window as high as its cards need at its width, anew whenever they change: their
// texts wrap, and another language wraps them into other lines.
class FittedPage final : public QWidget {
public:
    void fit()
    {
        // Without a layout that trades height for width this is -1, and the size hint is used
        // instead.
        const int height = heightForWidth(width());
        setFixedHeight(height > 0 ? height : sizeHint().height());
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        // Qt posts this request when a child's size hint or visibility changes, for example when
        // the code appears on the invite card, so the page follows without being told.
        if (event->type() == QEvent::LayoutRequest) fit();
        return handled;
    }
};

// Fixture for the host cards on top of the panel's backend, window and clock. A card normally goes
// through placeOnPage, and picture relies on that.
class CompHostToolsTest : public CompPanelTest {
protected:
    void SetUp() override
    {
        CompPanelTest::SetUp();
        // Passed by address, so a test can flip works and read opened while the cards are using
        // the launcher.
        LinkLauncher::install(&links);
    }
    // The password sits in a private document below the competition, not in the competition
    // itself, so storing it leaves the entity a card was built with unchanged. An empty password
    // stands for a removed one.
    void storePassword(const QString& compId, const QString& password)
    {
        seed(QStringLiteral("competitions/%1/private/secret").arg(compId), {{"climberPassword", password}});
    }
    // Puts the widget on a page of its own and returns it for use in the test. The page becomes
    // its parent through the layout, so the widget is destroyed with the page unless a test
    // deletes it earlier. With the default width of 440 and margins of 16 on both sides, the card
    // gets 408 pixels.
    template <typename W>
    W* placeOnPage(W* widget, int width = 440)
    {
        auto* page = new FittedPage;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(widget);
        window->place(page);
        page->setFixedWidth(width);
        settle();
        return widget;
    }
    void picture(QWidget* widget, const QString& name)
    {
        // The cast is unchecked and holds only for a widget that placeOnPage put directly on a
        // FittedPage.
        auto* page = static_cast<FittedPage*>(widget->parentWidget());
        page->fit();
        settle();
        takePicture(*page, name);
    }
    // Reads the stored document back as the entity a card would be given after a write. The
    // document must exist, as the optional is dereferenced without a check.
    CompetitionEntity reread(const QString& id)
    {
        const std::optional<ValueMap> doc = stored(QStringLiteral("competitions/") + id);
        CompetitionEntity c = CompetitionEntity::fromMap(id, *doc);
        return c;
    }
    SwitchableLauncher links;
};

TEST_F(CompHostToolsTest, theInviteCardFollowsThePasswordAndItsCodeReadsAsTheJoinLink)
{
    const CompetitionEntity comp = store("cup");
    storePassword("cup", "ab");
    openWindow();
    auto* card = placeOnPage(new CompInviteCard(comp));
    // The password reaches the card asynchronously, so its absence from the card is checked only
    // once the hint has settled.
    ASSERT_TRUE(runUntil([&] { return card->hintText() == english->compInviteNoPassword(); }));
    // Two characters give no link: no code, no full screen, no copy; the TV button is there.
    EXPECT_EQ(card->joinLink(), "");
    // isVisibleTo asks whether the card itself hides the box, whatever the state of the windows
    // above it.
    EXPECT_FALSE(card->qrBox()->isVisibleTo(card));
    EXPECT_FALSE(card->fullScreenButton()->isVisibleTo(card));
    EXPECT_FALSE(card->copyButton()->isVisibleTo(card));
    EXPECT_TRUE(card->tvButton()->isVisibleTo(card));

    // Three characters with the blank inside: trimming cannot shorten it, so it is long enough for
    // a link, and the blank has to appear there as %20.
    storePassword("cup", "a b");
    ASSERT_TRUE(runUntil([&] { return !card->joinLink().isEmpty(); }));
    EXPECT_EQ(card->joinLink(), compJoinUrl("cup", "a b"));
    EXPECT_TRUE(card->joinLink().endsWith("/comp/cup.a%20b"));
    EXPECT_EQ(card->hintText(), english->compInviteHint());
    EXPECT_EQ(card->passwordText(), "a b");
    EXPECT_TRUE(card->qrBox()->isVisibleTo(card));
    EXPECT_EQ(card->qrBox()->size(), QSize(168, 168));
    EXPECT_TRUE(card->fullScreenButton()->isVisibleTo(card));

    // What a phone's camera reads off the card is the join link.
    const QImage shot = card->qrBox()->grab().toImage();
    // Comparing with a one-element list also demands that exactly one code is found in the
    // picture.
    EXPECT_EQ(decodeQrCodes(shot), QStringList{card->joinLink()});
    // Level L: never more modules than the default level for the same link.
    EXPECT_LE(QrMatrix::encode(card->joinLink(), QrMatrix::Correction::L)->size(),
              QrMatrix::encode(card->joinLink())->size());
    // Square black modules on white: the code's top-left module is a full black square at the
    // quiet margin's end, its corner pixel included (a round dot leaves its corner white).
    const int modules = QrMatrix::encode(card->joinLink(), QrMatrix::Correction::L)->size();
    // Integer division gives modules of whole pixels, and the remainder widens the margin. With 29
    // modules and a quiet margin of 4, for instance, a module would be 168 / 37 = 4 pixels and the
    // origin (168 - 116) / 2 = 26.
    const int module = 168 / (modules + 2 * compQrBoxMetrics::quietModules);
    const int origin = (168 - module * modules) / 2;
    EXPECT_EQ(shot.pixelColor(origin, origin), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(origin - 1, origin - 1), QColor(Qt::white));

    card->copyButton()->activate();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), card->joinLink());
    EXPECT_EQ(noteText(), english->compLinkCopied());

    // A removed password takes the code away again.
    storePassword("cup", "");
    ASSERT_TRUE(runUntil([&] { return card->joinLink().isEmpty(); }));
    EXPECT_EQ(card->hintText(), english->compInviteNoPassword());
    EXPECT_EQ(card->passwordText(), "");
}

TEST_F(CompHostToolsTest, theTvAndComputerLinksOpenInTheBrowserAndARefusalSaysSo)
{
    const CompetitionEntity comp = store("cup");
    openWindow();
    auto* invite = placeOnPage(new CompInviteCard(comp));
    // A second page does not destroy the first: invite is still pressed below.
    auto* computer = placeOnPage(new CompOnComputerCard(comp));
    invite->tvButton()->activate();
    computer->openButton()->activate();
    // One list for both cards, in the order of the presses: first the board for the TV, then the
    // host page.
    EXPECT_EQ(links.opened, (QStringList{compBoardUrl("cup"), compHostUrl("cup")}));
    EXPECT_EQ(computer->link(), compHostUrl("cup"));
    computer->copyButton()->activate();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), compHostUrl("cup"));
    EXPECT_EQ(noteText(), english->compLinkCopied());

    links.works = false;
    // The note about the copied link is taken away first, so it cannot be mistaken for the answer
    // to the refused link.
    router::hideCurrentNote();
    settle();
    invite->tvButton()->activate();
    settle();
    EXPECT_EQ(noteText(), english->errorGeneric());
}

TEST_F(CompHostToolsTest, theFullScreenPageShowsWhatItWasOpenedWithWithinItsBoundsAndEscapeCloses)
{
    // A small window is held at the lower bound of 160 and a very large one at the upper bound of
    // 520; 800 by 600 falls between them.
    EXPECT_EQ(compPasswordQrSide(QSize(200, 300)), 160);
    EXPECT_EQ(compPasswordQrSide(QSize(800, 600)), 372);
    EXPECT_EQ(compPasswordQrSide(QSize(3840, 2160)), 520);

    const CompetitionEntity comp = store("cup");
    storePassword("cup", "boulder");
    openWindow(ThemeMode::light, QSize(900, 700));
    // Built after openWindow because it needs that window's router, and kept alive to the end of
    // the test, where Escape is pressed.
    router::EscapeBack escape(window->router());
    auto* card = placeOnPage(new CompInviteCard(comp));
    ASSERT_TRUE(runUntil([&] { return !card->joinLink().isEmpty(); }));
    // Kept as a copy, since the card's own link moves on when the password changes below.
    const QString link = card->joinLink();
    card->fullScreenButton()->activate();
    ASSERT_TRUE(runUntil([&] { return window->top<CompPasswordPage>() != nullptr; }));
    auto* page = window->top<CompPasswordPage>();
    settle();
    EXPECT_EQ(page->passwordText(), "boulder");
    EXPECT_EQ(page->qrBox()->text(), link);
    // The side follows from the page's size, which is final only after the settle above.
    EXPECT_EQ(page->qrBox()->side(), compPasswordQrSide(page->size()));
    EXPECT_EQ(decodeQrCodes(page->qrBox()->grab().toImage()), QStringList{link});

    // Later changes leave the open page as it was.
    storePassword("cup", "changed");
    // Waiting for the card first proves that the change has arrived; only then does the unchanged
    // page mean anything.
    ASSERT_TRUE(runUntil([&] { return card->passwordText() == "changed"; }));
    EXPECT_EQ(page->passwordText(), "boulder");

    QTest::keyClick(window->window(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(window->top<CompPasswordPage>(), nullptr);
}

TEST_F(CompHostToolsTest, theLengthIsWrittenNineHundredMillisecondsAfterTheLastKeyAndOnlyWhenChanged)
{
    const CompetitionEntity comp = store("cup");
    openWindow();
    auto* card = placeOnPage(new CompScheduleCard(comp));
    QLineEdit* field = card->lengthField();
    field->setFocus();
    QTest::keyClicks(field, "9x");
    EXPECT_EQ(field->text(), "9");
    clock.advance(600ms);
    QTest::keyClicks(field, "0");
    // The second key restarted the wait: 1499 ms have passed since the "9" but only 899 since the
    // "0", so nothing may be stored yet.
    clock.advance(899ms);
    settle();
    // A default-constructed Value stands for a competition without a length.
    EXPECT_EQ(stored("competitions/cup")->value("durationMinutes"), firestore::Value());
    clock.advance(1ms);
    ASSERT_TRUE(runUntil([&] { return stored("competitions/cup")->value("durationMinutes") == firestore::Value(std::int64_t{90}); }));
    EXPECT_FALSE(card->lengthDirty());
    // The card is handed its own write back, so that the next input is compared with 90.
    card->setCompetition(reread("cup"));

    struct Case {
        QString typed;
        firestore::Value written;
    };
    // The order of the rows matters. A length equal to the card's current one is not written, so
    // each row has to differ from the one before it: 90, none, 1440, none, 45. Zero and an empty
    // field both mean no length, and 1441 is cut to the 1440 minutes of a day.
    const std::vector<Case> cases{{"0", firestore::Value()}, {"1441", firestore::Value(std::int64_t{1440})},
                                  {"", firestore::Value()}, {"45", firestore::Value(std::int64_t{45})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Stored behind the card's back, so a write is told from none.
        seed("competitions/cup", [&] {
            // Copies the whole document and replaces only the length, with 7, a value no row
            // writes.
            ValueMap data = *stored("competitions/cup");
            data.insert("durationMinutes", std::int64_t{7});
            return data;
        }());
        field->selectAll();
        // Typing an empty string would send no key at all, so Backspace deletes the selected text
        // instead.
        if (c.typed.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        else QTest::keyClicks(field, c.typed);
        // Return saves without the pause: the clock is not advanced in this loop. Nothing may be
        // left pending afterwards, or a second write could follow.
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return stored("competitions/cup")->value("durationMinutes") == c.written; }));
        EXPECT_FALSE(card->lengthSavePending());
        card->setCompetition(reread("cup"));
    }

    // The stored length typed again writes nothing.
    CompetitionEntity ninety = reread("cup");
    // Changed in the entity only. The card takes 90 as the stored length while the document is set
    // to 7, so a needless write would show as 90.
    ninety.durationMinutes = 90;
    card->setCompetition(ninety);
    EXPECT_EQ(field->text(), "90");
    seed("competitions/cup", [&] {
        ValueMap data = *stored("competitions/cup");
        data.insert("durationMinutes", std::int64_t{7});
        return data;
    }());
    field->selectAll();
    QTest::keyClicks(field, "90");
    // The full pause has to pass, otherwise the missing write would prove nothing.
    clock.advance(900ms);
    settle();
    EXPECT_EQ(stored("competitions/cup")->value("durationMinutes"), firestore::Value(std::int64_t{7}));
}

TEST_F(CompHostToolsTest, leavingHalfAWaitThroughWritesTheLengthAtOnceAndATypedLengthOutlivesANewValue)
{
    const CompetitionEntity comp = store("cup");
    openWindow();
    auto* card = placeOnPage(new CompScheduleCard(comp));
    QTest::keyClicks(card->lengthField(), "120");
    // A new value of the competition meanwhile keeps what was typed.
    CompetitionEntity other = comp;
    other.durationMinutes = 30;
    // The entity brings 30, but the field has unsaved input, which takes precedence.
    card->setCompetition(other);
    EXPECT_EQ(card->lengthField()->text(), "120");
    clock.advance(500ms);
    // 400 of the 900 ms are still to go, so the destructor has to send the write. It completes
    // after the card is gone, hence the wait on the backend and not on the card.
    delete card;
    ASSERT_TRUE(runUntil([&] { return stored("competitions/cup")->value("durationMinutes") == firestore::Value(std::int64_t{120}); }));
}

TEST_F(CompHostToolsTest, aRefusedSaveAfterTheCardHasGoneStillShowsTheErrorNote)
{
    // Someone else's competition: the rules refuse this organiser's write.
    const CompetitionEntity comp = store("theirs", [](CompetitionEntity& c) { c.creatorId = QStringLiteral("someone-else"); });
    openWindow();
    auto* card = placeOnPage(new CompScheduleCard(comp));
    QTest::keyClicks(card->lengthField(), "60");
    delete card;
    // The refusal comes back when the card no longer exists, so the note has to be shown by
    // something that does not depend on it.
    ASSERT_TRUE(runUntil([&] { return !noteText().isEmpty(); }));
    EXPECT_EQ(stored("competitions/theirs")->value("durationMinutes"), firestore::Value());
    EXPECT_EQ(noteText(), english->errorPermission());
}

TEST_F(CompHostToolsTest, overtimeWaitsForALengthAndThePickersProposeAsTheyShould)
{
    const CompetitionEntity comp = store("cup", [](CompetitionEntity& c) { c.overtime = true; });
    openWindow();
    auto* card = placeOnPage(new CompScheduleCard(comp));
    // Without a length the switch cannot be pressed, but it still shows the stored value, here
    // true.
    EXPECT_FALSE(card->overtimeSwitch()->isInteractive());
    EXPECT_TRUE(card->overtimeSwitch()->value());
    EXPECT_EQ(card->startText(), english->compAnytime());
    EXPECT_FALSE(card->anyTimeButton()->isVisibleTo(card));

    CompetitionEntity timed = comp;
    timed.durationMinutes = 60;
    // A length of 60 releases the switch. Pressing it turns the stored true into false, without
    // any advance of the clock.
    card->setCompetition(timed);
    ASSERT_TRUE(card->overtimeSwitch()->isInteractive());
    card->overtimeSwitch()->activate();
    ASSERT_TRUE(runUntil([&] { return stored("competitions/cup")->value("overtime") == firestore::Value(false); }));

    std::vector<DatePickerOptions> asked;
    std::vector<int> askedMinutes;
    std::optional<QDate> dayAnswer;
    std::optional<int> timeAnswer;
    card->setPickers(
        [&](QWidget*, DatePickerOptions options) -> QCoro::Task<std::optional<QDate>> {
            asked.push_back(options);
            co_return dayAnswer;
        },
        [&](QWidget*, TimePickerOptions options) -> QCoro::Task<std::optional<int>> {
            askedMinutes.push_back(options.initialMinutes);
            co_return timeAnswer;
        });
    // Taken from the test's clock and not from the system's, because the card's proposal counts
    // from that one.
    const QDateTime now = clock.now().toLocalTime();
    const QDateTime inAnHour = now.addSecs(3600);

    // Cancelled at the date: no time asked, nothing written.
    card->changeButton()->activate();
    settle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].initial, inAnHour.date());
    // The calendar runs from 1 January of last year to 1 January three years ahead; for a day in
    // 2026 that is 2025-01-01 to 2029-01-01.
    EXPECT_EQ(asked[0].first, QDate(now.date().year() - 1, 1, 1));
    EXPECT_EQ(asked[0].last, QDate(now.date().year() + 3, 1, 1));
    EXPECT_TRUE(askedMinutes.empty());

    dayAnswer = QDate(2026, 2, 14);
    // Times of day are passed as minutes since midnight, so 18:30 is 1110.
    timeAnswer = 18 * 60 + 30;
    card->changeButton()->activate();
    settle();
    // The date has been asked twice by now but the time only once, since the cancelled round
    // stopped before it.
    ASSERT_EQ(askedMinutes.size(), 1u);
    EXPECT_EQ(askedMinutes[0], inAnHour.time().hour() * 60 + inAnHour.time().minute());
    const QDateTime picked(QDate(2026, 2, 14), QTime(18, 30), Qt::LocalTime);
    ASSERT_TRUE(runUntil([&] {
        return stored("competitions/cup")->value("scheduledStartAt") == firestore::Value(firestore::Timestamp::fromDateTime(picked));
    }));

    // A stored start in the past: today's date, the stored time of day.
    CompetitionEntity past = reread("cup");
    // The extra two hours give the stored start another time of day than now or an hour from now,
    // so the check below can tell which of them was proposed.
    past.scheduledStartAt = now.addDays(-3).addSecs(-2 * 3600);
    card->setCompetition(past);
    EXPECT_TRUE(card->anyTimeButton()->isVisibleTo(card));
    EXPECT_NE(card->startText(), english->compAnytime());
    // dayAnswer is still set, so the card gets past the date and the time picker is the one that
    // cancels.
    timeAnswer.reset();
    card->changeButton()->activate();
    settle();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].initial, now.date());
    EXPECT_EQ(askedMinutes.back(), past.scheduledStartAt->toLocalTime().time().hour() * 60 + past.scheduledStartAt->toLocalTime().time().minute());

    card->anyTimeButton()->activate();
    // Starting at any time is stored as no start at all.
    ASSERT_TRUE(runUntil([&] { return stored("competitions/cup")->value("scheduledStartAt") == firestore::Value(); }));
}

TEST_F(CompHostToolsTest, pictures)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // Stored anew for each mode, with its password, before the window opens, so both modes
        // show the same content.
        const CompetitionEntity comp = store("cup", [](CompetitionEntity& c) {
            c.durationMinutes = 90;
            c.scheduledStartAt = QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::LocalTime);
        });
        storePassword("cup", "granit");
        openWindow(mode, QSize(480, 900));
        auto* invite = placeOnPage(new CompInviteCard(comp));
        ASSERT_TRUE(runUntil([&] { return !invite->joinLink().isEmpty(); }));
        picture(invite, "comp-invite-card-" + modeName(mode));
        auto* computer = placeOnPage(new CompOnComputerCard(comp));
        picture(computer, "comp-on-computer-card-" + modeName(mode));
        auto* schedule = placeOnPage(new CompScheduleCard(comp));
        picture(schedule, "comp-schedule-card-" + modeName(mode));
        // No password is stored for this competition, which gives the card without a code.
        const CompetitionEntity none = store("empty");
        auto* empty = placeOnPage(new CompInviteCard(none));
        ASSERT_TRUE(runUntil([&] { return empty->hintText() == english->compInviteNoPassword(); }));
        picture(empty, "comp-invite-card-no-password-" + modeName(mode));
        invite->fullScreenButton()->activate();
        ASSERT_TRUE(runUntil([&] { return window->top<CompPasswordPage>() != nullptr; }));
        settle();
        // The password page is opened by the router and is not on a FittedPage, so the whole
        // window is taken.
        takePicture(*window->window(), "comp-password-page-" + modeName(mode));

    }
}

}  // namespace
}  // namespace vrex::testing
