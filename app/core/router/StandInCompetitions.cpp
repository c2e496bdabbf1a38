/*
 * Hides the card explicitly, so showing its parent does not bring it up.
 */
#include "core/router/StandInCompetitions.h"

namespace vrex {

CoOrganizedCompsCard::CoOrganizedCompsCard(double sidePadding, QWidget* parent) : QWidget(parent), sidePadding_(sidePadding)
{
    setObjectName(QStringLiteral("coOrganizedCompsCard"));
    hide();
}

}  // namespace vrex
