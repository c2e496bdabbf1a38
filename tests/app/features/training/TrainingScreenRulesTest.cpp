// What the training page shows for a state, apart from widgets: layout flags, the ring's room,
// the time as text, the custom fields' parsing, the controls and the labels.
#include "features/training/presentation/screen/TrainingScreenRules.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// A fixed English catalogue, so the expected labels do not depend on the language of the machine.
std::shared_ptr<const l10n::AppLocalizations> english()
{
    return l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
}

TEST(TrainingScreenRules, LayoutFlags)
{
    struct Case {
        double h, w;
        bool compact, isShort;
    };
    // Height comes first, then width. A box is compact when it is under 640 high or its height is
    // at most 1.05 times its width: 800 / 1000 = 0.8 is compact, 1060 / 1000 = 1.06 is not. Short
    // depends on the height alone in these rows: 700 is short and 800 is not, whatever the width.
    const Case cases[] = {
        {900, 500, false, false},  // tall phone-like box
        {700, 500, false, true},   // short, not compact
        {639, 300, true, true},    // under 640
        {800, 1000, true, false},  // landscape desktop window
        {1050, 1000, true, false}, // ratio exactly 1.05
        {1060, 1000, false, false},
        {700, 0, false, true},     // no width counts as a ratio of 2
    };
    for (const Case& c : cases) {
        const TrainingLayoutFlags flags = trainingLayoutFlags(c.h, c.w);
        EXPECT_EQ(flags.compact, c.compact) << c.h << "x" << c.w;
        EXPECT_EQ(flags.isShort, c.isShort) << c.h << "x" << c.w;
    }
}

TEST(TrainingScreenRules, RingRoom)
{
    struct Case {
        double h, w;
        bool upcoming, isShort;
        bool roomy, withNext;
        double size;
    };
    // The next line needs both an upcoming phase and a height of at least 275. With it, the ring
    // gives up 42 of the height, or 34 in a short layout: 275 leaves 233 or 241. The last row has
    // height to spare but nothing upcoming, so there is no next line and the width decides: 200 -
    // 24 = 176.
    const Case cases[] = {
        {119, 300, true, false, false, false, 300},  // too low: only the time, across the width
        {300, 119, true, false, false, false, 119},
        {274, 300, true, false, true, false, 276},  // no next line under 275
        {275, 300, true, false, true, true, 275 - 42},
        {275, 300, true, true, true, true, 275 - 34},
        {600, 500, true, false, true, true, 340},    // capped at 340
        {600, 200, false, false, true, false, 176},  // width minus 24
    };
    for (const Case& c : cases) {
        const TrainingRingLayout ring = trainingRingLayout(c.h, c.w, c.upcoming, c.isShort);
        EXPECT_EQ(ring.roomy, c.roomy) << c.h << "x" << c.w;
        EXPECT_EQ(ring.withNext, c.withNext) << c.h << "x" << c.w;
        EXPECT_DOUBLE_EQ(ring.size, c.size) << c.h << "x" << c.w;
    }
}

TEST(TrainingScreenRules, FormatTime)
{
    // Minutes are not folded into hours: 7322 s is 122 × 60 + 2, so 122:02. Negative time shows as
    // zero.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"}, {5, "0:05"}, {65, "1:05"}, {3600, "60:00"}, {-3, "0:00"}, {7322, "122:02"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(trainingFormatTime(seconds), QString::fromLatin1(text));
}

TEST(TrainingScreenRules, SafeInt)
{
    // The arguments are the text, the fallback and the minimum. Spaces around the number are
    // ignored, and text that is not a whole number gives the fallback.
    EXPECT_EQ(trainingSafeInt(QStringLiteral(" 12 "), 5, 0), 12);
    EXPECT_EQ(trainingSafeInt(QString(), 5, 0), 5);
    EXPECT_EQ(trainingSafeInt(QStringLiteral("abc"), 5, 0), 5);
    EXPECT_EQ(trainingSafeInt(QStringLiteral("1.5"), 5, 0), 5);
    // A number that parses but lies below the minimum is raised to it and does not turn into the
    // fallback 5.
    EXPECT_EQ(trainingSafeInt(QStringLiteral("0"), 5, 1), 1);
    EXPECT_EQ(trainingSafeInt(QStringLiteral("99999"), 5, 1), 99999);  // no upper limit
}

