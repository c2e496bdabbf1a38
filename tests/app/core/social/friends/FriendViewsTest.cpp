// The new-friend banner and the friend QR sheet in a window, with pictures in both modes.
#include "core/qr/QrCodeView.h"
#include "core/qr/QrDecoder.h"
#include "core/social/friends/FriendQrCard.h"
#include "core/social/friends/FriendQrSheet.h"
#include "core/social/friends/FriendsToast.h"
#include "core/social/friends/NewFriendAnnouncer.h"
#include "core/theme/ProgressRing.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "tests/app/core/social/friends/FriendsUiFixture.h"
#include "tests/support/Pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Drives the new-friend banner, the announcer, the QR sheet and its card in a real window, and
// checks them by widget state and by the pixels of pictures. Each fixture's base opens no window
// by itself, so SetUp or the test does it, after any sign-in whose uid the window's user needs.
// Steps follow one pattern: act, settle, then check. Time moves only when the test advances the
// clock, and deferred deletes are sent by hand where a widget must be gone. The parameterized
// suites run in light and dark.
class FriendsBannerTest : public FriendsUiTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        FriendsUiTest::SetUp();
        openWindow(userWith(QStringLiteral("me0001")), GetParam());
    }
    // Goes into the picture names, so the light and dark runs don't overwrite each other's files.
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(FriendsBannerTest, theBannerStandsAtTheTopCentreAndClosesItselfAfterFiveSeconds)
{
    // The blanks around the name must not reach the message, which is compared below with a plain
    // "Eva".
    FriendsBanner* banner = FriendsToast::show(view, QStringLiteral("  Eva  "), std::nullopt);
    ASSERT_NE(banner, nullptr);
    settle();
    EXPECT_EQ(FriendsToast::current(), banner);
    EXPECT_EQ(banner->parentWidget(), view);
    // cardRect is in the banner's own coordinates; adding the banner's place gives window
    // coordinates, which the checks and the picture use.
    const QRect card = banner->cardRect().toRect().translated(placeInWindow(banner).topLeft());
    EXPECT_EQ(card.width(), friendsBannerMetrics::maxWidth);
    // One pixel of slack for whole-number rounding: a card 420 wide at x = 150 in a 720 wide
    // window ends at 569, so QRect gives its centre as 359, while half the window is 360.
    EXPECT_LE(std::abs(card.center().x() - scope->width() / 2), 1);
    EXPECT_EQ(card.top(), friendsBannerMetrics::topRoom);
    EXPECT_EQ(banner->titleText()->text(), QStringLiteral("You're friends!"));
    EXPECT_EQ(banner->messageText()->text(), QStringLiteral("You and Eva now follow each other."));
    EXPECT_TRUE(banner->messageText()->isVisible());
    EXPECT_EQ(banner->closeButton()->toolTip(), QStringLiteral("Close"));

    const QImage image = takePicture(*scope, "friends-banner-" + mode(), card.adjusted(-20, -10, 20, 20));
    // The picture starts 20 pixels left of the card and 10 above it, so the card begins at (20,
    // 10) in the image. Another 8 pixels are cut off on every side, hence the 16 less in width and
    // height.
    const QRect inner(20 + 8, 10 + 8, card.width() - 16, card.height() - 16);
    EXPECT_TRUE(nearColour(image.pixel(inner.center().x(), inner.top() + 2), colors().surface, 3));
    EXPECT_TRUE(showsColour(image, brand::blue, inner, 3));  // the avatar
    EXPECT_TRUE(showsColour(image, brand::white, QRect(inner.left() + 8, inner.top(), 40, inner.height()), 20));
    EXPECT_TRUE(showsColour(image, colors().textPrimary, inner, 40));

    // 4,900 ms leaves the banner open; the next 100 complete the five seconds.
    clock.advance(4900ms);
    settle();
    EXPECT_FALSE(banner->isClosing());
    // A QPointer turns null when its object is deleted, so it can be asked afterwards, which the
    // raw pointer can't.
    const QPointer<FriendsBanner> watched(banner);
    clock.advance(100ms);
    settle();
    // deleteLater only posts an event, and ordinary event processing may leave it waiting. Sending
    // the deferred deletes explicitly makes the check independent of that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(FriendsToast::current(), nullptr);
}

