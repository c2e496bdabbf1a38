// The app side of vrex/mac against the host's real window and channel handler, and against a host
// that lacks the channel.
#include "core/platform/mac/MacNative.h"
#include "core/utils/UncaughtErrors.h"
#include "core/platform/mac/MenuTitleSync.h"
#include "core/localization/AppStrings.h"
#include "host/MacMenus.h"
#include "tests/host/HostFixture.h"
#include "tests/support/AwaitTask.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace vrex {
namespace {

using channels::EncodableList;
using channels::EncodableMap;
using channels::EncodableValue;
using testing::awaitTask;
using testing::drainEvents;
using testing::runUntil;

// The real host window; the app side of its channels belongs to MacNative.
class MacNativeTest : public host::testing::HostFixture {
protected:
    // The base fixture has to be set up first, because the messenger given to MacNative comes from
    // its window.
    void SetUp() override
    {
        HostFixture::SetUp();
        host::MainAppWindow& w = window();
        MacNative::init(w.viewController().engine().appMessenger());
    }
    // The reverse order of SetUp: MacNative lets go of the messenger before the fixture that holds
    // the window is taken down.
    void TearDown() override
    {
        MacNative::detach();
        HostFixture::TearDown();
    }

    // The host's side of vrex/mac, as the menus use it.
    channels::MethodChannel hostSide() { return channels::MethodChannel(window().viewController().messenger(), "vrex/mac"); }
};

// Each call is awaited before the window is looked at, since the message crosses the channel and
// the host acts on it only when the event loop runs.
TEST_F(MacNativeTest, callsWithoutResultReachTheHostWindow)
{
    host::MainAppWindow& w = window();
    w.show();
    awaitTask(MacNative::setBadge(QStringLiteral("2")));
    EXPECT_EQ(w.badge(), std::optional<QString>("2"));
    // No value takes the badge away, so the window then holds no badge text rather than an empty
    // one.
    awaitTask(MacNative::setBadge(std::nullopt));
    EXPECT_FALSE(w.badge().has_value());

    awaitTask(MacNative::setAppearance(QStringLiteral("dark")));
    EXPECT_EQ(w.appearance(), host::Appearance::Dark);
    awaitTask(MacNative::setAppearance(QStringLiteral("light")));
    EXPECT_EQ(w.appearance(), host::Appearance::Light);

    // hostMenuTitles takes a locale and the app's strings, and current() gives the strings last
    // set here. Switching to English first keeps the two in the same language.
    AppStrings::update(l10n::Locale(u"en"), std::nullopt);
    awaitTask(MacNative::setMenus(hostMenuTitles(l10n::Locale(u"en"), *AppStrings::current())));
    EXPECT_EQ(w.menus().title(QStringLiteral("file.title")), QStringLiteral("File"));
    EXPECT_EQ(w.menus().title(QStringLiteral("view.walls")), QStringLiteral("Walls"));
    // The strings are shared by the whole process, so Slovak is put back for the tests that
    // follow.
    AppStrings::update(std::nullopt, l10n::Locale(u"sk"));

    awaitTask(MacNative::toggleZoom());
    EXPECT_TRUE(w.isMaximized());
    awaitTask(MacNative::startDrag());  // no press held: harmless
    awaitTask(MacNative::quit());
    // Quitting is only counted here; the test process goes on.
    EXPECT_EQ(terminations, 1);
}

TEST_F(MacNativeTest, bundlePathAndContextMenuAnswerTexts)
{
    window().show();
    EXPECT_EQ(awaitTask(MacNative::bundlePath()), std::optional<QString>(QCoreApplication::applicationDirPath()));

    // Not a list of item maps: the host answers null at once.
    EXPECT_EQ(awaitTask(MacNative::showContextMenu(EncodableList{EncodableValue("x")})), std::nullopt);

    // The answer arrives only once the user has picked an entry, so the task is started here and
    // awaited after the click. Awaiting it at once would wait for a pick that nobody makes.
    auto picked = MacNative::showContextMenu(EncodableList{
        EncodableMap{{"id", "copy"}, {"title", "Kopírovať"}, {"enabled", true}, {"separator", false}},
        EncodableMap{{"separator", true}},
        EncodableMap{{"id", "delete"}, {"title", "Zmazať"}, {"enabled", true}, {"separator", false}},
    });
    QMenu* menu = nullptr;
    // The inner parentheses hold an assignment: each round stores the active popup, or null when
    // it is not a menu, and the wait ends as soon as one is found.
    ASSERT_TRUE(runUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    // The separator takes a place in the action list too: copy is 0, the separator 1 and delete 2.
    // The answer is then the item's id, not its Slovak title.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[2]).center());
    EXPECT_EQ(awaitTask(std::move(picked)), std::optional<QString>("delete"));
}

// Three ways a sign-in can end: refused arguments and a closed panel both arrive as a
// MacChannelError told apart by its code, while a completed one answers the callback address.
TEST_F(MacNativeTest, webAuthAnswersTheCallbackOrFails)
{
    // Bad arguments.
    try {
        awaitTask(MacNative::webAuth(QString(), QStringLiteral("vrex"), WebAuthTexts{}));
        ADD_FAILURE() << "an empty address was accepted";
    } catch (const MacChannelError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("bad-args"));
        EXPECT_EQ(e.message(), QStringLiteral("url/scheme missing"));
    }

    // A completed sign-in: the whole callback address.
    auto signIn = MacNative::webAuth(QStringLiteral("https://accounts.example/auth?client=vrex"), QStringLiteral("com.vrex.auth"),
                                   WebAuthTexts{});
    // The call first has to cross the channel. A callback handed over before the host has a
    // sign-in waiting would find nothing to complete.
    ASSERT_TRUE(runUntil([&] { return window().webAuth() != nullptr; }));
    // The list has the form of a command line, with the program's path first and the callback
    // address second. The address starts with the scheme given to webAuth, com.vrex.auth, and
    // comes back unchanged: "%2F" stays encoded.
    window().handOff({QStringLiteral("/usr/bin/vrex"), QStringLiteral("com.vrex.auth:/done?code=4%2F0A&state=xyz")});
    EXPECT_EQ(awaitTask(std::move(signIn)), std::optional<QString>("com.vrex.auth:/done?code=4%2F0A&state=xyz"));

    // The user closes the panel.
    auto cancelled = MacNative::webAuth(QStringLiteral("https://accounts.example/auth"), QStringLiteral("x"), WebAuthTexts{});
    // The panel is waited for as well as the sign-in, since the next line reaches through it to
    // its Cancel button.
    ASSERT_TRUE(runUntil([&] { return window().webAuth() && window().webAuth()->panel(); }));
    window().webAuth()->panel()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    try {
        awaitTask(std::move(cancelled));
        ADD_FAILURE() << "a cancelled sign-in succeeded";
    } catch (const MacChannelError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("cancelled"));
    }
}

