// The update flow's panels: "Check for Updates…" without self-update, and, with a checker and an
// installer of the test's own, the check under way, its answers and the offer as it installs.
#include "core/config/AppConfig.h"
#include "core/update/MacUpdateOfferDialog.h"
#include "core/widgets/StyledText.h"
#include "platform/async/Completer.h"
#include "tests/app/core/update/UpdateFlowFixture.h"

namespace vrex::testing {
namespace {

// A checker whose answer the test gives when it likes, and an installer that reports what the test
// tells it and ends as the test says.
struct ScriptedUpdater {
    // Completed by the test, at most once. The check coroutine awaits a copy, so copies share one
    // result. The completer is not renewed between checks: a second check on the same updater
    // finds it already answered.
    Completer<std::optional<MacUpdateOffer>> answer;
    int checks = 0;
    int installs = 0;
    // Filled in when an installation starts, so the test may call it only after the install button
    // has been pressed.
    MacUpdateProgressCallback progress;
    // Empty until the first installation, then replaced at each new try. It therefore refers to
    // the latest attempt, and dereferencing it before the first one is undefined.
    std::optional<Completer<void>> installed;

    // Both functions hold the updater by shared pointer, because the flow keeps the settings until
    // TearDown, after the test body's own pointer has gone.
    static MacUpdateFlowSettings settingsFor(const std::shared_ptr<ScriptedUpdater>& updater)
    {
        MacUpdateFlowSettings settings;
        settings.selfUpdateEnabled = true;
        settings.check = [updater]() -> QCoro::Task<std::optional<MacUpdateOffer>> {
            ++updater->checks;
            // The local copy lives in the coroutine's frame. The captured pointer lives in the
            // lambda object, so nothing after the suspension depends on that object still
            // existing.
            const Completer<std::optional<MacUpdateOffer>> answer = updater->answer;
            co_return co_await answer.future();
        };
        settings.install = [updater](MacUpdateOffer, MacUpdateProgressCallback progress) -> QCoro::Task<> {
            ++updater->installs;
            // Handed out so that the test can report phases and fractions itself while the
            // installation stays suspended below.
            updater->progress = std::move(progress);
            // A completer that has ended cannot be used for another try, so Retry gets a new one
            // here.
            updater->installed.emplace();
            // Copied for the same reason as in the check, and also because a later emplace
            // destroys the completer held in the optional.
            const Completer<void> done = *updater->installed;
            co_await done.future();
        };
        return settings;
    }
};

// An offer for the panels alone: the scripted installer ignores its offer argument, so the address
// and the digest are not used. The size matters for the text, as 52428800 / (1024 × 1024) = 50
// gives the "about 50 MB" expected below.
MacUpdateOffer offerOf(QStringList notes = {})
{
    UpdateManifest manifest;
    manifest.version = QStringLiteral("1.13.0");
    manifest.build = 140;
    manifest.downloadUrl = QStringLiteral("https://vrex.example/mac/Vrex-1.13.0.zip");
    manifest.sha256 = QString(64, QLatin1Char('a'));
    manifest.size = 52428800;
    manifest.notes = std::move(notes);
    return MacUpdateOffer{manifest};
}

// Helpers for reading the panel on top. Except for barrier() and fullyShown(), those that inspect
// it dereference top() unchecked, so a test must first establish that an update panel is showing.
class MacUpdateFlowTest : public UpdateFlowTest {
protected:
    // Replaces the whole settings, so it has to come before the check it should serve. The base
    // TearDown puts the earlier settings back.
    std::shared_ptr<ScriptedUpdater> useScriptedUpdater()
    {
        auto updater = std::make_shared<ScriptedUpdater>();
        MacUpdateFlow::useSettings(ScriptedUpdater::settingsFor(updater));
        return updater;
    }
    // Also false when the panel has no such button, so a test that expects a disabled button
    // checks the list of labels as well.
    bool enabled(const QString& label) const
    {
        const ActionButton* button = top()->button(label);
        return button && button->hasOnTap();
    }
    // The dimming under the dialog on top, as painted.
    QColor barrier() const { return topHost()->transition().barrier; }
    // Shown whole: not cut by the panel's scrolling middle nor by the edge of the dialog.
    static bool fullyShown(const QWidget* widget)
    {
        // The visible region leaves out what ancestors clip. A label 40 pixels high with 30
        // showing has a region 30 high against a rect of 40, and so counts as cut. A null widget
        // counts as not shown.
        return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
    }
    // Gives an empty string for a missing child, a hidden one and one without text alike, which
    // lets the tests use "" to mean "not shown". Visibility is judged relative to the panel, not
    // to the window.
    QString shownText(const char* name) const
    {
        const auto* text = top()->findChild<StyledText*>(QString::fromLatin1(name));
        return text && text->isVisibleTo(top()) ? text->text() : QString();
    }
};

// Runs on the default settings that SetUp installed, with no scripted updater. The first check
// stays pending under everything else here, since it ends only when its own panel is closed.
TEST_F(MacUpdateFlowTest, withoutSelfUpdateTheCheckSaysSoAndOffersTheDownloadPage)
{
    const StartedTask<void> check(MacUpdateFlow::checkNow(home()));
    settle();
    ASSERT_EQ(topTitle(), english->updAutoOffTitle());
    EXPECT_EQ(top()->body().body, english->updAutoOffBody());
    EXPECT_EQ(topButtons(), (QStringList{english->commonClose(), english->updOpenWebsite()}));
    EXPECT_TRUE(top()->body().buttons.back().primary);
    // 255 × 0.38 = 96.9, which rounds to an alpha of 97.
    EXPECT_EQ(barrier(), QColor(0, 0, 0, 97)) << "black at 38 %";

    press(english->updOpenWebsite());
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(AppConfig::storeUrl())});
    EXPECT_EQ(topTitle(), english->updAutoOffTitle()) << "the panel stays";

