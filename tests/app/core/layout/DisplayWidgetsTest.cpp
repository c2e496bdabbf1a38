// The switch that creates an item hidden, the link to a wall and the clickable avatar, on screen
// with the real router (and, for the avatar, a picture server on the loopback address).
#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/account/AccountProviders.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "core/widgets/layout/ClickableUserAvatar.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "core/widgets/layout/WallLink.h"
#include "platform/async/Stream.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QAccessible>
#include <QBuffer>
#include <QTest>

#include <gtest/gtest.h>

using namespace vrex;
using vrex::testing::nearColour;
using vrex::testing::RoutedWindow;

namespace {

// Drives three small widgets in a routed window: a tile with a switch, a link to a wall and an
// avatar that follows a user's record. Taps and keys go in through the real widgets, and what
// comes out is read from callbacks, accessibility data, the navigator's stack or grabbed pixels.
// For the avatar, records are pushed through streams that replace the user provider, and photos
// come from a local HTTP server that answers one path and counts each request. Results that arrive
// through the event loop are waited for before they are checked.
AppUser recordWith(std::optional<QString> photoUrl, std::optional<qint64> supportTierCents,
                   std::optional<QString> supportTierId)
{
    AppUser user;
    user.photoUrl = std::move(photoUrl);
    user.supportTierCents = supportTierCents;
    user.supportTierId = std::move(supportTierId);
    return user;
}

class DisplayWidgetsTest : public ::testing::Test {
protected:
    motion::ScopedDurationScale instant{0};
};

// Serves one PNG of a single colour at /avatar.png; every other path is missing.
class AvatarServer {
public:
    explicit AvatarServer(QColor colour)
    {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(colour);
        // The buffer writes straight into the handler's bytes, so they are complete before the
        // handler is registered below.
        QBuffer buffer(&handler_->png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Port 0 lets the system choose a free port, so addresses must be taken from the server
        // afterwards. EXPECT is used because ASSERT returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(server_.listenOn(0));
        server_.addHandler(handler_);
    }
    QString urlOf(const QString& path) const { return server_.baseUrl().toString() + path; }
    int requests() const { return handler_->requests; }

private:
    struct Handler final : backend::RouteHandler {
        QByteArray png;
        int requests = 0;
        // Takes every request, so that missing paths are counted and get this handler's own 404.
        bool accepts(const backend::HttpRequest&) const override { return true; }
        // The request is taken by value, so the coroutine's frame owns it for as long as the reply
        // is being made.
        QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
        {
            // Counted before the reply exists: a rise in the count shows that a request arrived,
            // not that its answer was received.
            ++requests;
            if (request.encodedPath != QStringLiteral("/avatar.png")) co_return backend::HttpResponse::text(404, "missing");
            backend::HttpResponse response;
            response.body = png;
            response.setHeader("Content-Type", "image/png");
            co_return response;
        }
    };
    // Shared with the server, and kept here as well so that the count can be read while the server
    // runs.
    std::shared_ptr<Handler> handler_ = std::make_shared<Handler>();
    backend::LoopbackServer server_;
};

}  // namespace

TEST_F(DisplayWidgetsTest, theHideTileIsOnWhenHiddenOrForcedAndTheWallDecidesWhenForced)
{
    struct Case {
        bool hidden;
        bool forced;
        bool on;
        QString (l10n::AppLocalizations::*subtitle)() const;
    };
    // The switch is on when either flag is set. The subtitle looks at the wall first: with both
    // flags set it names the wall and not the tile's own choice.
    const std::vector<Case> cases{
        {false, false, false, &l10n::AppLocalizations::visVisibleAll},
        {true, false, true, &l10n::AppLocalizations::visOnlyYou},
        {false, true, true, &l10n::AppLocalizations::visForcedByWall},
        {true, true, true, &l10n::AppLocalizations::visForcedByWall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hidden " << c.hidden << ", forced " << c.forced);
        RoutedWindow window;
        std::vector<bool> changes;
        auto* tile = window.place(new HideOnCreateTile(c.hidden, [&](bool hidden) { changes.push_back(hidden); }, c.forced));
        const auto l = l10nOf(tile);
        EXPECT_EQ(tile->isOn(), c.on);
        EXPECT_EQ(tile->toggle()->value(), c.on);
        EXPECT_EQ(tile->toggle()->isInteractive(), !c.forced);
        EXPECT_EQ(tile->title(), l->visHideRouteAction());
        // Calls the table's member function on the tile's own localisation; the outer brackets are
        // needed because a call binds more tightly than the member pointer operator.
        EXPECT_EQ(tile->subtitle(), ((*l).*c.subtitle)());
        EXPECT_NE(tile->infoButton(), nullptr);

        QTest::mouseClick(tile->toggle(), Qt::LeftButton);
        if (c.forced) {
            // A disabled switch: nothing changes and nobody is told.
            EXPECT_TRUE(changes.empty());
            EXPECT_TRUE(tile->toggle()->value());
            continue;
        }
        // One click gives exactly one call, carrying the new value: a tile that starts visible
        // reports true.
        EXPECT_EQ(changes, (std::vector<bool>{!c.hidden}));
        EXPECT_EQ(tile->isOn(), !c.hidden);
        // The keyboard toggles it back.
        tile->toggle()->setFocus();
        QTest::keyClick(tile->toggle(), Qt::Key_Space);
        // Starting visible, the list is now true, false: the key press is reported like the click
        // and brings back the first state.
        EXPECT_EQ(changes, (std::vector<bool>{!c.hidden, c.hidden}));
        EXPECT_EQ(tile->subtitle(), c.hidden ? l->visOnlyYou() : l->visVisibleAll());
    }
}

TEST_F(DisplayWidgetsTest, aWallForcedLaterOverridesTheTilesOwnFlag)
{
    RoutedWindow window;
    auto* tile = window.place(new HideOnCreateTile(false, [](bool) {}));
    tile->setForcedByWall(true);
    EXPECT_TRUE(tile->toggle()->value());
    EXPECT_FALSE(tile->toggle()->isInteractive());
    EXPECT_EQ(tile->subtitle(), l10nOf(tile)->visForcedByWall());
    // Lifting the wall's rule brings back the tile's own flag, which was false all along; being
    // forced on must not overwrite it.
    tile->setForcedByWall(false);
    EXPECT_FALSE(tile->isOn());
    EXPECT_TRUE(tile->toggle()->isInteractive());
}

TEST_F(DisplayWidgetsTest, aWallLinkOpensTheWallItNamesAndABlankIdLeavesPlainText)
{
    struct Case {
        QString id;
        bool link;
        QString opened;  // the id the wall page receives
    };
    // An id counts as blank when it holds nothing but spaces, yet an id that is not blank is
    // passed on untrimmed.
    const std::vector<Case> cases{
        {"w1", true, "w1"},
        {"   ", false, {}},
        {"", false, {}},
        // As given: blanks kept, and characters that would change the location stay in the id.
        {" w2 ", true, " w2 "},
        {"a/b?c#d", true, "a/b?c#d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        RoutedWindow window;
        auto* text = new StyledText(QStringLiteral("Boulder hall"), [](const AppTheme& t) { return t.text.bodyMedium; });
        auto* link = window.place(new WallLink(c.id, text));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(link);
        ASSERT_NE(accessible, nullptr);
        // The link takes its accessible name from the text inside it, whether or not it can be
        // opened.
        EXPECT_EQ(accessible->text(QAccessible::Name), "Boulder hall");
        EXPECT_EQ(link->isLink(), c.link);
        EXPECT_EQ(accessible->role(), c.link ? QAccessible::Link : QAccessible::StaticText);
        EXPECT_EQ(link->focusPolicy(), c.link ? Qt::StrongFocus : Qt::NoFocus);
        EXPECT_EQ(link->cursor().shape(), c.link ? Qt::PointingHandCursor : Qt::ArrowCursor);

        // The click lands on the text inside the link, so the link has to react to presses on its
        // child as well.
        QTest::mouseClick(text, Qt::LeftButton);
        vrex::testing::drainEvents();
        if (!c.link) {
            EXPECT_EQ(window.stackSize(), 1u);
            continue;
        }
        ASSERT_NE(window.opened(), nullptr);
        EXPECT_EQ(window.opened()->kind(), "wall");
        // The id has to survive the trip through the path "/walls/:wallId". Left unescaped, the
        // slash in "a/b?c#d" would start another path segment, and the rest would be read as query
        // and fragment.
        EXPECT_EQ(window.opened()->id(), c.opened);

        // Back, then the keyboard opens it again.
        window.router().pop();
        vrex::testing::drainEvents();
        // Clears what the guard kept from the click, so the key press that follows so soon is
        // judged on its own.
        TapGuard::reset();
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return);
        vrex::testing::drainEvents();
        ASSERT_NE(window.opened(), nullptr);
        EXPECT_EQ(window.opened()->id(), c.opened);
    }
}

TEST_F(DisplayWidgetsTest, anAvatarWithoutAUserShowsThePersonIconAndIgnoresTaps)
{
    RoutedWindow window;
    // A null id and one made of spaces are treated alike: neither names a user.
    for (const QString& id : {QString(), QStringLiteral("  ")}) {
        auto* avatar = window.place(new ClickableUserAvatar(id));
        EXPECT_EQ(avatar->size(), QSize(46, 46));
        // A radius of 22 with a margin of 1 gives the circle 44 and the widget 46.
        EXPECT_EQ(avatar->circle(), QRectF(1, 1, 44, 44));
        EXPECT_TRUE(avatar->showsPersonIcon());
        EXPECT_EQ(avatar->badge(), nullptr);
        EXPECT_EQ(avatar->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(avatar, Qt::LeftButton);
        vrex::testing::drainEvents();
        EXPECT_EQ(window.stackSize(), 1u);

        // The tinted circle with the person icon in the accent colour.
        const QImage image = avatar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // This pixel is 11 above the centre at (23, 23), on the icon's shape; the photo test
        // samples the same spot to show that no icon is drawn.
        EXPECT_TRUE(nearColour(image.pixel(23, 12), colorsOf(avatar).accent, 40));
    }
}

TEST_F(DisplayWidgetsTest, anAvatarFollowsTheUsersRecordWithItsBadgeAndOpensTheProfile)
{
    // Declared before the window because the override refers to it; the window and its widgets are
    // then destroyed first.
    StreamController<std::optional<AppUser>> records;
    RoutedWindow window({userByIdProvider.overrideWith([&](providers::Ref&, const QString& uid) {
        EXPECT_EQ(uid, "u1");
        return records.stream();
    })});
    auto* avatar = window.place(new ClickableUserAvatar(QStringLiteral("u1")));
    // No record yet: the person icon, no badge.
    EXPECT_TRUE(avatar->showsPersonIcon());
    EXPECT_EQ(avatar->badge(), nullptr);

    records.add(recordWith({}, 999, QStringLiteral("toothbrush")));
    ASSERT_TRUE(vrex::testing::runUntil([&] { return avatar->badge() != nullptr; }));
    // The amount wins over the id: 999 cents gives "quickdraw" although the record also names
    // "toothbrush".
    EXPECT_EQ(avatar->tier()->id, "quickdraw");
    // 15.84 is 0.72 of the circle's radius of 22.
    EXPECT_DOUBLE_EQ(avatar->badge()->badgeSize(), 15.84);
    // Over the circle's top left, one pixel outside it.
    EXPECT_EQ(avatar->badge()->pos(), QPoint(0, 0));

    records.add(recordWith({}, std::nullopt, QStringLiteral("vrex")));
    // This record has no amount, so its id decides. The tier is tested for null before it is read,
    // since the wait may look at it at any moment.
    ASSERT_TRUE(vrex::testing::runUntil([&] { return avatar->tier() && avatar->tier()->id == "vrex"; }));
    // An empty record takes the badge away, but the tap below still opens the profile because the
    // avatar keeps the id it was made with.
    records.add(std::nullopt);
    ASSERT_TRUE(vrex::testing::runUntil([&] { return avatar->badge() == nullptr; }));

    QTest::mouseClick(avatar, Qt::LeftButton);
    vrex::testing::drainEvents();
    ASSERT_NE(window.opened(), nullptr);
    EXPECT_EQ(window.opened()->kind(), "user");
    EXPECT_EQ(window.opened()->id(), "u1");
}

TEST_F(DisplayWidgetsTest, anAvatarShowsThePhotoAndAFailedPhotoLeavesTheTintedCircle)
{
    vrex::testing::TemporaryDir cache;
    ImageCacheSettings settings;
    settings.folder = cache.filePath(QStringLiteral("images"));
    ScopedImageCacheSettings installed(settings);
    // Decoded pictures are held outside this test, so they are cleared before and after it; the
    // fresh folder does the same for pictures on disk.
    clearDecodedImageMemory();
    clock::ManualClock clock;
    clock::ScopedClock installedClock(clock);
    const QColor photoColour(200, 40, 120);
    AvatarServer server(photoColour);

    StreamController<std::optional<AppUser>> good;
    StreamController<std::optional<AppUser>> broken;
    RoutedWindow window({userByIdProvider.overrideWith([&](providers::Ref&, const QString& uid) {
        return uid == "good" ? good.stream() : broken.stream();
    })});
    auto* withPhoto = window.place(new ClickableUserAvatar(QStringLiteral("good")));
    auto* withoutPhoto = window.place(new ClickableUserAvatar(QStringLiteral("broken")));
    good.add(recordWith(server.urlOf("/avatar.png"), {}, {}));
    broken.add(recordWith(server.urlOf("/gone.png"), {}, {}));

    ASSERT_TRUE(vrex::testing::runUntil([&] { return withPhoto->showsPhoto(); }));
    // Both avatars ask the same server, so two requests mean the missing photo has been asked for
    // too. Its failure still has to reach the avatar, hence the drain that follows.
    ASSERT_TRUE(vrex::testing::runUntil([&] { return server.requests() >= 2; }));
    vrex::testing::drainEvents();
    EXPECT_FALSE(withPhoto->showsPersonIcon());
    const QImage photo = withPhoto->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The served picture is one flat colour, so cropping its 60 by 40 shape to a circle cannot
    // change the pixel at the centre. The corner pixel (2, 2) is 21 away from the centre on both
    // axes, nearly 30 in a straight line and so outside the radius of 22.
    EXPECT_TRUE(nearColour(photo.pixel(23, 23), photoColour, 6));
    // Round: the corners stay clear.
    EXPECT_EQ(qAlpha(photo.pixel(2, 2)), 0);

    EXPECT_FALSE(withoutPhoto->showsPhoto());
    // A photo that fails is not the same as having none: the record without a photo shows the
    // icon, this one only the tint.
    EXPECT_FALSE(withoutPhoto->showsPersonIcon());
    const QImage tinted = withoutPhoto->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor tint = withOpacity(brand::blue, 0.12);
    // An opacity of 0.12 is an alpha of about 31 out of 255. Finding just that here and at the
    // centre shows that neither an icon nor a photo lies over the tint.
    EXPECT_NEAR(qAlpha(tinted.pixel(23, 12)), tint.alpha(), 3);
    EXPECT_NEAR(qAlpha(tinted.pixel(23, 23)), tint.alpha(), 3);
    clearDecodedImageMemory();
}
