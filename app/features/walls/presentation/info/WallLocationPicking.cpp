#include "features/walls/presentation/info/WallLocationPicking.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/map/PickLocationScreen.h"
#include "core/walls/WallProviders.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "features/walls/data/WallLocationWriter.h"
#include "features/walls/domain/info/WallInfoRules.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"

#include <QPointer>

namespace vrex {

QCoro::Task<> pickAndSaveWallLocation(QWidget* context, WallEntity wall)
{
    if (!context) co_return;
    // The page may close while the picker is open or the save runs: what comes after checks it, and
    // the session stays reachable for the refresh through its own pointer.
    const QPointer<QWidget> page(context);
    const std::weak_ptr<providers::ProviderContainer> session = providers::containerOf(context).weak_from_this();
    const auto texts = l10nOf(context);

    std::optional<LatLng> initial;
    if (const std::optional<WallPoint> point = wallPointOf(wall)) initial = LatLng{point->latitude, point->longitude};
    const std::optional<LatLng> picked = co_await PickLocationScreen::open(context, initial);
    if (!picked) co_return;

    const TaskFailure failure = co_await failureOf(saveWallLocation(wall.id, *picked));
    if (failure) {
        if (page) router::showNote(vrexNote(userErrorText(page.data(), failure.error), {.error = true}));
        co_return;
    }
    if (const std::shared_ptr<providers::ProviderContainer> container = session.lock()) container->invalidate(allWallsProvider);
    router::showNote(vrexNote(texts->mapLocationSaved()));
}

}  // namespace vrex
