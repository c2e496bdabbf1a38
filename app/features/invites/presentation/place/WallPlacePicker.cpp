#include "features/invites/presentation/place/WallPlacePicker.h"

namespace vrex {

QString wallPlaceText(const WallEntity& wall)
{
    const QString location = wall.location.value_or(QString()).trimmed();
    const QString name = wall.name.trimmed();
    QString text = !location.isEmpty() && !wall.name.contains(location)
                       ? name + QStringLiteral(" · ") + location
                       : name;
    if (text.size() > wallPlaceTextMaxLength)
        text.truncate(wallPlaceTextMaxLength);
    return text;
}

// Seam: the sheet comes with the picker's own change.
QCoro::Task<std::optional<WallEntity>> showWallPlacePicker(QWidget*)
{
    co_return std::nullopt;
}

}  // namespace vrex
