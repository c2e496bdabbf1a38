// The training channel over the real channel hub: the tracker's active signal per tab, the host's
// picture-in-picture calls into the page and pipModeProvider, and keep-awake's requests.
#include "core/navigation/ShellNav.h"
#include "core/training/KeepAwake.h"
#include "core/training/TrainingNative.h"
#include "features/training/data/tracking/TrainingPipLink.h"
#include "features/training/data/tracking/TrainingTracker.h"
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vrex::testing {
namespace {

// A ChannelHub joins the app side, where the tracker and the picture-in-picture link live, to a
// TrainingHost that plays the host and keeps what it receives. Tests act on one side, call
// settle() to drain the event loop, then read the vectors on the other. The keep-awake tests
// bypass the channel: they install a backend that records requests and answers on command.
// TrainingNative and KeepAwake are static, so TearDown must undo what a test set or it would reach
// into the next one.
const QString kChannel = QStringLiteral("com.vrex.sk/training");

// What the host side of the channel received.
class TrainingHost {
public:
    explicit TrainingHost(channels::ChannelHub& hub) : channel_(hub.hostSide(), kChannel)
    {
        channel_.setMethodCallHandler([this](const channels::MethodCall& call, channels::MethodResult result) {
            if (call.method == QStringLiteral("setTrainingActive")) {
                const bool* flag = call.arguments.getIf<bool>();
                // An argument that is not a bool gives a null pointer and is recorded as false, so
                // the call still leaves an entry.
                active.push_back(flag && *flag);
            }
            result.success();
        });
    }
    // The host tells the app; the app's answer lands here.
    void sendPip(const channels::EncodableValue& argument)
    {
        channel_.invokeMethod(QStringLiteral("onPipChanged"), argument,
                              [this](const channels::MethodResponse& response) { answers.push_back(response.isSuccess()); });
    }
    std::vector<bool> active;
    std::vector<bool> answers;

private:
    channels::MethodChannel channel_;
};

class TrainingHostLinkTest : public ::testing::Test {
protected:
    void SetUp() override { TrainingNative::init(hub.appSide()); }
    void TearDown() override
    {
        TrainingNative::setPipReceiver({});
        TrainingNative::detach();
        KeepAwake::setBackend(nullptr);
    }
    void settle()
    {
        // Several rounds, because handling one event may post another, such as the answer to a
        // call.
        for (int i = 0; i < 5; ++i) drainEvents();
    }
    // Dependencies that do nothing, so a tracker can run without a user, a store or a screen
    // saver. The no-op keepAwake matters: leaving it empty selects the real KeepAwake switch,
    // which the last test relies on.
    TrainingTrackerDeps quietDeps()
    {
        TrainingTrackerDeps deps;
        deps.uid = [] { return QString(); };
        deps.done = [](const QString&, std::int64_t) {};
        deps.keepAwake = [](bool) {};
        return deps;
    }

    // Must stay above the host, whose channel is built from it and has to be destroyed first.
    channels::ChannelHub hub;
    TrainingHost host{hub};
};

TEST_F(TrainingHostLinkTest, TheTrackerSignalsTheHostPerTab)
{
    {
        TrainingTracker tracker(quietDeps());
        tracker.startRunSegment();  // a workout starts on the training tab
        tracker.pause();
        tracker.tabChanged(0, true);  // paused, then to home
        tracker.tabChanged(2, true);  // back
        tracker.reset();              // idle
        tracker.tabChanged(2, false);
        settle();
        // Six calls, five entries: the start gives true, tab 0 false, tab 2 true again although
        // the workout is paused, then the reset and the last tab call give false each. Pausing
        // alone sends nothing, and a repeated false is still sent.
        EXPECT_EQ(host.active, std::vector<bool>({true, false, true, false, false}));
    }
    settle();
    EXPECT_EQ(host.active.back(), false);  // the page went
}

TEST_F(TrainingHostLinkTest, AHostWithoutAHandlerIsIgnored)
{
    // Handlers belong to the channel's name, not to the object: this temporary channel takes away
    // the handler TrainingHost set, so the tracker's calls no longer reach it.
    channels::MethodChannel(hub.hostSide(), kChannel).setMethodCallHandler({});
    TrainingTracker tracker(quietDeps());
    tracker.startRunSegment();
    tracker.reset();
    settle();
    EXPECT_TRUE(host.active.empty());
}

TEST_F(TrainingHostLinkTest, PictureInPictureReachesThePageAndTheShell)
{
    const std::shared_ptr<providers::ProviderContainer> container = providers::ProviderContainer::create();
    // Outlives the link, whose callback holds a reference to it.
    std::vector<bool> seen;
    {
        TrainingPipLink link(*container, [&seen](bool on) { seen.push_back(on); });
        host.sendPip(true);
        settle();
        EXPECT_TRUE(link.active());
        EXPECT_TRUE(container->read(pipModeProvider));
        host.sendPip(channels::EncodableValue());  // null reads as false
        settle();
        EXPECT_FALSE(link.active());
        EXPECT_FALSE(container->read(pipModeProvider));
        // Leaves the mode on when the scope ends, so the check after it proves that the link's
        // destructor resets the flag.
        host.sendPip(true);
        settle();
        EXPECT_TRUE(container->read(pipModeProvider));
    }
    // The page went: the flag is back to false and later calls change nothing, yet are answered.
    EXPECT_FALSE(container->read(pipModeProvider));
    host.sendPip(true);
    settle();
    EXPECT_FALSE(container->read(pipModeProvider));
    // Three entries for four calls: neither the reset on destruction nor the late call ran the
    // page's callback.
    EXPECT_EQ(seen, std::vector<bool>({true, false, true}));
    EXPECT_EQ(host.answers, std::vector<bool>({true, true, true, true}));
}

TEST_F(TrainingHostLinkTest, OtherHostMethodsAreAnsweredAndChangeNothing)
{
    const std::shared_ptr<providers::ProviderContainer> container = providers::ProviderContainer::create();
    TrainingPipLink link(*container, {});
    // Optional, so that no answer at all can be told from an answer that failed.
    std::optional<bool> answered;
    channels::MethodChannel(hub.hostSide(), kChannel)
        .invokeMethod(QStringLiteral("somethingElse"), true,
                      [&answered](const channels::MethodResponse& response) { answered = response.isSuccess(); });
    settle();
    EXPECT_EQ(answered, true);
    EXPECT_FALSE(link.active());
    EXPECT_FALSE(container->read(pipModeProvider));
}

// A screen saver that answers when told to.
class RecordingKeepAwake final : public KeepAwakeBackend {
public:
    void inhibit(const QString&, std::function<void(std::optional<Cookie>)> done) override
    {
        ++inhibits;
        pending = std::move(done);
    }
    void uninhibit(Cookie cookie) override { released.push_back(cookie); }
    // Needs a request that is still waiting, since calling an empty std::function throws. The
    // callback is moved out and the slot cleared before the call, so a new request made from
    // inside it would not be wiped.
    void answer(std::optional<Cookie> cookie)
    {
        auto done = std::move(pending);
        pending = {};
        done(cookie);
    }
    int inhibits = 0;
    std::vector<Cookie> released;
    std::function<void(std::optional<Cookie>)> pending;
};

TEST_F(TrainingHostLinkTest, KeepAwakeInhibitsOnceAndReleasesItsCookie)
{
    // Shared, so the test can go on reading the counters while KeepAwake holds the backend.
    auto backend = std::make_shared<RecordingKeepAwake>();
    KeepAwake::setBackend(backend);
    KeepAwake::enable();
    KeepAwake::enable();
    // The second enable came while the first request was still unanswered, and it did not ask
    // again.
    EXPECT_EQ(backend->inhibits, 1);
    backend->answer(7);
    EXPECT_TRUE(KeepAwake::isEnabled());
    KeepAwake::disable();
    EXPECT_EQ(backend->released, std::vector<KeepAwakeBackend::Cookie>({7}));
    KeepAwake::disable();
    EXPECT_EQ(backend->released.size(), 1u);

    // Switched off before the screen saver answered: the late cookie is released at once.
    KeepAwake::enable();
    KeepAwake::disable();
    backend->answer(9);
    EXPECT_EQ(backend->released, std::vector<KeepAwakeBackend::Cookie>({7, 9}));
    EXPECT_FALSE(KeepAwake::isEnabled());

    // A refusal leaves nothing to release.
    KeepAwake::enable();
    backend->answer(std::nullopt);
    KeepAwake::disable();
    // Still the two cookies 7 and 9 from before.
    EXPECT_EQ(backend->released.size(), 2u);
}

TEST_F(TrainingHostLinkTest, TheTrackerKeepsTheDisplayAwakeWhileAWorkoutRuns)
{
    auto backend = std::make_shared<RecordingKeepAwake>();
    KeepAwake::setBackend(backend);
    TrainingTrackerDeps deps = quietDeps();
    deps.keepAwake = {};  // the real switch
    {
        TrainingTracker tracker(std::move(deps));
        tracker.startRunSegment();
        backend->answer(3);
        tracker.pause();
        // A pause keeps the display awake; the cookie stays held, which is why the next segment
        // needs no second request.
        EXPECT_TRUE(backend->released.empty());
        tracker.startRunSegment();
        EXPECT_EQ(backend->inhibits, 1);
    }
    // Destroying the tracker gives the cookie back even though a segment was still running.
    EXPECT_EQ(backend->released, std::vector<KeepAwakeBackend::Cookie>({3}));
}

}  // namespace
}  // namespace vrex::testing
