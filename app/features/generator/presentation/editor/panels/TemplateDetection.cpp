#include "features/generator/presentation/editor/panels/TemplateDetection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/scan_ui/HoldModuleScreens.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "platform/async/Worker.h"
#include "platform/providers/ProviderScope.h"

#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace vrex {

namespace {

QCoro::Task<QImage> templateDetectionDecode(QByteArray bytes)
{
    auto job = [bytes]() -> QImage {
        QImage image = decodeImageAtWidth(bytes, 0);
        if (image.isNull()) throw std::runtime_error("the template photo cannot be decoded");
        return image;
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<QImage> templateDetectionLoadUrl(QString url)
{
    // 0: the photo at its own size; detection scales it to its input itself.
    co_return co_await loadNetworkImage(url, 0);
}

// The run's result, or none when it failed (the failure is the note's business, not an error).
QCoro::Task<std::optional<ScannedHolds>> templateDetectionRun(HoldDetectServices::Run run, QString modelPath,
                                                              HoldImageLoader image)
{
    try {
        ScannedHolds holds = co_await run(std::move(modelPath), std::move(image), {});
        co_return std::optional<ScannedHolds>(std::move(holds));
    } catch (...) {
    }
    co_return std::optional<ScannedHolds>();
}

}  // namespace

HoldImageLoader TemplateDetection::photoLoader(const QString& photoUrl, const QByteArray& uploadedBytes)
{
    if (!uploadedBytes.isEmpty()) return [uploadedBytes] { return templateDetectionDecode(uploadedBytes); };
    return [photoUrl] { return templateDetectionLoadUrl(photoUrl); };
}

QCoro::Task<> TemplateDetection::detectAll(TemplateEditorState& state, QWidget* context, HoldDetectServices services)
{
    const std::optional<WallTemplate>& current = state.wallTemplate();
    if (!current || current->photoUrl().isEmpty() || state.detecting()) co_return;
    const QString photoUrl = current->photoUrl();
    QPointer<QWidget> place(context);

    // The model runs at most once a photo; later presses go back to its result.
    if (state.canRestoreDetected()) {
        if (state.holdsChangedSinceDetection()) {
            if (!place) co_return;
            const auto l = catalogueOrFallback(place);
            VrexConfirmOptions options{.body = l->tedDetectResetBody(), .destructive = true};
            QCoro::Task<bool> asking = showVrexConfirm(place, l->tedDetectResetConfirm(), l->tedDetectResetTitle(), options);
            const bool confirmed = co_await whileAlive(&state, std::move(asking));
            if (!confirmed) co_return;
        }
        state.restoreDetected();
        co_return;
    }

    if (!place || !services.modelPath || !services.run) co_return;
    std::shared_ptr<providers::ProviderContainer> container;
    try {
        container = providers::containerOf(place).shared_from_this();
    } catch (...) {
        co_return;
    }
    QCoro::Task<std::optional<std::optional<QString>>> lookingUp = orNothing(services.modelPath(*container));
    const std::optional<QString> modelPath = (co_await whileAlive(&state, std::move(lookingUp))).value_or(std::nullopt);
    if (!modelPath) {
        // The hold-module page says why: not installed, downloading or failed.
        if (place) runUnawaited(openHoldModuleInfo(place));
        co_return;
    }
    // Another press may have started a run while the path was looked up.
    if (state.detecting()) co_return;

    const HoldImageLoader image = photoLoader(photoUrl, state.photoBytes().value(photoUrl));
    state.beginDetection();
    QCoro::Task<std::optional<ScannedHolds>> running = templateDetectionRun(services.run, *modelPath, image);
    // A page closed meanwhile ends the coroutine here: the state and its ticker are gone, and
    // nothing is told anywhere.
    const std::optional<ScannedHolds> found = co_await whileAlive(&state, std::move(running));
    if (found) {
        state.finishDetection(photoUrl, *found);
    } else {
        state.failDetection();
    }
    state.endDetection();
}

}  // namespace vrex