// A pick reaches the app as a short id and not as the menu key: view.back arrives as "back", and
// view.walls as "tab:1", the same form that MacMenuCommands handles.
TEST_F(MacNativeTest, menuPicksArriveLaterAndOnlyForListenersThatWereThere)
{
    MacNative::init(window().viewController().engine().appMessenger());  // a second init does nothing
    host::MainAppWindow& w = window();
    drainEvents();  // the host installs its menu bar a turn after the window is made
    ASSERT_NE(w.menus().action(QStringLiteral("file.newWall")), nullptr);

    // Picked while nobody listens: lost.
    w.menus().action(QStringLiteral("file.newWall"))->trigger();
    drainEvents();

    QStringList ids;
    StreamSubscription listening = MacNative::menuActions().listen([&](const QString& id) { ids << id; });
    // Gives a stored pick the chance to turn up late, so the empty list shows that the earlier one
    // is not replayed to a new listener.
    drainEvents();
    EXPECT_TRUE(ids.isEmpty());

    w.menus().action(QStringLiteral("view.back"))->trigger();
    w.menus().action(QStringLiteral("view.walls"))->trigger();
    ASSERT_TRUE(runUntil([&] { return ids.size() == 2; }));
    // Draining once more after two ids have arrived would bring out duplicates, for example if the
    // second init had added another handler. The comparison also fixes the order of the picks.
    drainEvents();
    EXPECT_EQ(ids, (QStringList{"back", "tab:1"}));
}

// Of the four calls only the last has both the method "menu" and a text argument, so only "search"
// reaches the listener. The number, the null and the unknown method are dropped, yet the host
// still gets a successful null reply for each of them.
TEST_F(MacNativeTest, everyHostCallGetsANullReplyAndOnlyTextMenuIdsCount)
{
    QStringList ids;
    StreamSubscription listening = MacNative::menuActions().listen([&](const QString& id) { ids << id; });
    const channels::MethodChannel host = hostSide();
    const struct {
        const char* method;
        EncodableValue argument;
    } calls[] = {{"menu", 3}, {"menu", EncodableValue()}, {"somethingElse", "x"}, {"menu", "search"}};
    int answered = 0;
    for (const auto& c : calls) {
        host.invokeMethod(QString::fromLatin1(c.method), c.argument, [&](const channels::MethodResponse& r) {
            EXPECT_TRUE(r.isSuccess());
            EXPECT_TRUE(r.value().isNull());
            ++answered;
        });
    }
    // Replies come back through the event loop, and the callbacks write to the local counter, so
    // all four have to be in before the test can end.
    ASSERT_TRUE(runUntil([&] { return answered == 4; }));
    drainEvents();
    EXPECT_EQ(ids, QStringList{"search"});
}

