/*
 * Supplies the English wording of the ten training presets from a single constant table. A row
 * moves from the identifier to the names, then from a summary to instructions and background, and
 * ends with three short cues that fit the work, rest and break phases of a session. Nothing here
 * is computed or looked up: the function only exposes the finished rows. The numbers inside the
 * sentences are prose, so they have to be kept in step by hand with the durations and counts a
 * preset really uses.
 */
#include "features/training/domain/copy/PresetCopyTables.h"

namespace vrex::presetcopy {

// Takes no argument and has no failure path: the result is a reference to a complete table, never
// null. The strings are UTF-16 literals, as the u prefix says, which is the encoding QString uses.
// The first string of a row is the same in all four languages and is not to be translated, while
// the other eight are free to differ in length and wording. That is why asymetric-core keeps its
// spelling although the title beside it reads Asymmetric Core.
const Table& english()
{
    // The static is initialised once, at the latest when control first passes here, and the
    // language makes concurrent first callers wait until it is complete. When editing durations,
    // check the sentence as a whole. The hang-repeaters row says 7 seconds on and 3 off for 6
    // reps, which is 6 x 10 = 60 seconds a set before the 3 minute rest. The density-hangs row
    // says 10 on and 50 off, 10 times, which is 10 x 60 = 600 seconds. Changing one number in such
    // a row changes the total the reader expects, but not what the timer counts.
    static const Table table{{
        {u"warmup", u"Warm-up", u"Warm-up",
         u"One longer work phase to warm up the whole body, shoulders, and fingers before harder climbing.",
         u"Short 5-second prep, then 5 minutes of easy warm-up: shoulder and wrist mobility, a few easy hangs without "
         u"burning out the forearms.",
         u"The goal of the warm-up block is to raise muscle temperature, increase forearm blood flow, and activate the "
         u"shoulders before strength work. Keep intensity low to moderate, movement clean, and avoid fatigue.",
         u"Warm-up", u"Light movement", u""},
        {u"hang-max", u"Max Hangs (Finger strength)", u"Finger strength",
         u"Short high-intensity hangs. Prioritize clean technique and enough rest between reps.",
         u"Choose an edge you can hold for 10-12 seconds with good form. Hang briefly near max effort, then rest 3-5 "
         u"minutes. Less volume, higher quality.",
         u"Max hangs target maximal grip strength. Intensity is typically around 90-100% of max, and each hang ends "
         u"just before failure. Long rests restore ATP-PC energy and support neural adaptations.",
         u"Hang at about 90% max. Keep clean form.", u"Full rest. Walk around.", u"Long break. Reset your grip."},
        {u"hang-repeaters", u"Repeaters 7/3 (Finger endurance)", u"Finger endurance",
         u"Fast 7/3 intervals build local forearm endurance and grip control under fatigue.",
         u"Hang 7 seconds, rest 3 seconds, repeat for 6 reps on the same grip. Then rest 3 minutes and start another "
         u"set.",
         u"The repeaters protocol targets strength endurance and tolerance to pump. Short rests keep metabolic stress "
         u"high, helping build forearm capacity for longer bouldering sessions.",
         u"Keep form even when it burns.", u"Shake out quickly.", u"Breathe out the pump, but do not cool down."},
        {u"pull-strength", u"Weighted Pull-ups (Strength)", u"Heavy pull-ups",
         u"Sets of heavy pull-ups to build pulling reserve and core stability.",
         u"If you can do 10+ strict pull-ups, add 10-20% bodyweight. Do 2-4 sets of 4-6 reps with 2-3 minutes rest.",
         u"Heavy pull-ups build maximal pulling strength (lats, biceps, shoulder stabilizers). Keep reps low, quality "
         u"high, and rest long enough to preserve technique.",
         u"4-6 heavy pull-ups. Clean reps.", u"Drop the load, loosen shoulders.", u"Rest."},
        {u"pull-emom", u"EMOM Pull-ups (Capacity / endurance)", u"EMOM",
         u"Every minute, complete the work block and rest for the remainder. Steady pacing and volume control.",
         u"Every minute, do your planned number of pull-ups (for example 3-5) and rest for the rest of the minute. "
         u"Continue for 10-20 minutes based on level.",
         u"EMOM builds work capacity and fatigue resistance. Each set is submaximal, but cumulative volume across the "
         u"block strongly loads pulling muscles and core.",
         u"Pull-up set, submax effort.", u"Breathe, shake out.", u"Rest."},
        {u"frenchies", u"Frenchies", u"Isometrics",
         u"Combination of pull-ups and isometric holds at different joint angles. Great for scapular control and "
         u"lock-off strength.",
         u"In one set, hold above the bar, at 90 degrees, and at 120 degrees. Rest 4-5 minutes between sets and "
         u"prioritize technique.",
         u"Frenchies combine concentric pulling with isometric holds at key elbow angles. They improve lock-off "
         u"strength and local endurance for demanding sequences on overhangs.",
         u"Pull-up plus 3-4 holds at different angles.", u"Long rest, loosen elbows.", u"Rest."},
        {u"micro-repeaters", u"Micro-Repeaters 5/5 (Aerobic capacity)", u"Aerobic capacity",
         u"Building forearm aerobic endurance through short five-second hangs.",
         u"Hang 5 seconds, rest 5 seconds \u2014 12 reps per set. Complete 4 sets with longer rests between them. Keep "
         u"intensity submaximal.",
         u"This protocol uses 5-second submaximal hangs alternated with 5-second rests. It strongly promotes "
         u"capillarization and efficient lactate clearance from the muscles. Simulates continuous climbing on "
         u"endurance routes where full rest is not possible. Low load and frequent change protects finger pulleys "
         u"from overuse.",
         u"Submax hang. Keep clean form.", u"Short rest, shake out hands.", u"Longer break. Breathe out."},
        {u"asymetric-core", u"Asymmetric Core (Diagonal tension)", u"Diagonal tension",
         u"Developing diagonal trunk stability for work on steep overhangs.",
         u"Hanging, alternate asymmetric leg raises \u2014 15 seconds work, 15 seconds rest. Alternate sides, 8 reps "
         u"total.",
         u"The exercise consists of alternating asymmetric leg raises in a dead hang. It builds the specific "
         u"functional core strength needed to maintain tension between the opposing hand and foot during hard "
         u"bouldering. Also prevents unilateral spinal overload and prepares the body for real climbing movements "
         u"that are rarely symmetrical.",
         u"Leg raise with diagonal tension.", u"Release, switch sides.", u"Rest."},
        {u"density-hangs", u"Density Hangs (Tendon health)", u"Tendon health",
         u"Strengthening tendon structure and preventing injuries through long rest periods.",
         u"Hang submaximal for 10 seconds, then full rest for 50 seconds. Repeat 10 times. Low load and long rests "
         u"\u2014 tendons strengthen without overload risk.",
         u"The protocol targets collagen regeneration and thickening in finger tendons, not muscle fatigue. Low load "
         u"and long rests release tissue tension, reduce pain, and signal connective tissue to safely strengthen "
         u"without rupture risk. Ideal for both prevention and rehab after a pulley injury.",
         u"Submax hang. Stay relaxed.", u"Full rest. Tendons are recovering.", u"Rest."},
        {u"custom", u"Custom plan", u"Custom plan",
         u"Set your own phase durations, rounds, and sets to match your training block exactly.",
         u"Pick a goal (strength, endurance, capacity) and adjust work and rest times, number of rounds, and sets. "
         u"Keep movement quality high through the whole block.",
         u"", u"Work by your own rules.", u"Rest.", u"Longer break."},
    }};
    // Returning the static by reference is valid because it outlives the call; a table with
    // automatic storage would leave the reference dangling. Callers that need altered wording have
    // to build their own copy, since the shared rows are const and are seen by everyone who calls
    // this function.
    return table;
}

}  // namespace vrex::presetcopy
