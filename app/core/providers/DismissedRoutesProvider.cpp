#include "core/providers/DismissedRoutesProvider.h"

#include "platform/preferences/PreferencesProvider.h"

namespace vrex {

const providers::NotifierProvider<DismissedInProgressNotifier> dismissedInProgressProvider("dismissedInProgressProvider");

QStringList DismissedInProgressNotifier::build()
{
    // The store answers from memory, so the set is complete before anyone can dismiss: a dismissal
    // can never write a set that misses the stored ids.
    QStringList ids = ref().read(preferences::preferencesProvider)->getStringList(kKey).value_or(QStringList{});
    ids.removeDuplicates();
    return ids;
}

QCoro::Task<> DismissedInProgressNotifier::dismiss(QString routeId)
{
    auto self = std::static_pointer_cast<DismissedInProgressNotifier>(shared_from_this());
    const std::shared_ptr<preferences::PreferencesStore> store = ref().read(preferences::preferencesProvider);
    QStringList ids = state();
    if (!ids.contains(routeId)) ids.append(routeId);
    setState(ids);
    co_await store->setStringList(kKey, ids);
}

}  // namespace vrex
