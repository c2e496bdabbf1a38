/*
 * Supplies the Spanish wording of the ten training presets, held in one constant table that
 * callers read in place. Exercise names that climbers use in English, such as Max Hangs, stay in
 * the title with a Spanish gloss in brackets, and the short label after it is often that gloss
 * alone. The longer texts then go from what the block is to how to do it and why it works, before
 * the three phase cues. Rows agree with the other languages by id and by order, so the tables can
 * be compared side by side.
 */
#include "features/training/domain/copy/PresetCopyTables.h"

namespace vrex::presetcopy {

// Gives read access to the Spanish rows without building anything per call. The texts address the
// reader informally, as in Elige, Suspéndete and Mantén, and new ones should do the same, because
// the explanations and cues belong to one preset and a change of tone between them would show. The
// percentages are written with a space before the sign, as in 90 %, unlike the English table. The
// cues are kept to one or two brief sentences, whereas the explanations run over several lines of
// source.
const Table& spanish()
{
    // Braces and commas give the structure here, not line breaks: in hang-max and micro-repeaters
    // the break cue sits on a line of its own, yet it is still the ninth string of its row. A long
    // text spans several literals with no comma between them, and each piece but the last ends in
    // a space, so "más " and "duro." read as two words. The place of a text without content has to
    // stay filled, as u"" does in custom before the work cue. Leaving it out would move Trabaja
    // con tus propias reglas into the place of the background text.
    static const Table table{{
        {u"warmup", u"Warm-up (Calentamiento)", u"Calentamiento",
         u"Una fase de trabajo más larga para calentar todo el cuerpo, los hombros y los dedos antes de escalar más "
         u"duro.",
         u"Preparación corta de 5 segundos y luego 5 minutos de calentamiento suave: movilidad de hombros y muñecas, "
         u"algunas suspensiones fáciles sin cargar los antebrazos.",
         u"El objetivo del bloque de calentamiento es subir la temperatura muscular, aumentar el riego de los "
         u"antebrazos y activar los hombros antes del trabajo de fuerza. Mantén una intensidad baja o moderada, "
         u"movimientos limpios y evita la fatiga.",
         u"Calentamiento", u"Movimiento suave", u""},
        {u"hang-max", u"Max Hangs (Fuerza de dedos)", u"Fuerza de dedos",
         u"Suspensiones cortas de alta intensidad. Prioriza una técnica limpia y descanso suficiente entre "
         u"repeticiones.",
         u"Elige un canto que aguantes 10-12 segundos con buena técnica. Suspéndete poco tiempo cerca de tu máximo y "
         u"descansa 3-5 minutos. Menos volumen, más calidad.",
         u"Las max hangs buscan la fuerza máxima de agarre. La intensidad suele rondar el 90-100 % del máximo y cada "
         u"suspensión termina justo antes del fallo. Los descansos largos reponen la energía ATP-PC y favorecen las "
         u"adaptaciones neuronales.",
         u"Suspensión a un 90 % del máximo. Técnica limpia.", u"Descanso completo. Camina un poco.",
         u"Pausa larga. Prepara el agarre."},
        {u"hang-repeaters", u"Repeaters 7/3 (Resistencia de dedos)", u"Resistencia de dedos",
         u"Intervalos rápidos 7/3 que desarrollan la resistencia local de los antebrazos y el control del agarre con "
         u"fatiga.",
         u"Suspéndete 7 segundos, descansa 3 segundos, 6 repeticiones en el mismo agarre. Luego descansa 3 minutos y "
         u"empieza otra serie.",
         u"El protocolo repeaters trabaja la resistencia a la fuerza y la tolerancia al bombeo. Los descansos cortos "
         u"mantienen alto el estrés metabólico y ayudan a construir la capacidad de los antebrazos para sesiones de "
         u"búlder más largas.",
         u"Mantén la técnica aunque queme.", u"Sacude las manos rápido.", u"Suelta el bombeo, pero no te enfríes."},
        {u"pull-strength", u"Weighted Pull-ups (Fuerza)", u"Dominadas lastradas",
         u"Series de dominadas pesadas para ganar reserva de tracción y estabilidad del tronco.",
         u"Si haces más de 10 dominadas estrictas, añade un 10-20 % de tu peso corporal. Haz 2-4 series de 4-6 "
         u"repeticiones con 2-3 minutos de descanso.",
         u"Las dominadas pesadas desarrollan la fuerza máxima de tracción (dorsales, bíceps, estabilizadores del "
         u"hombro). Pocas repeticiones, mucha calidad y descanso suficiente para conservar la técnica.",
         u"4-6 dominadas pesadas. Limpias.", u"Quita el lastre, suelta los hombros.", u"Descanso."},
        {u"pull-emom", u"EMOM Pull-ups (Capacidad / resistencia)", u"EMOM",
         u"Cada minuto, completa el bloque de trabajo y descansa el resto. Ritmo constante y volumen controlado.",
         u"Cada minuto, haz el número de dominadas previsto (por ejemplo 3-5) y descansa el resto del minuto. "
         u"Continúa 10-20 minutos según tu nivel.",
         u"El EMOM desarrolla la capacidad de trabajo y la resistencia a la fatiga. Cada serie es submáxima, pero el "
         u"volumen acumulado del bloque carga mucho los músculos de tracción y el core.",
         u"Serie de dominadas, esfuerzo submáximo.", u"Respira, sacude las manos.", u"Descanso."},
        {u"frenchies", u"Frenchies", u"Isometría",
         u"Combinación de dominadas y bloqueos isométricos en distintos ángulos. Ideal para el control escapular y "
         u"la fuerza de bloqueo.",
         u"En una serie, bloquea por encima de la barra, a 90 grados y a 120 grados. Descansa 4-5 minutos entre "
         u"series y prioriza la técnica.",
         u"Las frenchies combinan la tracción concéntrica con bloqueos isométricos en ángulos clave del codo. Mejoran "
         u"la fuerza de bloqueo y la resistencia local para secuencias exigentes en desplomes.",
         u"Dominada + 3-4 bloqueos en distintos ángulos.", u"Descanso largo, suelta los codos.", u"Descanso."},
        {u"micro-repeaters", u"Micro-Repeaters 5/5 (Capacidad aeróbica)", u"Capacidad aeróbica",
         u"Desarrollo de la resistencia aeróbica de los antebrazos con suspensiones cortas de cinco segundos.",
         u"Suspéndete 5 segundos, descansa 5 segundos \u2014 12 repeticiones por serie. Haz 4 series con descansos más "
         u"largos entre ellas. Mantén una intensidad submáxima.",
         u"Este protocolo alterna suspensiones submáximas de 5 segundos con descansos de 5 segundos. Favorece mucho "
         u"la capilarización y una eliminación eficaz del lactato de los músculos. Simula la escalada continua en "
         u"vías de resistencia donde no se puede descansar del todo. La carga baja y el cambio frecuente protegen las "
         u"poleas de los dedos de la sobrecarga.",
         u"Suspensión submáxima. Técnica limpia.", u"Descanso corto, sacude las manos.",
         u"Pausa más larga. Recupera el aliento."},
        {u"asymetric-core", u"Core asimétrico (Tensión diagonal)", u"Tensión diagonal",
         u"Desarrollo de la estabilidad diagonal del tronco para escalar en desplomes pronunciados.",
         u"Colgado, alterna elevaciones de piernas asimétricas \u2014 15 segundos de trabajo, 15 segundos de "
         u"descanso. Alterna los lados, 8 repeticiones en total.",
         u"El ejercicio consiste en elevaciones de piernas asimétricas alternas colgado de la barra. Desarrolla la "
         u"fuerza funcional específica del core necesaria para mantener la tensión entre la mano y el pie opuestos "
         u"en búlder difícil. También evita la sobrecarga unilateral de la columna y prepara el cuerpo para los "
         u"movimientos reales de escalada, que rara vez son simétricos.",
         u"Elevación de piernas con tensión diagonal.", u"Suelta, cambia de lado.", u"Descanso."},
        {u"density-hangs", u"Density Hangs (Salud de tendones)", u"Salud de tendones",
         u"Fortalecer la estructura de los tendones y prevenir lesiones gracias a descansos largos.",
         u"Suspéndete de forma submáxima 10 segundos y descansa por completo 50 segundos. Repite 10 veces. Carga baja "
         u"y descansos largos \u2014 los tendones se fortalecen sin riesgo de sobrecarga.",
         u"El protocolo busca la regeneración y el engrosamiento del colágeno en los tendones de los dedos, no la "
         u"fatiga muscular. La carga baja y los descansos largos liberan la tensión del tejido, reducen el dolor y "
         u"indican al tejido conectivo que se fortalezca con seguridad sin riesgo de rotura. Ideal tanto para "
         u"prevenir como para la rehabilitación tras una lesión de polea.",
         u"Suspensión submáxima. Relajado.", u"Descanso completo. Los tendones se recuperan.", u"Descanso."},
        {u"custom", u"Plan personalizado", u"Plan personalizado",
         u"Ajusta tú mismo la duración de las fases, las rondas y las series para que encajen con tu bloque de "
         u"entrenamiento.",
         u"Elige un objetivo (fuerza, resistencia, capacidad) y ajusta los tiempos de trabajo y descanso, el número "
         u"de rondas y de series. Mantén una buena calidad de movimiento durante todo el bloque.",
         u"", u"Trabaja con tus propias reglas.", u"Descanso.", u"Pausa más larga."},
    }};
    // The same object is returned on every call, so its address can be kept for as long as the
    // program's static objects exist. The compiler sees nine strings of one kind in a row and
    // cannot notice that two were swapped or that an instruction no longer fits its cue. After an
    // edit, compare the row with its counterpart in english(): for micro-repeaters both should
    // still say 5 seconds on, 5 off, 12 reps and 4 sets, that is 12 x 10 = 120 seconds a set
    // without the longer breaks.
    return table;
}

}  // namespace vrex::presetcopy
