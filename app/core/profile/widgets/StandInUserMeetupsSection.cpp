/*
 * Accepts a user id without using it and pins the widget at zero size.
 */
#include "core/profile/widgets/StandInUserMeetupsSection.h"

namespace vrex {

UserMeetupsSection::UserMeetupsSection(QString userId, QWidget* parent) : QWidget(parent)
{
    Q_UNUSED(userId);
    setObjectName(QStringLiteral("userMeetupsSection"));
    setFixedSize(0, 0);
}

}  // namespace vrex
