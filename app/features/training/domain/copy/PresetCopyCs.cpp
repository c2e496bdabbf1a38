/*
 * Supplies the Czech wording of the ten training presets as one constant table. A row opens with
 * an ASCII id that ties it to the same preset in the other languages, then gives eight texts that
 * run from title and short label through the explanations to the cues for work, rest and break. A
 * text gets its role purely from its place in the row. The table holds wording and no timing:
 * TrainingSession counts the seconds of its TrainingConfig, whatever the prose here says.
 */
#include "features/training/domain/copy/PresetCopyTables.h"

namespace vrex::presetcopy {

// Hands out the one shared table by const reference, so a call copies no text and repeated calls
// give the same object. The ids and their order match english(), spanish() and french(). A preset
// that is added, renamed or moved here needs the same change in those three, or the languages no
// longer line up row by row. The spelling asymetric-core is part of that agreement: correcting it
// in this table alone would leave the row without its counterparts.
const Table& czech()
{
    // Neighbouring literals are joined with nothing between them, so the space before a closing
    // quote is part of the text: in warmup, "aniž " and "by sis" give "aniž by sis", and without
    // that space the words would run together. The comma is what ends a text. If one is lost, two
    // texts merge and the later ones in the row move up a place, for example a rest cue into the
    // place of the work cue. The accented letters stand directly in the source, so the file has to
    // stay UTF-8 and be compiled as such.
    static const Table table{{
        {u"warmup", u"Warm-up (Rozcvička)", u"Rozcvička",
         u"Jedna delší pracovní fáze na zahřátí celého těla, ramen a prstů před náročnějším lezením.",
         u"Krátká 5sekundová příprava, pak 5 minut lehké rozcvičky: mobilita ramen a zápěstí, pár lehkých visů, aniž "
         u"by sis zavařil předloktí.",
         u"Cílem rozcvičky je zvýšit teplotu svalů, prokrvit předloktí a aktivovat ramena před silovou prací. Drž "
         u"nízkou až střední intenzitu, čisté pohyby a vyhni se únavě.",
         u"Rozcvička", u"Volný pohyb", u""},
        {u"hang-max", u"Max Hangs (Síla prstů)", u"Síla prstů",
         u"Krátké visy s vysokou intenzitou. Přednost má čistá technika a dostatek odpočinku mezi opakováními.",
         u"Vyber si lištu, na které s dobrou technikou vydržíš 10–12 sekund. Vis krátce blízko maxima, pak 3–5 minut "
         u"odpočívej. Méně objemu, vyšší kvalita.",
         u"Max hangs rozvíjejí maximální sílu úchopu. Intenzita bývá kolem 90–100 % maxima a každý vis končí těsně "
         u"před selháním. Dlouhý odpočinek obnoví energii ATP-CP a podpoří nervové adaptace.",
         u"Vis na ~90 % maxima. Drž čistou techniku.", u"Úplný odpočinek. Projdi se.", u"Dlouhá pauza. Připrav úchop."},
        {u"hang-repeaters", u"Repeaters 7/3 (Vytrvalost prstů)", u"Vytrvalost prstů",
         u"Rychlé intervaly 7/3 budují lokální vytrvalost předloktí a kontrolu úchopu v únavě.",
         u"Vis 7 sekund, odpočinek 3 sekundy, 6 opakování na stejném úchopu. Pak 3 minuty odpočívej a začni další "
         u"sérii.",
         u"Protokol repeaters rozvíjí silovou vytrvalost a odolnost vůči pumpě. Krátké pauzy drží vysoký metabolický "
         u"stres a pomáhají budovat kapacitu předloktí pro delší boulderové tréninky.",
         u"Drž techniku, i když to pálí.", u"Rychle vytřep ruce.", u"Vydýchej pumpu, ale nevychladni."},
        {u"pull-strength", u"Weighted Pull-ups (Těžké shyby)", u"Těžké shyby",
         u"Série těžkých shybů pro rezervu v tahu a stabilitu trupu.",
         u"Pokud zvládneš 10 a více čistých shybů, přidej 10–20 % tělesné hmotnosti. Udělej 2–4 série po 4–6 "
         u"opakováních s odpočinkem 2–3 minuty.",
         u"Těžké shyby budují maximální sílu v tahu (široký sval zádový, biceps, stabilizátory ramen). Drž málo "
         u"opakování, vysokou kvalitu a odpočívej dost dlouho, aby technika nepovolila.",
         u"4–6 těžkých shybů. Čistě.", u"Odlož zátěž, protáhni ramena.", u"Odpočinek."},
        {u"pull-emom", u"EMOM Pull-ups (Kapacita / vytrvalost)", u"EMOM",
         u"Každou minutu odpracuj blok a zbytek minuty odpočívej. Rovnoměrné tempo a kontrola objemu.",
         u"Každou minutu udělej plánovaný počet shybů (například 3–5) a do konce minuty odpočívej. Pokračuj 10–20 "
         u"minut podle úrovně.",
         u"EMOM buduje pracovní kapacitu a odolnost vůči únavě. Každá série je submaximální, ale celkový objem bloku "
         u"výrazně zatíží tahové svaly i trup.",
         u"Série shybů, submaximálně.", u"Dýchej, vytřep ruce.", u"Odpočinek."},
        {u"frenchies", u"Frenchies", u"Izometrie",
         u"Kombinace shybů a izometrických výdrží v různých úhlech kloubů. Skvělé pro kontrolu lopatek a sílu v "
         u"zamčení.",
         u"V jedné sérii se zastav nad hrazdou, v 90 stupních a ve 120 stupních. Mezi sériemi odpočívej 4–5 minut a "
         u"dej přednost technice.",
         u"Frenchies spojují koncentrický tah s izometrickými výdržemi v klíčových úhlech lokte. Zlepšují sílu v "
         u"zamčení a lokální vytrvalost pro náročné sekvence v převisech.",
         u"Shyb + 3–4 výdrže v různých úhlech.", u"Dlouhý odpočinek, protáhni lokty.", u"Odpočinek."},
        {u"micro-repeaters", u"Micro-Repeaters 5/5 (Aerobní kapacita)", u"Aerobní kapacita",
         u"Budování aerobní vytrvalosti předloktí krátkými pětisekundovými visy.",
         u"Vis 5 sekund, odpočinek 5 sekund \u2014 12 opakování v sérii. Udělej 4 série s delšími pauzami mezi nimi. "
         u"Intenzitu drž submaximální.",
         u"Protokol střídá 5sekundové submaximální visy s 5sekundovým odpočinkem. Výrazně podporuje kapilarizaci a "
         u"účinné odbourávání laktátu ze svalů. Napodobuje souvislé lezení na vytrvalostních cestách, kde se nedá "
         u"plně odpočinout. Nízká zátěž a časté střídání chrání prstové kladky před přetížením.",
         u"Submaximální vis. Drž techniku.", u"Krátký odpočinek, vytřep ruce.", u"Delší pauza. Vydýchej se."},
        {u"asymetric-core", u"Asymetrický core (Diagonální napětí)", u"Diagonální napětí",
         u"Rozvoj diagonální stability trupu pro lezení ve strmých převisech.",
         u"Ve visu střídej asymetrické zvedání nohou \u2014 15 sekund práce, 15 sekund odpočinek. Střídej strany, "
         u"celkem 8 opakování.",
         u"Cvik tvoří střídavé asymetrické zvedání nohou ve volném visu. Buduje specifickou funkční sílu trupu "
         u"potřebnou k udržení napětí mezi protilehlou rukou a nohou při těžkém boulderingu. Zároveň předchází "
         u"jednostrannému přetížení páteře a připravuje tělo na skutečné lezecké pohyby, které jsou málokdy "
         u"symetrické.",
         u"Zvednutí nohou s diagonálním napětím.", u"Povol, vyměň stranu.", u"Odpočinek."},
        {u"density-hangs", u"Density Hangs (Zdraví šlach)", u"Zdraví šlach",
         u"Posílení struktury šlach a prevence zranění díky dlouhým pauzám.",
         u"Vis submaximálně 10 sekund, pak 50 sekund úplně odpočívej. Opakuj 10krát. Nízká zátěž a dlouhé pauzy "
         u"\u2014 šlachy sílí bez rizika přetížení.",
         u"Protokol cílí na obnovu a zesílení kolagenu ve šlachách prstů, ne na únavu svalů. Nízká zátěž a dlouhé "
         u"pauzy uvolňují napětí v tkáni, zmírňují bolest a dávají pojivové tkáni signál, aby bezpečně sílila bez "
         u"rizika přetržení. Ideální pro prevenci i pro rehabilitaci po zranění kladky.",
         u"Submaximální vis. Uvolněně.", u"Úplný odpočinek. Šlachy regenerují.", u"Odpočinek."},
        {u"custom", u"Vlastní plán", u"Vlastní plán",
         u"Nastav si vlastní délky fází, kola a série přesně podle svého tréninkového bloku.",
         u"Vyber si cíl (síla, vytrvalost, kapacita) a uprav časy práce a odpočinku, počet kol a sérií. Po celý blok "
         u"drž vysokou kvalitu pohybu.",
         u"", u"Makej podle vlastních pravidel.", u"Odpočinek.", u"Delší pauza."},
    }};
    // The reference stays valid until static objects are destroyed at program exit, so a caller
    // may keep it but must not use it from a destructor that runs after that. The table is const,
    // so readers on several threads need no lock.
    return table;
}

}  // namespace vrex::presetcopy
