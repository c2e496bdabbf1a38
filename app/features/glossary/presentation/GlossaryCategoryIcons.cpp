/*
 * Turns a glossary category id into its picture through a constant table searched from the top,
 * ending in a fallback glyph for an id the table lacks.
 */
#include "features/glossary/presentation/GlossaryCategoryIcons.h"

#include <utility>

namespace vrex {

Glyph glossaryCategoryGlyph(QStringView categoryId)
{
    // The kit's nearest glyph where it has no picture of the thing itself.
    static const std::pair<QStringView, Glyph> icons[] = {
        {u"styles", Glyph::emojiEvents},      {u"moves", Glyph::directionsWalk},   {u"holds", Glyph::panTool},
        {u"training", Glyph::fitnessCenter},  {u"slang", Glyph::chatBubble},       {u"terrain", Glyph::terrain},
        {u"gear", Glyph::backpack},           {u"grades", Glyph::poll},            {u"rope", Glyph::route},
        {u"hardware", Glyph::link},           {u"protection", Glyph::pushPin},     {u"personal", Glyph::person},
        {u"multipitch", Glyph::arrowUpward},  {u"knots", Glyph::allInclusive},     {u"ice", Glyph::grain},
        {u"ferrata", Glyph::directionsWalk},
    };
    // The comparison is exact and case-sensitive, so "Moves" or an empty id matches no row and
    // runs on to the fallback.
    for (const auto& [id, glyph] : icons) {
        if (id == categoryId) return glyph;
    }
    return Glyph::menuBook;
}

}  // namespace vrex