// The function turns the mode into a readable suffix of the test name, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Modes, FriendsBannerTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

class FriendsToastTest : public FriendsUiTest {
protected:
    void SetUp() override
    {
        FriendsUiTest::SetUp();
        openWindow(userWith(QStringLiteral("me0001")));
    }
};

TEST_F(FriendsToastTest, aSecondBannerReplacesTheFirstAtOnceAndGetsItsOwnFiveSeconds)
{
    const QPointer<FriendsBanner> first(FriendsToast::show(view, QStringLiteral("Eva"), std::nullopt));
    clock.advance(3000ms);
    const QPointer<FriendsBanner> second(FriendsToast::show(view, QStringLiteral("Petr"), std::nullopt));
    // Neither the clock moves nor events settle after the second show, so the first banner must
    // already have been handed over for deletion by that call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(FriendsToast::current(), second.data());
    // The first banner was due at 5,000 ms and the second, shown at 3,000, is due at 8,000. This
    // step reaches 6,000, where a timer left over from the first would show, and the last one
    // reaches 8,000.
    clock.advance(3000ms);  // the first one's five seconds are over, not the second's
    settle();
    EXPECT_FALSE(second->isClosing());
    clock.advance(2000ms);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(FriendsToastTest, theCloseButtonClosesAndABlankNameShowsTheTitleOnly)
{
    // Only blanks count as no name, so the message is hidden and the accessible name is the title
    // alone.
    const QPointer<FriendsBanner> banner(FriendsToast::show(view, QStringLiteral("   "), std::nullopt));
    settle();
    ASSERT_FALSE(banner.isNull());
    EXPECT_FALSE(banner->messageText()->isVisible());
    EXPECT_EQ(banner->accessibleName(), QStringLiteral("You're friends!"));
    // The clock stands still in this test, so the banner can only go because of the click.
    QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(banner.isNull());
    EXPECT_EQ(FriendsToast::current(), nullptr);
}

TEST_F(FriendsToastTest, withoutARouterViewNothingIsShown)
{
    QWidget loose;
    // The result is null when the widget has no router view to show the banner in, so callers must
    // check it before use.
    EXPECT_EQ(FriendsToast::show(&loose, QStringLiteral("Eva"), std::nullopt), nullptr);
    EXPECT_EQ(FriendsToast::current(), nullptr);
}

// The announcement rule over a notice stream the test drives.
class FriendAnnouncerTest : public FriendsUiTest {
protected:
    void SetUp() override
    {
        FriendsUiTest::SetUp();
        std::vector<providers::Override> overrides;
        // Replaces the stored notice with the test's own stream; it has to be handed to
        // openWindow, before anything there reads the provider.
        overrides.push_back(friendNoticeProvider.overrideWith([this](providers::Ref&) { return notices.stream(); }));
        openWindow(userWith(QStringLiteral("me0001")), ThemeMode::light, {}, std::move(overrides));
        // The place for the banner is given as a function, so the view is looked up when it is
        // asked for and not fixed here.
        announceNewFriends(root, [this]() -> QWidget* { return view; });
        settle();
    }
    // The times count from one fixed moment, so equal seconds give equal times and the rule can be
    // tested without the clock.
    FriendNotice noticeAt(const QString& name, int seconds) const
    {
        return FriendNotice{name, std::nullopt, QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC).addSecs(seconds)};
    }
    StreamController<std::optional<FriendNotice>> notices;
};