TEST(TrainingScreenRules, AppliedChoiceReadsCustomFieldsOnlyForTheCustomPlan)
{
    TrainingChoice current;
    const TrainingConfig before = current.custom;
    // In field order: prepare, work, rest, reps, sets, set rest. The mix covers a zero that is
    // allowed (prepare), zeros that are raised to 1 (reps and sets), and an empty and an
    // unreadable text, which keep the earlier value.
    const TrainingCustomTexts typed{QStringLiteral("0"), QStringLiteral("7"), QStringLiteral(""),
                                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("x")};
    const TrainingChoice custom = trainingAppliedChoice(current, QStringLiteral("custom"), TrainingDifficulty::hard, typed);
    EXPECT_EQ(custom.custom.prepare, 0);
    EXPECT_EQ(custom.custom.work, 7);
    EXPECT_EQ(custom.custom.rest, before.rest);
    EXPECT_EQ(custom.custom.reps, 1);
    EXPECT_EQ(custom.custom.sets, 1);
    EXPECT_EQ(custom.custom.setRest, before.setRest);
    // The same typed texts are ignored for a built-in plan, so the stored custom values come
    // through unchanged and are there when the custom plan is chosen again.
    const TrainingChoice other = trainingAppliedChoice(current, QStringLiteral("hang-max"), TrainingDifficulty::easy, typed);
    EXPECT_EQ(other.presetId, QStringLiteral("hang-max"));
    EXPECT_EQ(other.difficulty, TrainingDifficulty::easy);
    EXPECT_EQ(other.custom, before);
}

TEST(TrainingScreenRules, Controls)
{
    using P = TrainingPhase;
    using A = TrainingMainAction;
    struct Case {
        P phase;
        bool running, paused;
        TrainingControls controls;
    };
    // The two flags enable Reset and Skip, in that order. Both are off before a start; after the
    // end there is nothing left to skip, but Reset still leads back to idle. During a phase the
    // main action follows running and paused, not which phase it is: the paused work row gives
    // resume, the running rest row gives pause.
    const Case cases[] = {
        {P::idle, false, false, {false, false, A::start}},
        {P::prepare, true, false, {true, true, A::pause}},
        {P::work, false, true, {true, true, A::resume}},
        {P::rest, true, false, {true, true, A::pause}},
        {P::finished, false, false, {true, false, A::again}},
    };
    for (const Case& c : cases) EXPECT_EQ(trainingControls(c.phase, c.running, c.paused), c.controls);
    const auto l = english();
    EXPECT_EQ(trainingActionLabel(*l, A::again), QStringLiteral("New"));
    EXPECT_EQ(trainingActionLabel(*l, A::resume), QStringLiteral("Resume"));
}

TEST(TrainingScreenRules, LabelsAndWarning)
{
    const auto l = english();
    // In idle the label depends on the plan: this one shows the general title, while the next two
    // show the plan's own name.
    EXPECT_EQ(trainingPhaseLabel(*l, TrainingPhase::idle, QStringLiteral("micro-repeaters")), QStringLiteral("Training"));
    EXPECT_EQ(trainingPhaseLabel(*l, TrainingPhase::idle, QStringLiteral("hang-max")), QStringLiteral("Max Hangs"));
    EXPECT_EQ(trainingPhaseLabel(*l, TrainingPhase::idle, QStringLiteral("custom")), QStringLiteral("Custom plan"));
    EXPECT_EQ(trainingPhaseLabel(*l, TrainingPhase::cycleRest, QStringLiteral("custom")), QStringLiteral("Set break"));
    EXPECT_EQ(trainingPipPhaseLabel(*l, TrainingPhase::idle), QStringLiteral("Waiting"));
    // The warning needs both the hang-max plan and a rest between reps. Its set break does not
    // show it, nor does a rest in another hang plan.
    EXPECT_TRUE(trainingShowsInjuryWarning(QStringLiteral("hang-max"), TrainingPhase::rest));
    EXPECT_FALSE(trainingShowsInjuryWarning(QStringLiteral("hang-max"), TrainingPhase::cycleRest));
    EXPECT_FALSE(trainingShowsInjuryWarning(QStringLiteral("hang-repeaters"), TrainingPhase::rest));
    EXPECT_EQ(trainingInstructionText(*l, TrainingPhase::prepare, QStringLiteral("warmup"), QStringLiteral("en")),
              QStringLiteral("Get ready!"));
    // Checked only for being there, so the plan's wording can change without touching this test.
    EXPECT_FALSE(trainingInstructionText(*l, TrainingPhase::work, QStringLiteral("warmup"), QStringLiteral("en")).isEmpty());
    EXPECT_EQ(trainingPhaseLook(TrainingPhase::work).colour, QColor::fromRgba(0xFFEF4444));
    // Idle has no colour of its own and returns an invalid QColor, so a caller has to test
    // isValid() before painting with it.
    EXPECT_FALSE(trainingPhaseLook(TrainingPhase::idle).colour.isValid());
}

}  // namespace
}  // namespace vrex::testing