    // Asked again from the menu, it opens again (nothing is running that could refuse).
    const StartedTask<void> again(MacUpdateFlow::checkNow(home()));
    settle();
    // The first panel still lies beneath the second. Close then acts on the top one, so `again`
    // ends while `check` goes on waiting.
    EXPECT_EQ(openDialogs(), 2);
    press(english->commonClose());
    EXPECT_TRUE(again.finish());
    EXPECT_EQ(openDialogs(), 1);

    // Any way of dismissing closes it.
    struct Closer {
        const char* name;
        std::function<void()> close;
    };
    // Three separate routes into the router: a key sent to the view, the guarded back call, and a
    // mouse click near the corner of the host, away from the centred panel.
    const std::vector<Closer> closers{
        {"Escape", [this] { pressEscape(); }},
        {"the menu's Back", [this] { menuBack(); }},
        {"a click outside", [this] { clickOutside(); }},
    };
    // Each round opens a panel above the first one. The first must survive all rounds, or the
    // press after the loop would find no panel, so this also shows that one dismissal closes one
    // dialog.
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.name);
        const StartedTask<void> shown(MacUpdateFlow::checkNow(home()));
        settle();
        ASSERT_EQ(topTitle(), english->updAutoOffTitle());
        closer.close();
        EXPECT_TRUE(shown.finish());
    }
    press(english->commonClose());
    EXPECT_TRUE(check.finish());
    EXPECT_EQ(openDialogs(), 0);
}

