/*
 * Holds one JSON text shared by the glossary tests. Of its five categories three are kept, and of
 * its nine terms six, so counts, orders and fallbacks expected elsewhere are tied to these exact
 * entries.
 */
#pragma once

// A small glossary in the shipped file's format: three categories (one out of order, one with a
// lettered label), terms in several languages with accents, and entries the reader must skip.
#include <QString>

namespace vrex::testing {

// Add or move entries with care: tests reach the kept terms by index, dyno at 3 and campus at 4,
// and rely on French standing before Slovak in dyno's definition. The three terms that get skipped
// all have "crimp" in their names, like the real one, so a leaked entry is easy to confuse with
// it.
inline QString glossaryFixtureJson()
{
    return QStringLiteral(R"json({
  "categories": [
    {"id": "moves", "order": 2, "label": {"sk": "B. Pohyby", "en": "B. Moves", "cs": "B. Pohyby"}},
    {"id": "holds", "order": 1.9, "label": {"sk": "A. Chyty", "en": "A. Holds"}},
    {"id": "grades", "label": {"sk": "Klasifikácia"}},
    {"id": 7, "order": 0, "label": {"en": "No id"}},
    "not an object"
  ],
  "terms": [
    {"id": "crimp", "category": "holds",
     "term": {"sk": "Lišta", "en": "Crimp", "cs": "Lišta", "ru": "Зацеп"},
     "definition": {"sk": "Úzka hrana, ktorú držíš končekmi prstov.", "en": "A narrow edge held with the fingertips."}},
    {"id": "sloper", "category": "holds",
     "term": {"sk": "Oblina", "en": "Sloper"},
     "definition": {"sk": "Zaoblený chyt bez hrany, drží sa trením."}},
    {"id": "heelhook", "category": "moves",
     "term": {"sk": "Zaháknutie pätou", "en": "Heel hook"},
     "definition": {"en": "Placing the heel on a hold and pulling with the leg."}},
    {"id": "dyno", "category": "moves",
     "term": {"en": "Dyno", "sk": "Dynamický skok"},
     "definition": {"fr": "Un saut vers une prise éloignée.", "sk": "Skok na vzdialený chyt."}},
    {"id": "orphan", "category": "unknown", "term": {"en": "Orphan crimp"}},
    {"id": 5, "category": "holds", "term": {"en": "Numbered crimp"}},
    {"id": "nocat", "category": 3, "term": {"en": "Crimp without category"}},
    {"id": "campus", "category": "moves",
     "term": {"en": "  Campusing  ", "sk": "   ", "de": 4},
     "definition": "not a map"},
    {"id": "bare", "category": "grades"}
  ]
})json");
}

}  // namespace vrex::testing