TEST_F(FriendAnnouncerTest, theNoticeFoundAtStartIsQuietAndALaterOneIsAnnounced)
{
    // The first notice has nothing before it to compare with, so it only sets the starting point;
    // otherwise every app start would announce an old friend again.
    notices.add(noticeAt(QStringLiteral("Eva"), 0));
    settle();
    EXPECT_EQ(FriendsToast::current(), nullptr);
    notices.add(noticeAt(QStringLiteral("Eva"), 0));  // the same time again
    settle();
    EXPECT_EQ(FriendsToast::current(), nullptr);
    notices.add(noticeAt(QStringLiteral("Petr"), 60));
    settle();
    ASSERT_NE(FriendsToast::current(), nullptr);
    EXPECT_EQ(FriendsToast::current()->name(), QStringLiteral("Petr"));
}

// The sheet of the signed-in owner, on the backend.
class FriendQrSheetTest : public FriendsUiTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        FriendsUiTest::SetUp();
        // Signing in comes first, because the window's user must carry the uid that the backend
        // knows as signed in; otherwise the code can't be read.
        owner = signInWithRecord(QStringLiteral("1"), QStringLiteral("Eva"));
        openWindow(userWith(owner, QStringLiteral("Eva")), GetParam());
    }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    FriendQrSheet* open()
    {
        // The task isn't awaited, since the sheet has to stay open while the test works with it.
        runUnawaited(showFriendQrSheet(view));
        settle();
        FriendQrSheet* sheet = root->findChild<FriendQrSheet*>();
        // Waits for either outcome, a link or a failure, so a failed load doesn't have to run into
        // the time limit. The sheet may be null here, and callers check for that.
        if (sheet) runUntil([sheet] { return sheet->link().has_value() || sheet->failed(); });
        settle();
        return sheet;
    }
    QColor codeColour() const { return dark() ? brand::white : brand::blue; }
    // The code as a camera sees it: the code area with the page around it.
    QImage codePicture(FriendQrSheet* sheet, const QString& name)
    {
        // A QR code needs a plain margin to be found. 16 pixels on each side of the 230 pixel area
        // give a picture of 262 by 262.
        const QRect area = placeInWindow(sheet->codeArea());
        return takePicture(*scope, name, area.adjusted(-16, -16, 16, 16));
    }
    QString owner;
};

TEST_P(FriendQrSheetTest, theSheetShowsTheOwnLinkAsACodeThatReadsBack)
{
    FriendQrSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->link().has_value());
    // Read straight from the stored document, so the link is checked against the server's code and
    // not against what the sheet remembers.
    const QString code = stored(QStringLiteral("friendCodes/") + owner)->value(QStringLiteral("code")).getIf<QString>()->trimmed();
    EXPECT_EQ(*sheet->link(), FriendQrRepository::linkFor(owner, code));
    EXPECT_EQ(sheet->codeArea()->size(), QSize(230, 230));
    EXPECT_FALSE(sheet->spinner()->isVisible());
    EXPECT_FALSE(sheet->retryButton()->isVisible());
    EXPECT_TRUE(sheet->copyButton()->hasOnTap());
    EXPECT_TRUE(sheet->renewButton()->hasOnTap());
    EXPECT_EQ(sheet->qrView()->colour(), codeColour());

    const QImage whole = takePicture(*scope, "friends-qr-sheet-" + mode());
    EXPECT_TRUE(showsColour(whole, colors().background, placeInWindow(sheet), 2));
    const QImage image = codePicture(sheet, "friends-qr-code-" + mode());
    // Decodes the picture itself and expects exactly one code. In dark mode this also proves that
    // white on a dark page is readable.
    EXPECT_EQ(decodeQrCodes(image), QStringList{*sheet->link()});
    EXPECT_TRUE(showsColour(image, codeColour(), {}, 8));

    // Copy puts the link on the clipboard with a note.
    sheet->copyButton()->activate();
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *sheet->link());
    ASSERT_NE(note(), nullptr);
}

