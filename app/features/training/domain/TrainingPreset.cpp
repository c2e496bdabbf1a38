/*
 * Builds the table of training plans once and answers lookups and difficulty choices from it. The
 * first lookup fills a static list, and later ones return references into that same list, so a
 * plan found by id stays valid while the program runs. Resolving a plan merges its base timings
 * with the patch of the chosen difficulty and leaves the table unchanged. The order of the list
 * matters: its first entry also serves as the fallback for an unknown id.
 */
#include "features/training/domain/TrainingPreset.h"

namespace vrex {

namespace {

// Decodes both texts as UTF-8, which the accented letters in some titles need.
TrainingResearchLink trainingLink(const char* title, const char* url)
{
    return TrainingResearchLink{QString::fromUtf8(title), QString::fromUtf8(url)};
}

// References shared by several plans.
TrainingResearchLink trainingFrontiers2022()
{
    return trainingLink("Frontiers 2022", "https://www.frontiersin.org/articles/10.3389/fspor.2022.887715/full");
}
TrainingResearchLink trainingRepeatersStudy()
{
    return trainingLink("Repeaters study (PubMed)", "https://pubmed.ncbi.nlm.nih.gov/22592172/");
}
TrainingResearchLink trainingPullVariations()
{
    return trainingLink("Lattice Training (Ben Hayes): 4 pull variations",
                        "https://latticetraining.com/blog/4-pull-up-variations-for-climbers/");
}
TrainingResearchLink trainingPullUpsHelp()
{
    return trainingLink("Do pull-ups help climbing?", "https://www.climbing.com/skills/do-pull-ups-help-climbing/");
}

// Each entry is filled by position, in the order of the fields of TrainingPreset. The six numbers
// of a TrainingConfig are prepare, work, rest, reps, sets and setRest; as all are ints, two
// swapped values still compile and only change the workout. A patch names its fields, which must
// follow their declaration order, and only rest, reps and sets in it have an effect. No plan has a
// medium patch, so medium is the base config.
std::vector<TrainingPreset> trainingBuildPresets()
{
    using D = TrainingDifficulty;
    std::vector<TrainingPreset> presets;

    // Must stay first, because trainingPresetById falls back to the front of the list. A single
    // rep in a single set reaches neither rest nor cycleRest, so the workout lasts 5 + 300 = 305 s
    // and the last cue can be empty.
    presets.push_back(TrainingPreset{
        "warmup", "Warm-up", "Warm-up",
        "One longer work phase to warm up the whole body, shoulders, and fingers before harder climbing.",
        "Short 5-second prep, then 5 minutes of easy warm-up: shoulder and wrist mobility, a few easy hangs without "
        "burning out the forearms.",
        "The goal of the warm-up block is to raise muscle temperature, increase forearm blood flow, and activate the "
        "shoulders before strength work. Keep intensity low to moderate, movement clean, and avoid fatigue.",
        TrainingConfig{5, 300, 0, 1, 1, 0},
        {},
        "Warm-up", "Light movement", "",
        {trainingLink("Warm-up review (PMC11877290)", "https://pmc.ncbi.nlm.nih.gov/articles/PMC11877290/"),
         trainingLink("Warm-up balance study", "https://pubmed.ncbi.nlm.nih.gov/31765346/"),
         trainingLink("Acute warm-up effects (PMC10973541)", "https://pmc.ncbi.nlm.nih.gov/articles/PMC10973541/")}});

    // Medium takes (5 × 10 + 4 × 180) × 2 + 5 + 300 = 1845 s. Easy cuts both counts, to (3 × 10 +
    // 2 × 180) + 5 = 395 s, and the long break drops out with the second set. Hard shortens the
    // rest while adding a rep: (6 × 10 + 5 × 150) × 2 + 5 + 300 = 1925 s.
    presets.push_back(TrainingPreset{
        "hang-max", "Max Hangs (Finger strength)", "Finger strength",
        "Short high-intensity hangs. Prioritize clean technique and enough rest between reps.",
        "Choose an edge you can hold for 10-12 seconds with good form. Hang briefly near max effort, then rest 3-5 "
        "minutes. Less volume, higher quality.",
        "Max hangs target maximal grip strength. Intensity is typically around 90-100% of max, and each hang ends just "
        "before failure. Long rests restore ATP-PC energy and support neural adaptations.",
        TrainingConfig{5, 10, 180, 5, 2, 300},
        {{D::easy, TrainingConfigPatch{.reps = 3, .sets = 1}},
         {D::hard, TrainingConfigPatch{.rest = 150, .reps = 6}}},
        "Hang at about 90% max. Keep clean form.", "Full rest. Walk around.", "Long break. Reset your grip.",
        {trainingFrontiers2022(),
         trainingLink("Effects of loading (PubMed)", "https://pubmed.ncbi.nlm.nih.gov/33179618/"),
         trainingLink("Hangboard RCT", "https://pubmed.ncbi.nlm.nih.gov/35153693/")}});

    // Difficulty changes only the number of sets, so the 7/3 rhythm named in the texts holds at
    // each level. One set is 6 × 7 + 5 × 3 = 57 s; the workout is 299 s with two sets, 536 s with
    // three and 773 s with four.
    presets.push_back(TrainingPreset{
        "hang-repeaters", "Repeaters 7/3 (Finger endurance)", "Finger endurance",
        "Fast 7/3 intervals build local forearm endurance and grip control under fatigue.",
        "Hang 7 seconds, rest 3 seconds, repeat for 6 reps on the same grip. Then rest 3 minutes and start another set.",
        "The repeaters protocol targets strength endurance and tolerance to pump. Short rests keep metabolic stress "
        "high, helping build forearm capacity for longer bouldering sessions.",
        TrainingConfig{5, 7, 3, 6, 3, 180},
        {{D::easy, TrainingConfigPatch{.sets = 2}}, {D::hard, TrainingConfigPatch{.sets = 4}}},
        "Keep form even when it burns.", "Shake out quickly.", "Breathe out the pump, but do not cool down.",
        {trainingRepeatersStudy(),
         trainingLink("Fingerboard protocols", "https://www.trainingbeta.com/fingerboard-protocols/"),
         trainingFrontiers2022()}});

    // The work phase is a 30 s window for a whole group of pull-ups, so reps here counts the
    // groups, not single pull-ups. Medium gives 5 × 30 + 4 × 150 + 10 = 760 s.
    presets.push_back(TrainingPreset{
        "pull-strength", "Weighted Pull-ups (Strength)", "Heavy pull-ups",
        "Sets of heavy pull-ups to build pulling reserve and core stability.",
        "If you can do 10+ strict pull-ups, add 10-20% bodyweight. Do 2-4 sets of 4-6 reps with 2-3 minutes rest.",
        "Heavy pull-ups build maximal pulling strength (lats, biceps, shoulder stabilizers). Keep reps low, quality "
        "high, and rest long enough to preserve technique.",
        TrainingConfig{10, 30, 150, 5, 1, 0},
        {{D::easy, TrainingConfigPatch{.reps = 3}}, {D::hard, TrainingConfigPatch{.reps = 6}}},
        "4-6 heavy pull-ups. Clean reps.", "Drop the load, loosen shoulders.", "Rest.",
        {trainingLink("Pull-up study (PMC10540777)", "https://pmc.ncbi.nlm.nih.gov/articles/PMC10540777/"),
         trainingPullVariations(), trainingPullUpsHelp()}});

    // Work and rest must add up to 60 s for a round to start each minute, here 15 + 45; changing
    // one means changing the other. No rest follows the last round, so medium lasts 10 × 60 − 45 +
    // 10 = 565 s.
    presets.push_back(TrainingPreset{
        "pull-emom", "EMOM Pull-ups (Capacity / endurance)", "EMOM",
        "Every minute, complete the work block and rest for the remainder. Steady pacing and volume control.",
        "Every minute, do your planned number of pull-ups (for example 3-5) and rest for the rest of the minute. "
        "Continue for 10-20 minutes based on level.",
        "EMOM builds work capacity and fatigue resistance. Each set is submaximal, but cumulative volume across the "
        "block strongly loads pulling muscles and core.",
        TrainingConfig{10, 15, 45, 10, 1, 0},
        {{D::easy, TrainingConfigPatch{.reps = 6}}, {D::hard, TrainingConfigPatch{.reps = 12}}},
        "Pull-up set, submax effort.", "Breathe, shake out.", "Rest.",
        {trainingPullVariations(), trainingPullUpsHelp(),
         trainingLink("SportsMed review", "https://link.springer.com/article/10.1007/s40279-023-01834-1")}});

    // Each 45 s work phase covers one full round of holds, so reps are rounds, and the 240 s rest
    // between them is the pause the text describes. Medium lasts 3 × 45 + 2 × 240 + 5 = 620 s.
    presets.push_back(TrainingPreset{
        "frenchies", "Frenchies", "Isometrics",
        "Combination of pull-ups and isometric holds at different joint angles. Great for scapular control and lock-off "
        "strength.",
        "In one set, hold above the bar, at 90 degrees, and at 120 degrees. Rest 4-5 minutes between sets and "
        "prioritize technique.",
        "Frenchies combine concentric pulling with isometric holds at key elbow angles. They improve lock-off strength "
        "and local endurance for demanding sequences on overhangs.",
        TrainingConfig{5, 45, 240, 3, 1, 0},
        {{D::easy, TrainingConfigPatch{.reps = 2}}, {D::hard, TrainingConfigPatch{.reps = 4}}},
        "Pull-up plus 3-4 holds at different angles.", "Long rest, loosen elbows.", "Rest.",
        {trainingPullVariations(), trainingPullUpsHelp(),
         trainingLink("4-week RFD study (PubMed)", "https://pubmed.ncbi.nlm.nih.gov/31904706/")}});

    // No patches, so the difficulty changes nothing. One set is 12 × 5 + 11 × 5 = 115 s; four
    // sets, three breaks of 120 s and the 5 s start give 825 s.
    presets.push_back(TrainingPreset{
        "micro-repeaters", "Micro-Repeaters 5/5 (Aerobic capacity)", "Aerobic capacity",
        "Building forearm aerobic endurance through short five-second hangs.",
        "Hang 5 seconds, rest 5 seconds \u2014 12 reps per set. Complete 4 sets with longer rests between them. Keep "
        "intensity submaximal.",
        "This protocol uses 5-second submaximal hangs alternated with 5-second rests. It strongly promotes "
        "capillarization and efficient lactate clearance from the muscles. Simulates continuous climbing on endurance "
        "routes where full rest is not possible. Low load and frequent change protects finger pulleys from overuse.",
        TrainingConfig{5, 5, 5, 12, 4, 120},
        {},
        "Submax hang. Keep clean form.", "Short rest, shake out hands.", "Longer break. Breathe out.",
        {trainingLink("L\u00f3pez-Rivera & Gonz\u00e1lez-Bad\u00e1lez (2012)", "https://pubmed.ncbi.nlm.nih.gov/22592172/")}});

    // The eight reps count both sides together, as the sides alternate from rep to rep; an odd
    // count would leave one side a rep short. The length is 8 × 15 + 7 × 15 + 5 = 230 s.
    presets.push_back(TrainingPreset{
        "asymetric-core", "Asymmetric Core (Diagonal tension)", "Diagonal tension",
        "Developing diagonal trunk stability for work on steep overhangs.",
        "Hanging, alternate asymmetric leg raises \u2014 15 seconds work, 15 seconds rest. Alternate sides, 8 reps "
        "total.",
        "The exercise consists of alternating asymmetric leg raises in a dead hang. It builds the specific functional "
        "core strength needed to maintain tension between the opposing hand and foot during hard bouldering. Also "
        "prevents unilateral spinal overload and prepares the body for real climbing movements that are rarely "
        "symmetrical.",
        TrainingConfig{5, 15, 15, 8, 1, 0},
        {},
        "Leg raise with diagonal tension.", "Release, switch sides.", "Rest.",
        {trainingLink("Draper et al. (2015): Physical performance testing in climbing",
                      "https://pubmed.ncbi.nlm.nih.gov/25642779/")}});

    // A hang and its rest fill one minute, but the last hang has no rest after it: 10 × 10 + 9 ×
    // 50 + 5 = 555 s.
    presets.push_back(TrainingPreset{
        "density-hangs", "Density Hangs (Tendon health)", "Tendon health",
        "Strengthening tendon structure and preventing injuries through long rest periods.",
        "Hang submaximal for 10 seconds, then full rest for 50 seconds. Repeat 10 times. Low load and long rests \u2014 "
        "tendons strengthen without overload risk.",
        "The protocol targets collagen regeneration and thickening in finger tendons, not muscle fatigue. Low load and "
        "long rests release tissue tension, reduce pain, and signal connective tissue to safely strengthen without "
        "rupture risk. Ideal for both prevention and rehab after a pulley injury.",
        TrainingConfig{5, 10, 50, 10, 1, 0},
        {},
        "Submax hang. Stay relaxed.", "Full rest. Tendons are recovering.", "Rest.",
        {trainingLink("Baar (2017): Minimizing Injury and Maximizing Return to Play",
                      "https://pubmed.ncbi.nlm.nih.gov/28078575/")}});

    // The config here only gives the plan its starting values. TrainingChoice::config() uses its
    // own custom values for this id and does not resolve this entry, so editing these numbers does
    // not change a choice that already exists.
    presets.push_back(TrainingPreset{
        "custom", "Custom plan", "Custom plan",
        "Set your own phase durations, rounds, and sets to match your training block exactly.",
        "Pick a goal (strength, endurance, capacity) and adjust work and rest times, number of rounds, and sets. Keep "
        "movement quality high through the whole block.",
        "",
        trainingDefaultCustomConfig(),
        {},
        "Work by your own rules.", "Rest.", "Longer break.",
        {}});

    return presets;
}

}  // namespace

TrainingConfig TrainingPreset::resolve(TrainingDifficulty difficulty) const
{
    // A difficulty without a patch gets an empty one instead of skipping the merge, so the result
    // is normalised on both paths. For "hang-max" at hard, rest 180 becomes 150 and reps 5 becomes
    // 6, while sets stays 2.
    const auto found = patches.find(difficulty);
    return config.merge(found == patches.end() ? TrainingConfigPatch{} : found->second);
}

const std::vector<TrainingPreset>& trainingPresets()
{
    // Built on the first call, and initialised just once even if several threads call at the same
    // time. The list is const and never rebuilt, which keeps references to its plans valid.
    static const std::vector<TrainingPreset> presets = trainingBuildPresets();
    return presets;
}

const TrainingPreset& trainingPresetById(const QString& id)
{
    const auto& presets = trainingPresets();
    for (const TrainingPreset& preset : presets) {
        // The match is exact and case-sensitive, so "Warmup" would not find "warmup" and would end
        // at the fallback below.
        if (preset.id == id) return preset;
    }
    // front() needs a non-empty list, which the fixed entries of trainingBuildPresets guarantee.
    return presets.front();
}

// Used both for the custom entry of the table and as the initial custom values of a
// TrainingChoice, so one edit here keeps the two equal.
TrainingConfig trainingDefaultCustomConfig()
{
    return TrainingConfig{5, 10, 30, 5, 2, 120};
}

}  // namespace vrex
