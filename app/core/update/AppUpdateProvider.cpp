/*
 * Turns live snapshots of the release document into announcements for the interface. The provider
 * settles the notes language, opens the snapshot stream and wraps it so that each snapshot passes
 * through announcedUpdate with the running version. Errors of the source and of the reading both
 * travel on as error events, and the source's end closes the wrapped stream.
 */
#include "core/update/AppUpdateProvider.h"

#include "core/constants/AppVersion.h"
#include "core/localization/LocaleNotifier.h"
#include "core/localization/SupportedLocales.h"
#include "core/update/AppVersionDocument.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"

namespace vrex {

namespace {

// Each snapshot read into the announcement; a snapshot that cannot be read is an error event, and
// the listening goes on for the next one.
Stream<std::optional<AppUpdateInfo>> announcementsOf(const Stream<firestore::DocumentSnapshot>& snapshots,
                                                     const QString& notesLanguage)
{
    using Announcement = std::optional<AppUpdateInfo>;
    return Stream<Announcement>([snapshots, notesLanguage](std::shared_ptr<StreamSink<Announcement>> sink) {
        auto subscription = std::make_shared<StreamSubscription>(snapshots.listen(
            [sink, notesLanguage](const firestore::DocumentSnapshot& snapshot) {
                Announcement announcement;
                try {
                    const auto& data = snapshot.rawData();
                    // The pointer is null when there is no document, which announcedUpdate reads
                    // as nothing to announce.
                    announcement = announcedUpdate(data.get(), notesLanguage, QString::fromLatin1(kAppVersion));
                } catch (...) {
                    sink->addError(std::current_exception());
                    return;
                }
                sink->add(announcement);
            },
            [sink](std::exception_ptr error) { sink->addError(error); }, [sink] { sink->close(); }));
        // Sharing the subscription with this function keeps it reachable after the setup returns,
        // so cancelling the outer stream also stops the snapshot listener.
        return std::function<void()>([subscription] { subscription->cancel(); });
    });
}

}  // namespace

const providers::StreamProvider<std::optional<AppUpdateInfo>> appUpdateProvider(
    "appUpdateProvider", providers::AutoDispose, [](providers::Ref& ref) {
        // Only the chosen language is watched; the device's is read once each time the provider is
        // built.
        const std::optional<l10n::Locale> chosen = ref.watch(localeProvider);
        const QString language = notesLanguageFor(chosen, deviceLocale());
        const auto snapshots = firestore::Firestore::instance().doc(kAppVersionDocumentPath).snapshots();
        return announcementsOf(snapshots, language);
    });

}  // namespace vrex
