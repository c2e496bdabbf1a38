/*
 * Pins down the built-in training plans and the arithmetic behind them. A plan holds a base config
 * and optional patches per difficulty; resolving it merges the patch into the base, and the total
 * length follows from the resulting six numbers. A choice sits on top: it names a plan by id,
 * carries a difficulty and keeps its own custom values, and its config comes either from the
 * resolved plan or from those values. The tests go from the table of plans through lookup,
 * clamping, merging and totals up to the choice.
 */
#include "features/training/domain/TrainingChoice.h"
#include "features/training/domain/TrainingPreset.h"

#include <gtest/gtest.h>

#include <limits>

namespace vrex {
namespace {

// Expected timings of one plan. Medium has no column of its own because it must equal the base.
struct PresetRow {
    const char* id;
    TrainingConfig base;
    TrainingConfig easy;
    TrainingConfig hard;
};

TEST(TrainingPresets, TheTenPlansInOrderWithTheirTimingsAtEachDifficulty)
{
    // The six numbers are prepare, work, rest, reps, sets and set rest, with times in seconds. In
    // hang-max, easy drops to 3 reps and 1 set, while hard shortens the rest from 180 to 150 and
    // raises the reps to 6. Rows with three equal configs are plans that the difficulty leaves
    // alone.
    const PresetRow rows[] = {
        {"warmup", {5, 300, 0, 1, 1, 0}, {5, 300, 0, 1, 1, 0}, {5, 300, 0, 1, 1, 0}},
        {"hang-max", {5, 10, 180, 5, 2, 300}, {5, 10, 180, 3, 1, 300}, {5, 10, 150, 6, 2, 300}},
        {"hang-repeaters", {5, 7, 3, 6, 3, 180}, {5, 7, 3, 6, 2, 180}, {5, 7, 3, 6, 4, 180}},
        {"pull-strength", {10, 30, 150, 5, 1, 0}, {10, 30, 150, 3, 1, 0}, {10, 30, 150, 6, 1, 0}},
        {"pull-emom", {10, 15, 45, 10, 1, 0}, {10, 15, 45, 6, 1, 0}, {10, 15, 45, 12, 1, 0}},
        {"frenchies", {5, 45, 240, 3, 1, 0}, {5, 45, 240, 2, 1, 0}, {5, 45, 240, 4, 1, 0}},
        {"micro-repeaters", {5, 5, 5, 12, 4, 120}, {5, 5, 5, 12, 4, 120}, {5, 5, 5, 12, 4, 120}},
        {"asymetric-core", {5, 15, 15, 8, 1, 0}, {5, 15, 15, 8, 1, 0}, {5, 15, 15, 8, 1, 0}},
        {"density-hangs", {5, 10, 50, 10, 1, 0}, {5, 10, 50, 10, 1, 0}, {5, 10, 50, 10, 1, 0}},
        {"custom", {5, 10, 30, 5, 2, 120}, {5, 10, 30, 5, 2, 120}, {5, 10, 30, 5, 2, 120}},
    };
    const auto& presets = trainingPresets();
    // Must stop the test on a mismatch, since the loop indexes rows by the position in presets and
    // a longer list would read past the table.
    ASSERT_EQ(presets.size(), std::size(rows));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const TrainingPreset& preset = presets[i];
        EXPECT_EQ(preset.id, QString::fromLatin1(rows[i].id));
        EXPECT_EQ(preset.config, rows[i].base);
        EXPECT_EQ(preset.resolve(TrainingDifficulty::medium), rows[i].base);
        EXPECT_EQ(preset.resolve(TrainingDifficulty::easy), rows[i].easy);
        EXPECT_EQ(preset.resolve(TrainingDifficulty::hard), rows[i].hard);
        // Medium works by having no patch, so resolving it falls back to the base config.
        EXPECT_FALSE(preset.patches.contains(TrainingDifficulty::medium));
        EXPECT_FALSE(preset.name.isEmpty());
        EXPECT_FALSE(preset.summary.isEmpty());
        EXPECT_FALSE(preset.workCue.isEmpty());
        for (const auto& link : preset.links) {
            EXPECT_FALSE(link.title.isEmpty());
            EXPECT_TRUE(link.url.startsWith(QLatin1String("https://")));
        }
    }
    EXPECT_TRUE(presets.back().links.empty());
    EXPECT_EQ(presets.back().config, trainingDefaultCustomConfig());
    // Reads links by position: the second plan needs at least one link and the third at least
    // three, and these two must name the same source.
    EXPECT_EQ(presets[1].links[0].title, presets[2].links[2].title);
}

TEST(TrainingPresets, AnUnknownIdIsTheWarmUp)
{
    EXPECT_EQ(trainingPresetById(QStringLiteral("pull-emom")).id, QStringLiteral("pull-emom"));
    // Near misses on purpose: the lookup matches the exact id, so another spelling, upper case or
    // a trailing space ends at the warm-up, as the empty id does.
    for (const char* id : {"", "asymmetric-core", "WARMUP", "hang-max "}) {
        EXPECT_EQ(trainingPresetById(QString::fromLatin1(id)).id, QStringLiteral("warmup")) << id;
    }
    // Eight works have seven rests between them: 5 + 120 + 105 = 230 s. The last work is not
    // followed by a rest.
    EXPECT_EQ(trainingPresetById(QStringLiteral("asymetric-core")).resolve(TrainingDifficulty::hard).totalSeconds(),
              5 + 8 * 15 + 7 * 15);
}

TEST(TrainingConfigs, NormalizedClampsTimesAtZeroAndCountsAtOne)
{
    // Prepare, work and both rests may be 0, but reps and sets go up to 1 so that a plan has
    // something to run. There is no upper limit, as the next case shows.
    EXPECT_EQ((TrainingConfig{-1, -5, -30, 0, -2, -120}.normalized()), (TrainingConfig{0, 0, 0, 1, 1, 0}));
    const TrainingConfig big{std::numeric_limits<int>::max(), 7, 3, 1000000, 5, 1};
    EXPECT_EQ(big.normalized(), big);
}

TEST(TrainingConfigs, MergeTakesOnlyRestRepsAndSetsFromThePatch)
{
    const TrainingConfig base{5, 10, 30, 5, 2, 120};
    EXPECT_EQ(base.merge({}), base);
    // The patch's prepare 1, work 2 and set rest 6 are dropped; rest, reps and sets are taken.
    EXPECT_EQ(base.merge(TrainingConfigPatch{1, 2, 3, 4, 5, 6}), (TrainingConfig{5, 10, 3, 4, 5, 120}));
    // Merged values are clamped too: rest -4 becomes 0 and reps 0 becomes 1, while the absent sets
    // keep the base's 2.
    EXPECT_EQ(base.merge(TrainingConfigPatch{.rest = -4, .reps = 0}), (TrainingConfig{5, 10, 0, 1, 2, 120}));
    // Even an empty patch gives a normalised result, so a negative base value does not survive a
    // merge.
    EXPECT_EQ((TrainingConfig{-3, 10, 30, 5, 2, -1}.merge({})), (TrainingConfig{0, 10, 30, 5, 2, 0}));
}

TEST(TrainingConfigs, TotalsAndTheirSaturation)
{
    EXPECT_EQ(trainingPresetById("warmup").config.totalSeconds(), 305);
    // 5 + 3 × (6 × 7 + 5 × 3) + 2 × 180 = 5 + 171 + 360 = 536: rests fall between reps and set
    // breaks between sets.
    EXPECT_EQ(trainingPresetById("hang-repeaters").resolve(TrainingDifficulty::medium).totalSeconds(), 536);
    EXPECT_EQ(trainingPresetById("pull-emom").resolve(TrainingDifficulty::hard).totalSeconds(), 10 + 12 * 15 + 11 * 45);
    constexpr int m = std::numeric_limits<int>::max();
    // Larger than 32 bits, still exact.
    EXPECT_EQ((TrainingConfig{m, m, 0, 1, 1, 0}.totalSeconds()), 2LL * m);
    // m + m × m + (m - 1) × m = 2 × m × m, which still fits in 64 bits. With one set, the set rest
    // of m adds nothing.
    EXPECT_EQ((TrainingConfig{m, m, m, m, 1, m}.totalSeconds()), 2 * std::int64_t(m) * m);
    // Past 64 bits it stays at the largest value rather than wrapping.
    EXPECT_EQ((TrainingConfig{m, m, m, m, m, m}.totalSeconds()), std::numeric_limits<std::int64_t>::max());
    EXPECT_GT((TrainingConfig{m, m, m, m, m, m}.totalSeconds()), 0);
}

}  // namespace
}  // namespace vrex

