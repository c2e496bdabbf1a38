/*
 * Supplies the Slovak wording of the ten presets, which also serves as the last resort for other
 * languages. of() switches to slovak() whenever presetCopyTable() returns null, so a locale such
 * as de_DE, shortened to de, ends up with these texts, and so does an empty language. An edit here
 * therefore reaches more readers than the Slovak ones. English steps in only field by field, where
 * a text in this table is empty, and never replaces the table as a whole.
 */
#include "features/training/domain/copy/PresetCopyTables.h"

namespace vrex::presetcopy {

// The presets' own texts.
const Table& slovak()
{
    static const Table table{{
        {u"warmup", u"Warm-up (Rozcvička)", u"Rozcvička",
         u"Jedna dlhšia pracovná fáza na zahriatie celého tela, ramien a prstov pred náročnejším lezením.",
         u"Krátka 5-sekundová príprava, potom 5 minút ľahkej rozcvičky: mobilita ramien a zápästí, pár ľahkých visov "
         u"bez toho, aby si si zavaril predlaktia.",
         u"Cieľom rozcvičky je zvýšiť teplotu svalov, prekrviť predlaktia a aktivovať ramená pred silovou prácou. "
         u"Drž nízku až strednú intenzitu, čisté pohyby a vyhni sa únave.",
         u"Rozcvička", u"Voľný pohyb", u""},
        {u"hang-max", u"Max Hangs (Sila prstov)", u"Sila prstov",
         u"Krátke visy s vysokou intenzitou. Prednosť má čistá technika a dostatočný oddych medzi opakovaniami.",
         u"Vyber si lištu, na ktorej s dobrou technikou vydržíš 10 – 12 sekúnd. Vis krátko blízko maxima, potom 3 – 5 "
         u"minút oddychuj. Menej objemu, vyššia kvalita.",
         u"Max hangs rozvíjajú maximálnu silu úchopu. Intenzita býva okolo 90 – 100 % maxima a každý vis končí tesne "
         u"pred zlyhaním. Dlhý oddych obnoví energiu ATP-CP a podporí nervové adaptácie.",
         u"Vis na ~90 % maxima. Drž čistú techniku.", u"Úplný oddych. Prejdi sa.", u"Dlhá pauza. Priprav úchop."},
        {u"hang-repeaters", u"Repeaters 7/3 (Vytrvalosť prstov)", u"Vytrvalosť prstov",
         u"Rýchle intervaly 7/3 budujú lokálnu vytrvalosť predlaktí a kontrolu úchopu v únave.",
         u"Vis 7 sekúnd, oddych 3 sekundy, 6 opakovaní na rovnakom úchope. Potom 3 minúty oddychuj a začni ďalšiu "
         u"sériu.",
         u"Protokol repeaters rozvíja silovú vytrvalosť a odolnosť voči pumpe. Krátke pauzy držia vysoký metabolický "
         u"stres a pomáhajú budovať kapacitu predlaktí na dlhšie boulderové tréningy.",
         u"Drž techniku aj keď páli.", u"Rýchlo stras ruky.", u"Vydýchaj pumpu, ale nevychlaď sa."},
        {u"pull-strength", u"Weighted Pull-ups (Ťažké zhyby)", u"Ťažké zhyby",
         u"Série ťažkých zhybov na budovanie rezervy v ťahu a stability trupu.",
         u"Ak zvládneš 10 a viac čistých zhybov, pridaj 10 – 20 % telesnej hmotnosti. Sprav 2 – 4 série po 4 – 6 "
         u"opakovaní s oddychom 2 – 3 minúty.",
         u"Ťažké zhyby budujú maximálnu silu v ťahu (široký chrbtový sval, biceps, stabilizátory ramien). Drž málo "
         u"opakovaní, vysokú kvalitu a oddychuj dosť dlho, aby technika nepovolila.",
         u"4–6 ťažkých zhybov. Čisto.", u"Zlož záťaž, rozhýb ramená.", u"Oddych."},
        {u"pull-emom", u"EMOM Pull-ups (Kapacita / vytrvalosť)", u"EMOM",
         u"Každú minútu odpracuj blok a zvyšok minúty oddychuj. Rovnomerné tempo a kontrola objemu.",
         u"Každú minútu sprav plánovaný počet zhybov (napríklad 3 – 5) a do konca minúty oddychuj. Pokračuj 10 – 20 "
         u"minút podľa úrovne.",
         u"EMOM buduje pracovnú kapacitu a odolnosť voči únave. Každá séria je submaximálna, no celkový objem bloku "
         u"výrazne zaťaží ťahové svaly aj trup.",
         u"Séria zhybov, submaximálne.", u"Dýchaj, stras ruky.", u"Oddych."},
        {u"frenchies", u"Frenchies", u"Izometria",
         u"Kombinácia zhybov a izometrických výdrží v rôznych uhloch kĺbov. Výborné na kontrolu lopatiek a silu v "
         u"zamknutí.",
         u"V jednej sérii sa zastav nad hrazdou, v 90 stupňoch a v 120 stupňoch. Medzi sériami oddychuj 4 – 5 minút "
         u"a uprednostni techniku.",
         u"Frenchies spájajú koncentrický ťah s izometrickými výdržami v kľúčových uhloch lakťa. Zlepšujú silu v "
         u"zamknutí a lokálnu vytrvalosť na náročné sekvencie v previsoch.",
         u"Zhyb + 3–4 výdrže v rôznych uhloch.", u"Dlhý oddych, rozhýb lakte.", u"Oddych."},
        {u"micro-repeaters", u"Micro-Repeaters 5/5 (Aeróbna kapacita)", u"Aeróbna kapacita",
         u"Budovanie aeróbnej vytrvalosti predlaktí krátkymi päťsekundovými visami.",
         u"Vis 5 sekúnd, oddych 5 sekúnd \u2014 12 opakovaní v sérii. Sprav 4 série s dlhšími pauzami medzi nimi. "
         u"Intenzitu drž submaximálnu.",
         u"Protokol strieda 5-sekundové submaximálne visy s 5-sekundovým oddychom. Výrazne podporuje kapilarizáciu a "
         u"účinné odbúravanie laktátu zo svalov. Napodobňuje súvislé lezenie na vytrvalostných cestách, kde sa nedá "
         u"úplne oddýchnuť. Nízka záťaž a časté striedanie chránia prstové kladky pred preťažením.",
         u"Submaximálny vis. Drž techniku.", u"Krátky oddych, stras ruky.", u"Dlhšia pauza. Vydýchaj sa."},
        {u"asymetric-core", u"Asymetrický Core (Diagonálna tenzia)", u"Diagonálna tenzia",
         u"Rozvoj diagonálnej stability trupu na lezenie v strmých previsoch.",
         u"Vo vise striedaj asymetrické zdvihy nôh \u2014 15 sekúnd práca, 15 sekúnd oddych. Striedaj strany, spolu 8 "
         u"opakovaní.",
         u"Cvik pozostáva zo striedavých asymetrických zdvihov nôh vo voľnom vise. Buduje špecifickú funkčnú silu "
         u"trupu potrebnú na udržanie napätia medzi protiľahlou rukou a nohou pri ťažkom boulderingu. Zároveň "
         u"predchádza jednostrannému preťaženiu chrbtice a pripravuje telo na skutočné lezecké pohyby, ktoré sú "
         u"málokedy symetrické.",
         u"Zdvih nôh s diagonálnym napätím.", u"Uvoľni, striedaj stranu.", u"Oddych."},
        {u"density-hangs", u"Density Hangs (Zdravie šliach)", u"Zdravie šliach",
         u"Posilnenie štruktúry šliach a prevencia zranení vďaka dlhým pauzám.",
         u"Vis submaximálne 10 sekúnd, potom 50 sekúnd úplne oddychuj. Zopakuj 10-krát. Nízka záťaž a dlhé pauzy "
         u"\u2014 šľachy silnejú bez rizika preťaženia.",
         u"Protokol cieli na obnovu a zhrubnutie kolagénu v šľachách prstov, nie na únavu svalov. Nízka záťaž a dlhé "
         u"pauzy uvoľňujú napätie v tkanive, zmierňujú bolesť a dávajú spojivovému tkanivu signál, aby bezpečne "
         u"silnelo bez rizika pretrhnutia. Ideálne na prevenciu aj na rehabilitáciu po zranení kladky.",
         u"Submaximálny vis. Uvoľnene.", u"Úplný oddych. Šľachy regenerujú.", u"Oddych."},
        {u"custom", u"Vlastný plán", u"Vlastný plán",
         u"Nastav si vlastné dĺžky fáz, kolá a série presne podľa svojho tréningového bloku.",
         u"Vyber si cieľ (sila, vytrvalosť, kapacita) a uprav časy práce a oddychu, počet kôl a sérií. Počas celého "
         u"bloku drž vysokú kvalitu pohybu.",
         u"", u"Makať podľa vlastných pravidiel.", u"Oddych.", u"Dlhšia pauza."},
    }};
    // The table is built once and later calls return the same object, so rows can be held by
    // pointer while of() copies them. As an example, of(u"custom", u"sk-SK") shortens the language
    // to sk, walks to the tenth row and finds its sixth literal, the why, empty; that one field is
    // taken from the English row, and the other seven stay Slovak. The empty literal must be kept
    // as a placeholder: without it the work cue would land in why, the rest cue in workCue and the
    // set-break line in restCue.
    return table;
}

}  // namespace vrex::presetcopy
