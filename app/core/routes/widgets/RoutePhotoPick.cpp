/*
 * Runs one image pick on behalf of a widget and turns the outcome into a file, nothing, or an
 * error note plus nothing.
 */
#include "core/routes/widgets/RoutePhotoPick.h"

#include "core/io/picker/ImagePicker.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QWidget>

#include <exception>

namespace vrex {

QCoro::Task<std::optional<QString>> pickRoutePhoto(QWidget* owner)
{
    namespace m = routePhotoPickMetrics;
    ImagePickOptions options;
    options.maxSize = QSize(m::pickedSide, m::pickedSide);
    options.jpegQuality = m::pickedQuality;
    options.limit = 1;
    auto picking = ImagePicker::instance().pickImage(owner, options);
    std::optional<QString> file;
    std::exception_ptr failure;
    try {
        file = co_await whileAlive(owner, std::move(picking));
    } catch (const OwnerGone&) {
        // Caught ahead of the catch-all so that a vanished owner ends the task here and is not
        // handed on to userErrorText below.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        router::showNote(vrexNote(userErrorText(owner, failure), {.error = true}));
        co_return std::nullopt;
    }
    co_return std::optional<QString>(file);
}

}  // namespace vrex