namespace vrex {
namespace {

TEST(TrainingChoices, ANewChoiceIsTheWarmUpAtMediumAndCustomValuesAreTheirOwn)
{
    TrainingChoice choice;
    EXPECT_EQ(choice.preset().id, QStringLiteral("warmup"));
    EXPECT_EQ(choice.config(), (TrainingConfig{5, 300, 0, 1, 1, 0}));
    EXPECT_EQ(choice.custom, (TrainingConfig{5, 10, 30, 5, 2, 120}));

    choice.presetId = QStringLiteral("pull-emom");
    choice.difficulty = TrainingDifficulty::hard;
    EXPECT_EQ(choice.config(), (TrainingConfig{10, 15, 45, 12, 1, 0}));

    // The custom plan runs the six values as they are (normalised), at any difficulty.
    choice.presetId = QStringLiteral("custom");
    // The difficulty is still hard from the step above and changes nothing here. Prepare -2
    // becomes 0 and reps 0 becomes 1.
    choice.custom = TrainingConfig{-2, 20, 0, 0, 3, 7};
    EXPECT_EQ(choice.config(), (TrainingConfig{0, 20, 0, 1, 3, 7}));

    // An unknown id falls back to the warm-up's timings, not to the custom values still held in
    // the choice.
    choice.presetId = QStringLiteral("no-such-plan");
    EXPECT_EQ(choice.preset().id, QStringLiteral("warmup"));
    EXPECT_EQ(choice.config(), (TrainingConfig{5, 300, 0, 1, 1, 0}));
}

}  // namespace
}  // namespace vrex
