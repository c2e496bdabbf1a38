/*
 * Gives a fixed text for each listed template gap, the type name followed by the value name.
 */
#include "features/generator/domain/TemplateGap.h"

namespace vrex {

QString templateGapText(TemplateGap gap)
{
    switch (gap) {
    case TemplateGap::name: return QStringLiteral("TemplateGap.name");
    case TemplateGap::photo: return QStringLiteral("TemplateGap.photo");
    case TemplateGap::fewHolds: return QStringLiteral("TemplateGap.fewHolds");
    case TemplateGap::noTopHold: return QStringLiteral("TemplateGap.noTopHold");
    case TemplateGap::fewHandHolds: return QStringLiteral("TemplateGap.fewHandHolds");
    }
    // Reached only by a value that matches no case, which gets the same text as name.
    return QStringLiteral("TemplateGap.name");
}

}  // namespace vrex