// The answer is withheld until the middle of the test, which holds the flow in its checking state
// while dismissals and competing checks are tried.
TEST_F(MacUpdateFlowTest, whileTheUpdaterLooksAPanelThatNothingDismissesShowsAndOneCheckRunsAtATime)
{
    auto updater = useScriptedUpdater();
    const StartedTask<void> check(MacUpdateFlow::checkNow(home()));
    settle();
    ASSERT_EQ(openDialogs(), 1);
    EXPECT_EQ(top(), nullptr) << "the progress panel, not an update panel";
    // 255 × 0.26 = 66.3, which rounds to an alpha of 66. The different value tells this barrier
    // from the one under the update panels.
    EXPECT_EQ(barrier(), QColor(0, 0, 0, 66)) << "black at 26 %, lighter than the panels'";
    pressEscape();
    menuBack();
    clickOutside();
    EXPECT_EQ(openDialogs(), 1);

    // A second check and the minimum-version gate wait for this one.
    const StartedTask<void> second(MacUpdateFlow::checkNow(home()));
    const StartedTask<void> gate(MacUpdateFlow::checkInBackground(home(), true));
    settle();
    // Both later calls have ended although the first is still unanswered. They are dropped, not
    // queued: the checker has run once and no further dialog has opened.
    EXPECT_TRUE(second.isDone());
    EXPECT_TRUE(gate.isDone());
    EXPECT_EQ(updater->checks, 1);
    EXPECT_EQ(openDialogs(), 1);

    // An empty optional is the checker's way of saying that nothing newer exists. The dialog count
    // stays at 1 because the answer takes the place of the progress panel instead of covering it.
    updater->answer.complete(std::optional<MacUpdateOffer>());
    settle();
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_EQ(topTitle(), english->updUpToDateTitle());
    EXPECT_EQ(top()->body().body, QStringLiteral("Vrex 1.12.33 is the latest version."));
    EXPECT_EQ(topButtons(), QStringList{QStringLiteral("OK")});
    press(QStringLiteral("OK"));
    EXPECT_TRUE(check.finish());
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(MacUpdateFlowTest, theCheckEndsInItsAnswer)
{
    // One row per way a check can end. `answer` acts on the updater only after the check has
    // started, so each row passes through the waiting state first.
    struct Case {
        const char* name;
        std::function<void(ScriptedUpdater&)> answer;
        QString title;  // empty: no panel, the check fails
        QString body;
    };
    const std::vector<Case> cases{
        {"nothing newer", [](ScriptedUpdater& u) { u.answer.complete(std::optional<MacUpdateOffer>()); },
         english->updUpToDateTitle(), QStringLiteral("Vrex 1.12.33 is the latest version.")},
        {"an expected failure",
         [](ScriptedUpdater& u) {
             // The message of a MacUpdateException is shown to the user in a panel. The plain
             // runtime_error in the last row gets no panel and comes out as the failure of the
             // check itself.
             u.answer.completeError(std::make_exception_ptr(MacUpdateException(QStringLiteral("You are not connected to the internet."))));
         },
         english->updCheckFailedTitle(), QStringLiteral("You are not connected to the internet.")},
        {"a release", [](ScriptedUpdater& u) { u.answer.complete(std::optional(offerOf())); }, english->updOfferTitle(),
         QStringLiteral("Version 1.13.0 is ready (you have 1.12.33). Download size is about 50 MB.")},
        {"an unexpected failure",
         [](ScriptedUpdater& u) { u.answer.completeError(std::make_exception_ptr(std::runtime_error("tool missing"))); },
         QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round closed its window, so each case begins with a new router and
        // container and no leftover dialogs.
        openWindow();
        // A new updater for each case, because the old one's completer has already been used.
        auto updater = useScriptedUpdater();
        const StartedTask<void> check(MacUpdateFlow::checkNow(home()));
        settle();
        c.answer(*updater);
        settle();
        if (c.title.isEmpty()) {
            ASSERT_TRUE(check.finish());
            EXPECT_TRUE(check.failed());
            EXPECT_EQ(openDialogs(), 0) << "the progress panel goes too";
        } else {
            EXPECT_EQ(openDialogs(), 1);
            EXPECT_EQ(topTitle(), c.title);
            EXPECT_EQ(top()->body().body, c.body);
            EXPECT_EQ(barrier(), QColor(0, 0, 0, 97));
            // The check does not end with the answer but with the closing of the panel that shows
            // it.
            pressEscape();
            ASSERT_TRUE(check.finish());
            EXPECT_FALSE(check.failed());
        }
        // The flow is free again.
        const StartedTask<void> next(MacUpdateFlow::checkNow(home()));
        settle();
        // The first check counted 1, so 2 means that the checker was really called again. This
        // holds after the unexpected failure too, so an exception does not leave the flow marked
        // as busy.
        EXPECT_EQ(updater->checks, 2);
        // The second check was answered at once and may have its own panel open. Closing the
        // window while `next` is still in scope lets that task finish before the next round.
        closeWindow();
    }
}

// Walks one dialog through offer, progress, two failures with a retry after each, and success. The
// updater is the same throughout, so its install count rises from 1 to 3.
TEST_F(MacUpdateFlowTest, theOfferInstallsWithItsProgressAndOffersRetryAfterAFailure)
{
    auto updater = useScriptedUpdater();
    const StartedTask<void> check(MacUpdateFlow::checkNow(home()));
    settle();
    updater->answer.complete(std::optional(offerOf({QStringLiteral("Faster walls"), QStringLiteral("New grades")})));
    settle();
    ASSERT_NE(top<MacUpdateOfferDialog>(), nullptr);
    EXPECT_EQ(top()->body().notesTitle, english->updWhatsNew());
    EXPECT_EQ(top()->body().notes, (QStringList{QStringLiteral("Faster walls"), QStringLiteral("New grades")}));
    EXPECT_EQ(topButtons(), (QStringList{english->commonLater(), english->updInstallRestart()}));
    EXPECT_TRUE(top()->isDismissible());

    press(english->updInstallRestart());
    // Checked with ASSERT because the steps below call `progress` and dereference `installed`,
    // which exist only once the installer has run.
    ASSERT_EQ(updater->installs, 1);
    struct Step {
        MacUpdateProgress progress;
        QString label;
        std::optional<double> bar;  // none: running without a fraction
    };
    // The label and the bar treat the fraction differently. 0.996 is rounded to "100%" in the
    // label, while the bar keeps 0.996. A download without a fraction shows 0% and an empty bar,
    // whereas the later phases without one leave the bar without a fraction.
    const std::vector<Step> steps{
        {{MacUpdatePhase::downloading, 0.4}, QStringLiteral("Downloading… 40%"), 0.4},
        {{MacUpdatePhase::downloading, std::nullopt}, QStringLiteral("Downloading… 0%"), 0.0},
        {{MacUpdatePhase::downloading, 0.996}, QStringLiteral("Downloading… 100%"), 0.996},
        {{MacUpdatePhase::verifying, std::nullopt}, english->updVerifying(), std::nullopt},
        {{MacUpdatePhase::installing, std::nullopt}, english->updInstalling(), std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label.toStdString());
        updater->progress(step.progress);
        settle();
        EXPECT_EQ(shownText("panelProgressLabel"), step.label);
        EXPECT_EQ(top()->progressBar()->fraction(), step.bar);
        // Busy: no Later, the main button disabled, nothing dismisses it.
        EXPECT_EQ(topButtons(), QStringList{english->updInstallRestart()});
        EXPECT_FALSE(enabled(english->updInstallRestart()));
        EXPECT_FALSE(top()->isDismissible());
    }
    // Tries the dismissals for real, in addition to the isDismissible() flag checked in each step.
    pressEscape();
    clickOutside();
    EXPECT_NE(top<MacUpdateOfferDialog>(), nullptr);

    struct Failure {
        const char* name;
        std::exception_ptr error;
        QString message;
        QStringList buttons;
    };
    // The second argument `true` of the exception is what adds the website button. Any other
    // exception shows its what() text and offers only Later and Retry.
    const std::vector<Failure> failures{
        {"with the website", std::make_exception_ptr(MacUpdateException(QStringLiteral("The folder with Vrex is not writable."), true)),
         QStringLiteral("The folder with Vrex is not writable."),
         {english->commonLater(), english->updOpenWebsite(), english->retry()}},
        {"without", std::make_exception_ptr(std::runtime_error("ditto crashed")), QStringLiteral("ditto crashed"),
         {english->commonLater(), english->retry()}},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Ends the latest attempt: in the first round the one started by the install button, in
        // the second the one started by the previous round's Retry.
        updater->installed->completeError(failure.error);
        settle();
        EXPECT_EQ(shownText("panelError"), failure.message);
        // The panel grew around the error line and stays in the middle of the window.
        EXPECT_TRUE(fullyShown(top()->errorLabel()));
        EXPECT_TRUE(fullyShown(top()->button(english->retry())));
        // One pixel of tolerance, because QRect::center() works in whole pixels and rounds for
        // even heights.
        EXPECT_NEAR(top()->parentWidget()->geometry().center().y(), topHost()->rect().center().y(), 1);
        EXPECT_EQ(shownText("panelProgressLabel"), QString()) << "no longer busy";
        EXPECT_EQ(topButtons(), failure.buttons);
        EXPECT_TRUE(enabled(english->retry()));
        EXPECT_TRUE(top()->isDismissible());
        const int before = updater->installs;
        press(english->retry());
        EXPECT_EQ(updater->installs, before + 1);
        EXPECT_EQ(shownText("panelError"), QString()) << "a new try clears the error";
    }
    // On success the application quits; the dialog stays until then.
    updater->installed->complete();
    settle();
    EXPECT_NE(top<MacUpdateOfferDialog>(), nullptr);
    EXPECT_FALSE(check.isDone());
}

// Builds the dialog directly instead of going through a check, so the settings are not installed
// in the flow and only their install function is used.
TEST_F(MacUpdateFlowTest, aRequiredOfferCannotBePutOff)
{
    auto updater = std::make_shared<ScriptedUpdater>();
    const MacUpdateFlowSettings settings = ScriptedUpdater::settingsFor(updater);
    struct Case {
        bool required;
        QStringList buttons;
        bool dismissible;
    };
    const std::vector<Case> cases{
        {false, {english->commonLater(), english->updInstallRestart()}, true},
        {true, {english->updGetFromWebsite(), english->updInstallRestart()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required);
        router::ModalBuilder build = [this, required = c.required, install = settings.install]() -> QWidget* {
            // The website callback appends an empty address, since this test only counts how often
            // it is called.
            return new MacUpdateOfferDialog(offerOf(), required, install, [this] { links.opened << QUrl(); }, english);
        };
        router::DialogOptions options;
        // Set to match `required`, so that the click outside and the dialog's own isDismissible()
        // follow the same rule.
        options.barrierDismissible = !c.required;
        const StartedTask<std::optional<bool>> shown(router::showDialog<bool>(build, options));
        settle();
        EXPECT_EQ(topButtons(), c.buttons);
        EXPECT_EQ(top()->isDismissible(), c.dismissible);
        pressEscape();
        // The optional offer is closed by Escape, which ends its task and clears the way for the
        // second case. The required one must still be pending.
        EXPECT_EQ(shown.isDone(), c.dismissible);
        if (c.required) {
            // Going to the website does not count as an answer to a required offer, so the dialog
            // stays open. The first case never uses the callback, hence a total of 1.
            press(english->updGetFromWebsite());
            EXPECT_EQ(links.opened.size(), 1);
            EXPECT_EQ(openDialogs(), 1);
        }
    }
}

}  // namespace
}  // namespace vrex::testing
