/*
 * Holds the Polish wording of the ten training presets as a constant table and hands it out by
 * reference. PresetCopyTexts::of() reaches it through presetCopyTable() when the shortened
 * language code is pl, finds a row by its id and copies the row's eight texts into QStrings. The
 * order of the rows does not matter to that lookup, but inside a row the position of a literal
 * alone decides which field it fills. The set-break line of warmup and the why of custom are empty
 * here: presetCopyField() then tries the English text and leaves the field empty if that has none
 * either.
 */
#include "features/training/domain/copy/PresetCopyTables.h"

namespace vrex::presetcopy {

// For of(u"hang-max", u"pl_PL"), languageOf() lower-cases the name and cuts it at the underscore
// to pl, presetCopyTable() returns the address of this table, and presetCopyRow() passes warmup
// and stops at the second row. The same id is then looked up in the English table, and of()
// returns no texts at all if either lookup fails. An id changed here alone would therefore drop
// that preset from the Polish texts instead of showing it in English. Ids are compared exactly,
// case included, so spellings such as asymetric-core have to stay the same in the tables.
const Table& polish()
{
    // Each row follows the field order of Row: id, name, shortName, summary, howTo, why, workCue,
    // restCue, cycleRestCue. Literals with no comma between them are joined into one text, which
    // lets long texts span several lines; a piece that continues ends in a space, since joining
    // adds none. A comma lost between two fields still compiles: the two merge, the later ones
    // move up one place and cycleRestCue becomes a null pointer. A missing row likewise leaves a
    // Row of null pointers at the end, while an eleventh does not compile.
    static const Table table{{
        {u"warmup", u"Warm-up (Rozgrzewka)", u"Rozgrzewka",
         u"Jedna dłuższa faza pracy, by rozgrzać całe ciało, barki i palce przed trudniejszym wspinaniem.",
         u"Krótkie 5-sekundowe przygotowanie, potem 5 minut lekkiej rozgrzewki: mobilność barków i nadgarstków, kilka "
         u"lekkich zwisów bez zakwaszania przedramion.",
         u"Celem rozgrzewki jest podniesienie temperatury mięśni, lepsze ukrwienie przedramion i aktywacja barków "
         u"przed pracą siłową. Utrzymuj niską lub umiarkowaną intensywność, czysty ruch i unikaj zmęczenia.",
         u"Rozgrzewka", u"Swobodny ruch", u""},
        {u"hang-max", u"Max Hangs (Siła palców)", u"Siła palców",
         u"Krótkie zwisy o wysokiej intensywności. Najważniejsza jest czysta technika i wystarczający odpoczynek "
         u"między powtórzeniami.",
         u"Wybierz listwę, na której z dobrą techniką wytrzymasz 10–12 sekund. Zwisaj krótko blisko maksimum, potem "
         u"odpoczywaj 3–5 minut. Mniej objętości, wyższa jakość.",
         u"Max hangs rozwijają maksymalną siłę chwytu. Intensywność wynosi zwykle około 90–100% maksimum, a każdy zwis "
         u"kończy się tuż przed utratą chwytu. Długie przerwy odbudowują energię ATP-PC i wspierają adaptacje "
         u"nerwowe.",
         u"Zwis na ok. 90% maksimum. Czysta technika.", u"Pełny odpoczynek. Przejdź się.",
         u"Długa przerwa. Przygotuj chwyt."},
        {u"hang-repeaters", u"Repeaters 7/3 (Wytrzymałość palców)", u"Wytrzymałość palców",
         u"Szybkie interwały 7/3 budują lokalną wytrzymałość przedramion i kontrolę chwytu w zmęczeniu.",
         u"Zwis 7 sekund, odpoczynek 3 sekundy, 6 powtórzeń na tym samym chwycie. Potem 3 minuty przerwy i kolejna "
         u"seria.",
         u"Protokół repeaters rozwija wytrzymałość siłową i tolerancję na pompę. Krótkie przerwy utrzymują wysoki "
         u"stres metaboliczny i pomagają budować pojemność przedramion na dłuższe sesje boulderowe.",
         u"Trzymaj technikę, nawet gdy pali.", u"Szybko strząśnij ręce.", u"Rozdysz pompę, ale nie wystygnij."},
        {u"pull-strength", u"Weighted Pull-ups (Siła)", u"Ciężkie podciągnięcia",
         u"Serie ciężkich podciągnięć budujące zapas siły w ciągnięciu i stabilność tułowia.",
         u"Jeśli robisz 10+ czystych podciągnięć, dodaj 10–20% masy ciała. Wykonaj 2–4 serie po 4–6 powtórzeń z "
         u"przerwą 2–3 minuty.",
         u"Ciężkie podciągnięcia budują maksymalną siłę ciągnięcia (najszersze grzbietu, bicepsy, stabilizatory "
         u"barków). Mało powtórzeń, wysoka jakość i przerwy na tyle długie, by zachować technikę.",
         u"4–6 ciężkich podciągnięć. Czysto.", u"Zdejmij obciążenie, rozluźnij barki.", u"Odpoczynek."},
        {u"pull-emom", u"EMOM Pull-ups (Pojemność / wytrzymałość)", u"EMOM",
         u"Co minutę wykonaj blok pracy, a resztę minuty odpoczywaj. Równe tempo i kontrola objętości.",
         u"Co minutę zrób zaplanowaną liczbę podciągnięć (na przykład 3–5) i odpoczywaj do końca minuty. Kontynuuj "
         u"przez 10–20 minut zależnie od poziomu.",
         u"EMOM buduje wydolność pracy i odporność na zmęczenie. Każda seria jest submaksymalna, ale łączna objętość "
         u"bloku mocno obciąża mięśnie ciągnące i tułów.",
         u"Seria podciągnięć, submaksymalnie.", u"Oddychaj, strząśnij ręce.", u"Odpoczynek."},
        {u"frenchies", u"Frenchies", u"Izometria",
         u"Połączenie podciągnięć z izometrycznymi przytrzymaniami w różnych kątach stawów. Świetne na kontrolę "
         u"łopatek i siłę blokowania.",
         u"W jednej serii zatrzymaj się nad drążkiem, przy 90 stopniach i przy 120 stopniach. Między seriami "
         u"odpoczywaj 4–5 minut i stawiaj na technikę.",
         u"Frenchies łączą koncentryczne ciągnięcie z izometrycznymi przytrzymaniami w kluczowych kątach łokcia. "
         u"Poprawiają siłę blokowania i lokalną wytrzymałość w wymagających sekwencjach na przewieszeniach.",
         u"Podciągnięcie + 3–4 przytrzymania w różnych kątach.", u"Długi odpoczynek, rozluźnij łokcie.",
         u"Odpoczynek."},
        {u"micro-repeaters", u"Micro-Repeaters 5/5 (Pojemność tlenowa)", u"Pojemność tlenowa",
         u"Budowanie tlenowej wytrzymałości przedramion krótkimi pięciosekundowymi zwisami.",
         u"Zwis 5 sekund, odpoczynek 5 sekund \u2014 12 powtórzeń w serii. Wykonaj 4 serie z dłuższymi przerwami "
         u"między nimi. Utrzymuj submaksymalną intensywność.",
         u"Protokół przeplata 5-sekundowe submaksymalne zwisy z 5-sekundowym odpoczynkiem. Silnie wspiera "
         u"kapilaryzację i sprawne usuwanie mleczanu z mięśni. Naśladuje ciągłe wspinanie na drogach "
         u"wytrzymałościowych, gdzie pełny odpoczynek nie jest możliwy. Niskie obciążenie i częste zmiany chronią "
         u"troczki palców przed przeciążeniem.",
         u"Zwis submaksymalny. Czysta technika.", u"Krótki odpoczynek, strząśnij dłonie.",
         u"Dłuższa przerwa. Wyrównaj oddech."},
        {u"asymetric-core", u"Asymetryczny core (Napięcie po przekątnej)", u"Napięcie po przekątnej",
         u"Rozwijanie diagonalnej stabilności tułowia do wspinania na stromych przewieszeniach.",
         u"W zwisie naprzemiennie unoś nogi asymetrycznie \u2014 15 sekund pracy, 15 sekund odpoczynku. Zmieniaj "
         u"strony, łącznie 8 powtórzeń.",
         u"Ćwiczenie polega na naprzemiennym asymetrycznym unoszeniu nóg w swobodnym zwisie. Buduje specyficzną, "
         u"funkcjonalną siłę tułowia potrzebną do utrzymania napięcia między przeciwną ręką i stopą w trudnym "
         u"boulderingu. Zapobiega też jednostronnemu przeciążeniu kręgosłupa i przygotowuje ciało do prawdziwych "
         u"ruchów wspinaczkowych, które rzadko są symetryczne.",
         u"Uniesienie nóg z napięciem po przekątnej.", u"Rozluźnij, zmień stronę.", u"Odpoczynek."},
        {u"density-hangs", u"Density Hangs (Zdrowe ścięgna)", u"Zdrowe ścięgna",
         u"Wzmacnianie struktury ścięgien i zapobieganie kontuzjom dzięki długim przerwom.",
         u"Zwisaj submaksymalnie przez 10 sekund, potem 50 sekund pełnego odpoczynku. Powtórz 10 razy. Niskie "
         u"obciążenie i długie przerwy \u2014 ścięgna się wzmacniają bez ryzyka przeciążenia.",
         u"Protokół skupia się na odbudowie i pogrubianiu kolagenu w ścięgnach palców, a nie na zmęczeniu mięśni. "
         u"Niskie obciążenie i długie przerwy zmniejszają napięcie tkanek, łagodzą ból i dają tkance łącznej sygnał "
         u"do bezpiecznego wzmacniania bez ryzyka zerwania. Idealne zarówno w profilaktyce, jak i w rehabilitacji po "
         u"urazie troczka.",
         u"Zwis submaksymalny. Na luzie.", u"Pełny odpoczynek. Ścięgna się regenerują.", u"Odpoczynek."},
        {u"custom", u"Własny plan", u"Własny plan",
         u"Ustaw własne długości faz, rundy i serie dokładnie pod swój blok treningowy.",
         u"Wybierz cel (siła, wytrzymałość, pojemność) i dostosuj czasy pracy i odpoczynku, liczbę rund i serii. "
         u"Utrzymuj wysoką jakość ruchu przez cały blok.",
         u"", u"Pracuj według własnych zasad.", u"Odpoczynek.", u"Dłuższa przerwa."},
    }};
    // The caller gets a reference to the function's own static table, not a copy.
    // presetCopyTable() keeps its address and presetCopyRow() returns a pointer to one of its
    // rows, and of() reads through both after this call has ended, so the table must stay static.
    // The literals the rows point to also last for the whole program, so nobody owns or frees
    // them.
    return table;
}

}  // namespace vrex::presetcopy
