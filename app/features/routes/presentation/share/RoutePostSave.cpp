#include "features/routes/presentation/share/RoutePostSave.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/LocalFiles.h"
#include "core/localization/AppStrings.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/UserFacingException.h"
#include "features/routes/data/share/RoutePostLogging.h"
#include "features/routes/presentation/share/RoutePostRender.h"
#include "platform/async/Worker.h"

namespace vrex {

namespace {

// What may be logged of a failure: the texts of the two failures this flow makes (a path and its
// reason, the user's sentence); of anything else only its type.
QString routePostSaveFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FileWriteError& failure) {
        return QString::fromStdString(failure.what());
    } catch (const UserFacingException& failure) {
        return failure.message();
    } catch (...) {
        return errorTypeName(std::current_exception());
    }
}

}  // namespace

QCoro::Task<std::optional<QString>> saveRoutePost(RoutePostData data, RoutePostRatio ratio, QString fileName)
{
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = AppStrings::current();
    std::exception_ptr failure;
    try {
        const QByteArray png = co_await renderRoutePostPng(std::move(data), ratio);
        auto write = [png, fileName, catalogue]() -> QString {
            return savePngImage(png, fileName, SavedFileStringsOf<l10n::AppLocalizations>(*catalogue));
        };
        QString message = co_await runOnWorker(std::move(write));
        co_return std::optional<QString>(std::move(message));
    } catch (...) {
        failure = std::current_exception();
    }
    qCDebug(lcRoutePost) << "Route post not saved:" << routePostSaveFailure(failure);
    co_return std::optional<QString>();
}

}  // namespace vrex
