/*
 * Connects the template repository to the screens as live values. Both stream families take their
 * stream from the one repository, keyed by wall or template id. The edit permission combines three
 * watched values, the user's id, the stored template and the administrator flag, and leaves the
 * decision to mayEditTemplate, which depends on its arguments alone.
 */
#include "features/generator/data/WallTemplateProviders.h"

#include "core/account/AccountProviders.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

namespace vrex {

using providers::AutoDispose;
using providers::Ref;

const providers::Provider<std::shared_ptr<WallTemplateRepository>> wallTemplateRepositoryProvider(
    "wallTemplateRepositoryProvider", [](Ref&) {
        return std::make_shared<WallTemplateRepository>(firestore::Firestore::instance(), storage::Storage::instance());
    });

const providers::StreamProviderFamily<QList<WallTemplate>, QString> wallTemplatesProvider(
    "wallTemplatesProvider", AutoDispose, [](Ref& ref, const QString& wallId) -> Stream<QList<WallTemplate>> {
        return ref.watch(wallTemplateRepositoryProvider)->watchForWall(wallId);
    });

const providers::StreamProviderFamily<std::optional<WallTemplate>, QString> wallTemplateProvider(
    "wallTemplateProvider", AutoDispose, [](Ref& ref, const QString& templateId) -> Stream<std::optional<WallTemplate>> {
        return ref.watch(wallTemplateRepositoryProvider)->watch(templateId);
    });

bool mayEditTemplate(const std::optional<QString>& uid, const providers::AsyncValue<std::optional<WallTemplate>>& stored,
                     bool isAdmin)
{
    if (!uid || uid->isEmpty()) return false;
    // Two levels of absence: a null pointer means there is no data to judge by, a pointer to an
    // empty optional means the document is known to be missing.
    const std::optional<WallTemplate>* known = stored.valueOrNull();
    if (!known) return false;
    if (!known->has_value()) return true;
    return (*known)->authorId() == *uid || isAdmin;
}

const providers::ProviderFamily<bool, QString> canEditTemplateProvider(
    "canEditTemplateProvider", AutoDispose, [](Ref& ref, const QString& templateId) {
        // Selecting the uid alone keeps changes to the user's other fields from recomputing the
        // permission.
        const std::optional<QString> uid = ref.watch(currentUserProvider.select(
            [](const std::optional<AppUser>& user) { return user ? std::optional<QString>(user->uid) : std::nullopt; }));
        // Returning before the template is watched means a signed-out user opens no listener for
        // it.
        if (!uid) return false;
        return mayEditTemplate(uid, ref.watch(wallTemplateProvider(templateId)), ref.watch(isAdminProvider));
    });

}  // namespace vrex
