/*
 * Two buttons for adding photos to a wall share one helper that starts the upload as an unawaited
 * coroutine and reports progress through a busy callback. Each button guards that callback with a
 * QPointer to itself, because the upload can outlast it. Labels are read from the catalogue again
 * on show and on a language change.
 */
#include "features/walls/presentation/detail/hero/AddWallPhotoButtons.h"

#include "app/l10n/AppLocalizations.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/photos/WallPhotoPicking.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/providers/ProviderScope.h"

#include <QEvent>
#include <QPointer>

namespace vrex {

void startWallPhotoUpload(QWidget* view, const WallEntity& wall, std::function<void(bool)> onBusy)
{
    providers::ProviderContainer* container = providers::findContainer(view);
    // Without a provider container nothing starts and onBusy is not called, so the button stays as
    // it was.
    if (!container) return;
    // The upload goes on when the button goes (the note tells its end); only the busy flag stops.
    runUnawaited([](QWidget* context, providers::ProviderContainer* session, WallEntity target,
                    std::function<void(bool)> busy) -> QCoro::Task<> {
        // The lambda captures nothing and takes its state as parameters: those are kept in the
        // coroutine's frame, while captures would be gone with the temporary lambda after the
        // first suspension.
        co_await pickAndUploadWallPhotos(context, *session, std::move(target), std::move(busy));
    }(view, container, wall, std::move(onBusy)));
}

AddWallPhotoIconButton::AddWallPhotoIconButton(const WallEntity& wall, QWidget* parent)
    : PhotoIconButton(Glyph::addAPhoto, catalogueOrFallback(parent)->addPhoto(), {}, parent), wall_(wall)
{
    setObjectName(QStringLiteral("wallAddPhoto"));
    setAction([this] {
        startWallPhotoUpload(this, wall_, [self = QPointer<AddWallPhotoIconButton>(this)](bool busy) {
            if (self) self->setBusy(busy);
        });
    });
}

void AddWallPhotoIconButton::changeEvent(QEvent* event)
{
    PhotoIconButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) setLabel(catalogueOrFallback(this)->addPhoto());
}

void AddWallPhotoIconButton::showEvent(QShowEvent* event)
{
    PhotoIconButton::showEvent(event);
    // The constructor could look the catalogue up only through the parent, which may be null; now
    // it is looked up from the button itself.
    setLabel(catalogueOrFallback(this)->addPhoto());
}

AddIndoorPhotoSoftButton::AddIndoorPhotoSoftButton(const WallEntity& wall, QWidget* parent)
    : VrexSoftButton(catalogueOrFallback(parent)->wallPhotosAdd(), nullptr, glyphIcon(Glyph::addAPhoto), {}, parent), wall_(wall)
{
    setObjectName(QStringLiteral("wallAddPhotos"));
    // The base class got no action, so this call installs the first one.
    setUploading(false);
}

void AddIndoorPhotoSoftButton::setUploading(bool uploading)
{
    uploading_ = uploading;
    applyLabel();
    if (uploading_) {
        // Disabled (dimmed, no taps) until the photos are up.
        setAction(nullptr);
        return;
    }
    // Also reached when the upload reports its end, which makes the button tappable again. The
    // wall is read at the tap, so a later setWall counts for the next upload.
    setAction([this] {
        startWallPhotoUpload(this, wall_, [self = QPointer<AddIndoorPhotoSoftButton>(this)](bool busy) {
            if (self) self->setUploading(busy);
        });
    });
}

void AddIndoorPhotoSoftButton::applyLabel()
{
    const auto l = catalogueOrFallback(this);
    setLabel(uploading_ ? l->pollSending() : l->wallPhotosAdd());
}

void AddIndoorPhotoSoftButton::showEvent(QShowEvent* event)
{
    VrexSoftButton::showEvent(event);
    applyLabel();
}

void AddIndoorPhotoSoftButton::changeEvent(QEvent* event)
{
    VrexSoftButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) applyLabel();
}

}  // namespace vrex
