/*
 * Opens the wall picker sheet and hands the caller the wall it was closed with, and turns a wall
 * into the one-line place text of a meetup.
 */
#include "features/invites/presentation/place/WallPlacePicker.h"

#include "features/invites/presentation/place/WallPlaceSheet.h"
#include "platform/router/Modals.h"

namespace vrex {

QString wallPlaceText(const WallEntity& wall)
{
    // The location is dropped when the name already contains it, compared with case: "Hall A" in
    // "Berlin" gives "Hall A · Berlin", while "Berlin Hall" stays as it is.
    const QString location = wall.location.value_or(QString()).trimmed();
    const QString name = wall.name.trimmed();
    QString text = !location.isEmpty() && !wall.name.contains(location)
                       ? name + QStringLiteral(" · ") + location
                       : name;
    if (text.size() > wallPlaceTextMaxLength)
        text.truncate(wallPlaceTextMaxLength);
    return text;
}

QCoro::Task<std::optional<WallEntity>> showWallPlacePicker(QWidget* context)
{
    // Sheets go on the root navigator, above everything; the context only asks.
    Q_UNUSED(context);
    router::ModalBuilder builder = [] { return new WallPlaceSheet; };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(BottomSheetStyle{});
    auto shown = router::showBottomSheet<WallEntity>(std::move(builder), options);
    const std::optional<WallEntity> chosen = co_await shown;
    co_return chosen;
}

}  // namespace vrex