TEST_P(FriendQrSheetTest, renewingFadesTheCodeUntilTheNewOneIsStoredAndSaysSo)
{
    FriendQrSheet* sheet = open();
    ASSERT_TRUE(sheet && sheet->link());
    const QString old = *sheet->link();
    // Offline the new code waits for the server: the old code stays, faded.
    setNetwork(false);
    sheet->renewButton()->activate();
    settle();
    EXPECT_TRUE(sheet->renewing());
    // No second renewal can be started while one is still under way.
    EXPECT_FALSE(sheet->renewButton()->hasOnTap());
    EXPECT_DOUBLE_EQ(sheet->qrView()->opacity(), friendQrSheetMetrics::renewingOpacity);
    const QImage faded = codePicture(sheet, "friends-qr-renewing-" + mode());
    // The faded code must remain readable and still carry the old link, as the new one isn't
    // stored yet.
    EXPECT_EQ(decodeQrCodes(faded), QStringList{old});
    setNetwork(true);
    ASSERT_TRUE(runUntil([sheet] { return !sheet->renewing(); }));
    settle();
    ASSERT_TRUE(sheet->link());
    EXPECT_NE(*sheet->link(), old);
    EXPECT_DOUBLE_EQ(sheet->qrView()->opacity(), 1.0);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->message, QStringLiteral("Done — the old QR code no longer works."));
}

TEST_P(FriendQrSheetTest, theCardShowsItsTileAndTextsAndOpensTheSheet)
{
    auto* card = new FriendQrCard;
    // The page becomes the parent and with it the owner of the card, so the test doesn't delete
    // it.
    card->setParent(root->findChild<QWidget*>(QStringLiteral("home")));
    card->setGeometry(40, 40, 420, 90);
    card->show();
    settle();
    // Cut to the card's own area, so the rectangles below count from the card's top left corner:
    // the tile on the left, the white code mark within it, the text from x = 80.
    const QImage image = takePicture(*scope, "friends-qr-card-" + mode(), placeInWindow(card));
    EXPECT_TRUE(showsColour(image, brand::blue, QRect(0, 0, 90, image.height()), 3));
    EXPECT_TRUE(showsColour(image, brand::white, QRect(18, 18, 60, 60), 10));
    EXPECT_TRUE(showsColour(image, colors().textPrimary, QRect(80, 0, 250, image.height()), 40));
    EXPECT_EQ(card->card()->accessibleName(), QStringLiteral("My QR code"));
    TapGuard::reset();  // the shared guard against double taps remembers earlier tests' taps
    card->card()->activate();
    settle();
    FriendQrSheet* sheet = root->findChild<FriendQrSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(runUntil([sheet] { return sheet->link().has_value(); }));
}

INSTANTIATE_TEST_SUITE_P(Modes, FriendQrSheetTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

class FriendQrSheetFailureTest : public FriendsUiTest {};

TEST_F(FriendQrSheetFailureTest, aCodeThatCannotBeLoadedOffersRetryAndKeepsPasting)
{
    // Signed in as somebody whose code this client may not read.
    signInWithRecord(QStringLiteral("1"), QStringLiteral("Eva"));
    // The window's user and the backend's session differ on purpose, so the rules refuse the read
    // and the sheet fails at once, without any network trouble.
    openWindow(userWith(QStringLiteral("notTheSignedInUser")));
    runUnawaited(showFriendQrSheet(view));
    settle();
    FriendQrSheet* sheet = root->findChild<FriendQrSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(runUntil([sheet] { return sheet->failed(); }));
    settle();
    EXPECT_FALSE(sheet->link().has_value());
    EXPECT_TRUE(sheet->retryButton()->isVisible());
    EXPECT_FALSE(sheet->spinner()->isVisible());
    // Copying and renewing need a loaded code and are off, while pasting somebody else's link
    // doesn't depend on the own code and stays on.
    EXPECT_FALSE(sheet->copyButton()->hasOnTap());
    EXPECT_FALSE(sheet->renewButton()->hasOnTap());
    EXPECT_TRUE(sheet->pasteButton()->hasOnTap());
    // Paste closes the sheet and opens the open-link dialog.
    sheet->pasteButton()->activate();
    settle();
    const auto top = router->rootNavigator().top();
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->isModal());
    EXPECT_EQ(root->findChildren<FriendQrSheet*>().size() <= 1, true);
}

}  // namespace
}  // namespace vrex::testing