// A host whose side of the hub has no handler for vrex/mac.
TEST(MacNativeWithoutHostChannel, resultlessCallsCompleteTextCallsGiveNoneWebAuthFails)
{
    channels::ChannelHub hub;
    // The first pass runs before init and the second with a hub whose host side has no handler.
    // Both must end alike. The order matters, as the state without init could not be reached after
    // the first init unless MacNative were detached.
    for (bool initialised : {false, true}) {
        if (initialised) MacNative::init(hub.appSide());
        EXPECT_NO_THROW(awaitTask(MacNative::setBadge(QStringLiteral("2"))));
        EXPECT_NO_THROW(awaitTask(MacNative::setMenus({{"file.title", "Súbor"}})));
        EXPECT_EQ(awaitTask(MacNative::bundlePath()), std::nullopt);
        EXPECT_EQ(awaitTask(MacNative::showContextMenu({})), std::nullopt);
        // Unlike the calls above, webAuth does not turn a missing host into an empty answer; it
        // throws.
        EXPECT_THROW(awaitTask(MacNative::webAuth("https://a.example/", "x", WebAuthTexts{})), MacChannelMissing);
    }
    MacNative::detach();
}

// A host that records what it is sent and can be told to fail.
class RecordingHost {
public:
    explicit RecordingHost(channels::ChannelHub& hub) : channel_(hub.hostSide(), "vrex/mac")
    {
        channel_.setMethodCallHandler([this](const channels::MethodCall& call, channels::MethodResult result) {
            calls.push_back(call);
            // failWith is read anew for each call, so a test can switch to failures halfway. While
            // it is set it takes precedence over the other replies, and "bundlePath" otherwise
            // gets the number 3, which is not a text.
            if (failWith) result.error(*failWith, QStringLiteral("it broke"));
            else if (call.method == QLatin1String("bundlePath")) result.success(3);
            else result.success();
        });
    }
    std::vector<channels::MethodCall> calls;
    std::optional<QString> failWith;

private:
    channels::MethodChannel channel_;
};

TEST(MacNativeProtocol, sendsTheExactMessagesAndPassesFailuresOn)
{
    channels::ChannelHub hub;
    RecordingHost host(hub);
    MacNative::init(hub.appSide());

    awaitTask(MacNative::setBadge(std::nullopt));
    awaitTask(MacNative::setBadge(QStringLiteral("12")));
    awaitTask(MacNative::setAppearance(QStringLiteral("dark")));
    awaitTask(MacNative::setMenus({{"file.title", "Súbor"}}));
    // Left unawaited until all five messages have arrived. They are then compared in the order in
    // which they were sent.
    auto auth = MacNative::webAuth("https://a.example/auth", "com.vrex.auth", WebAuthTexts{"Finish in the browser.", "Cancel", "Done."});
    ASSERT_TRUE(runUntil([&] { return host.calls.size() == 5; }));
    EXPECT_EQ(awaitTask(std::move(auth)), std::nullopt);  // the host replied null
    // The arguments as they travel: a missing badge is a null and not an empty text, a badge or an
    // appearance is a bare text, and webAuth nests its three texts in a map of their own.
    const std::pair<const char*, EncodableValue> expected[] = {
        {"setBadge", EncodableValue()},
        {"setBadge", "12"},
        {"setAppearance", "dark"},
        {"setMenus", EncodableMap{{"file.title", "Súbor"}}},
        {"webAuth", EncodableMap{{"url", "https://a.example/auth"},
                                  {"scheme", "com.vrex.auth"},
                                  {"texts", EncodableMap{{"waiting", "Finish in the browser."},
                                                         {"cancel", "Cancel"},
                                                         {"done", "Done."}}}}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(host.calls[i].method, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(host.calls[i].arguments, expected[i].second) << describe(host.calls[i].arguments).toStdString();
    }

    // A reply of the wrong kind.
    EXPECT_THROW(awaitTask(MacNative::bundlePath()), MacReplyTypeError);

    // Channel errors reach an awaiting caller, and the uncaught-error handler for unawaited calls.
    host.failWith = QStringLiteral("failed");
    EXPECT_THROW(awaitTask(MacNative::toggleZoom()), MacChannelError);
    std::vector<std::exception_ptr> uncaught;
    // The error of a call that nobody awaits has no caller to reach, so it comes out here once the
    // loop has run.
    setUncaughtErrorHandler([&](std::exception_ptr e) { uncaught.push_back(e); });
    MacNative::unawaited(MacNative::setBadge(QStringLiteral("1")));
    ASSERT_TRUE(runUntil([&] { return !uncaught.empty(); }));
    // An exception_ptr does not show its type; rethrowing it is how the test checks for
    // MacChannelError.
    EXPECT_THROW(std::rethrow_exception(uncaught.front()), MacChannelError);
    // The handler refers to the local vector, so it has to be removed before the test returns.
    setUncaughtErrorHandler({});
    MacNative::detach();
}

}  // namespace
}  // namespace vrex
