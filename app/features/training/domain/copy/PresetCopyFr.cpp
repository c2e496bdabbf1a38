/*
 * Supplies the French wording of the ten training presets through one constant table, created once
 * and then only read. The id at the head of a row is shared with the other languages and the eight
 * strings after it are the translation, ordered from the names to the explanations to the cues for
 * work, rest and break. The function contains no choice of language and no fallback, so a caller
 * that asks for this table gets French for all its rows. Keeping the ids, their order and the nine
 * places equal across the four tables is left to whoever edits them.
 */
#include "features/training/domain/copy/PresetCopyTables.h"

namespace vrex::presetcopy {

// Returns the table itself and not a copy, so a caller should bind the result to a const
// reference; storing it by value would copy the whole table. The wording speaks to one person as
// tu, seen in Choisis, Garde and Repose-toi, and ranges are written out with à, as in 10 à 12
// secondes, where the English rows use a hyphen. These are choices of the translation, so a text
// carried over from another language needs its ranges, percent signs and the space before a colon
// adapted, not just its words.
const Table& french()
{
    static const Table table{{
        {u"warmup", u"Warm-up (Échauffement)", u"Échauffement",
         u"Une longue phase de travail pour échauffer tout le corps, les épaules et les doigts avant de grimper plus "
         u"dur.",
         u"Courte préparation de 5 secondes, puis 5 minutes d'échauffement léger : mobilité des épaules et des "
         u"poignets, quelques suspensions faciles sans se cramer les avant-bras.",
         u"Le bloc d'échauffement sert à élever la température des muscles, augmenter le flux sanguin dans les "
         u"avant-bras et activer les épaules avant le travail de force. Garde une intensité faible à modérée, des "
         u"mouvements propres, et évite la fatigue.",
         u"Échauffement", u"Mouvement léger", u""},
        {u"hang-max", u"Max Hangs (Force des doigts)", u"Force des doigts",
         u"Suspensions courtes à haute intensité. Priorité à une technique propre et à un repos suffisant entre les "
         u"répétitions.",
         u"Choisis une réglette que tu tiens 10 à 12 secondes avec une bonne technique. Suspends-toi brièvement près "
         u"de ton maximum, puis repose-toi 3 à 5 minutes. Moins de volume, plus de qualité.",
         u"Les max hangs visent la force de préhension maximale. L'intensité est généralement de 90 à 100 % du "
         u"maximum, et chaque suspension s'arrête juste avant l'échec. Les longs repos rechargent l'énergie ATP-PC "
         u"et favorisent les adaptations nerveuses.",
         u"Suspension à environ 90 % du max. Technique propre.", u"Repos complet. Marche un peu.",
         u"Longue pause. Prépare ta prise."},
        {u"hang-repeaters", u"Repeaters 7/3 (Endurance des doigts)", u"Endurance des doigts",
         u"Des intervalles rapides 7/3 développent l'endurance locale des avant-bras et le contrôle de la prise sous "
         u"fatigue.",
         u"Suspends-toi 7 secondes, repose-toi 3 secondes, 6 répétitions sur la même prise. Puis 3 minutes de repos "
         u"avant la série suivante.",
         u"Le protocole repeaters vise l'endurance de force et la tolérance aux bouteilles. Les repos courts "
         u"maintiennent un stress métabolique élevé et aident à construire la capacité des avant-bras pour de "
         u"longues séances de bloc.",
         u"Garde la technique même quand ça brûle.", u"Secoue vite les mains.",
         u"Évacue les bouteilles, mais ne refroidis pas."},
        {u"pull-strength", u"Weighted Pull-ups (Force)", u"Tractions lestées",
         u"Des séries de tractions lourdes pour une réserve de force en tirage et la stabilité du tronc.",
         u"Si tu fais plus de 10 tractions strictes, ajoute 10 à 20 % de ton poids. Fais 2 à 4 séries de 4 à 6 "
         u"répétitions avec 2 à 3 minutes de repos.",
         u"Les tractions lourdes développent la force de tirage maximale (grands dorsaux, biceps, stabilisateurs des "
         u"épaules). Peu de répétitions, beaucoup de qualité, et assez de repos pour garder la technique.",
         u"4 à 6 tractions lourdes. Propres.", u"Retire la charge, détends les épaules.", u"Repos."},
        {u"pull-emom", u"EMOM Pull-ups (Capacité / endurance)", u"EMOM",
         u"Chaque minute, fais le bloc de travail et repose-toi le reste de la minute. Rythme régulier et volume "
         u"maîtrisé.",
         u"Chaque minute, fais le nombre de tractions prévu (par exemple 3 à 5) et repose-toi jusqu'à la fin de la "
         u"minute. Continue 10 à 20 minutes selon ton niveau.",
         u"L'EMOM développe la capacité de travail et la résistance à la fatigue. Chaque série est sous-maximale, "
         u"mais le volume cumulé du bloc sollicite fortement les muscles du tirage et le gainage.",
         u"Série de tractions, effort sous-maximal.", u"Respire, secoue les mains.", u"Repos."},
        {u"frenchies", u"Frenchies", u"Isométrie",
         u"Un mélange de tractions et de blocages isométriques à différents angles. Idéal pour le contrôle des "
         u"omoplates et la force de blocage.",
         u"Dans une série, bloque au-dessus de la barre, à 90 degrés et à 120 degrés. Repose-toi 4 à 5 minutes entre "
         u"les séries et privilégie la technique.",
         u"Les frenchies associent le tirage concentrique à des blocages isométriques aux angles clés du coude. Ils "
         u"améliorent la force de blocage et l'endurance locale pour les enchaînements exigeants en dévers.",
         u"Traction + 3 à 4 blocages à différents angles.", u"Long repos, détends les coudes.", u"Repos."},
        {u"micro-repeaters", u"Micro-Repeaters 5/5 (Capacité aérobie)", u"Capacité aérobie",
         u"Développer l'endurance aérobie des avant-bras avec de courtes suspensions de cinq secondes.",
         u"Suspends-toi 5 secondes, repose-toi 5 secondes \u2014 12 répétitions par série. Fais 4 séries avec des "
         u"repos plus longs entre elles. Garde une intensité sous-maximale.",
         u"Ce protocole alterne des suspensions sous-maximales de 5 secondes et des repos de 5 secondes. Il favorise "
         u"fortement la capillarisation et une élimination efficace du lactate dans les muscles. Il simule "
         u"l'escalade continue sur des voies d'endurance où un repos complet est impossible. La faible charge et les "
         u"changements fréquents protègent les poulies des doigts de la surcharge.",
         u"Suspension sous-maximale. Technique propre.", u"Repos court, secoue les mains.",
         u"Pause plus longue. Reprends ton souffle."},
        {u"asymetric-core", u"Gainage asymétrique (Tension diagonale)", u"Tension diagonale",
         u"Développer la stabilité diagonale du tronc pour grimper dans les dévers raides.",
         u"En suspension, alterne des levées de jambes asymétriques \u2014 15 secondes de travail, 15 secondes de "
         u"repos. Alterne les côtés, 8 répétitions au total.",
         u"L'exercice consiste en des levées de jambes asymétriques alternées en suspension libre. Il développe la "
         u"force fonctionnelle du tronc nécessaire pour garder la tension entre la main et le pied opposés en bloc "
         u"difficile. Il évite aussi la surcharge unilatérale de la colonne et prépare le corps aux vrais mouvements "
         u"d'escalade, rarement symétriques.",
         u"Levée de jambes en tension diagonale.", u"Relâche, change de côté.", u"Repos."},
        {u"density-hangs", u"Density Hangs (Santé des tendons)", u"Santé des tendons",
         u"Renforcer la structure des tendons et prévenir les blessures grâce à de longs repos.",
         u"Suspends-toi de façon sous-maximale pendant 10 secondes, puis repos complet pendant 50 secondes. Répète 10 "
         u"fois. Charge faible et longs repos \u2014 les tendons se renforcent sans risque de surcharge.",
         u"Le protocole vise la régénération et l'épaississement du collagène dans les tendons des doigts, pas la "
         u"fatigue musculaire. Une faible charge et de longs repos relâchent la tension des tissus, réduisent la "
         u"douleur et signalent au tissu conjonctif de se renforcer sans risque de rupture. Idéal en prévention comme "
         u"en rééducation après une blessure de poulie.",
         u"Suspension sous-maximale. Reste détendu.", u"Repos complet. Les tendons récupèrent.", u"Repos."},
        {u"custom", u"Plan personnalisé", u"Plan personnalisé",
         u"Règle toi-même la durée des phases, les tours et les séries pour coller exactement à ton bloc "
         u"d'entraînement.",
         u"Choisis un objectif (force, endurance, capacité) et ajuste les temps de travail et de repos, le nombre de "
         u"tours et de séries. Garde une bonne qualité de mouvement pendant tout le bloc.",
         u"", u"Travaille selon tes propres règles.", u"Repos.", u"Pause plus longue."},
    }};
    // The returned rows cannot be changed through this reference, so one reader cannot alter the
    // wording another sees. For a new preset, add a row with all nine strings here and in the
    // other three tables at the same position. Check its arithmetic in the text as well: the
    // asymetric-core row promises 8 repetitions of 15 seconds work and 15 seconds rest with
    // alternating sides, which makes 4 for each side and 8 x 30 = 240 seconds in all, and a
    // translation that changes one of these figures describes a different exercise.
    return table;
}

}  // namespace vrex::presetcopy
