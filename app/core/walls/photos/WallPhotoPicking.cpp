#include "core/walls/photos/WallPhotoPicking.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/AppStrings.h"
#include "core/localization/Localization.h"
#include "core/walls/WallProviders.h"
#include "core/walls/photos/WallPhotoSourceSheet.h"
#include "core/walls/photos/WallPhotosEditor.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QPointer>
#include <QSet>

#include <exception>

namespace vrex {

namespace wallPhotoPickingMetrics {
// Picked images are asked for already fitted into this box, at this JPEG quality.
inline constexpr int pickedSide = 1800;
inline constexpr int pickedQuality = 78;
}  // namespace wallPhotoPickingMetrics

namespace {

// The walls whose photos are being uploaded now, for the whole process (not one session): a second
// upload for the same wall is refused while the first runs.
QSet<QString>& activeWallPhotoUploads()
{
    static QSet<QString> active;
    return active;
}

// Whether the view that asked is still there and on screen.
bool wallPhotoContextShown(const QPointer<QWidget>& view)
{
    return view && view->isVisible();
}

// The catalogue of the view, or of the app's language when the view is gone.
std::shared_ptr<const l10n::AppLocalizations> wallPhotoStrings(const QPointer<QWidget>& view)
{
    return view ? l10nOf(view.data()) : AppStrings::current();
}

void showWallPhotoNote(router::Note note)
{
    runUnawaited([](QCoro::Task<router::NoteClosedReason> shown) -> QCoro::Task<> { co_await shown; }(
        router::showNote(std::move(note))));
}

// The sentence for a failure: the error's own when the view is still shown, else the generic one.
void showWallPhotoError(const QPointer<QWidget>& view, std::exception_ptr error)
{
    showImagePickFailure(wallPhotoContextShown(view) ? view.data() : nullptr, error);
}

}  // namespace

void showImagePickFailure(QWidget* shownView, std::exception_ptr error)
{
    const QString text = shownView ? userErrorText(shownView, error) : AppStrings::current()->errorGeneric();
    VrexNoteOptions options;
    options.error = true;
    showWallPhotoNote(vrexNote(text, options));
}

QCoro::Task<bool> chooseWallPhotoGallery()
{
    router::ModalBuilder builder = []() -> QWidget* { return new WallPhotoSourceSheet; };
    router::SheetOptions sheet;
    sheet.maxWidth = wallPhotoSheetMetrics::maxWidth;
    sheet.showDragHandle = true;
    auto shown = router::showBottomSheet<QString>(std::move(builder), sheet);
    const std::optional<QString> source = co_await shown;
    co_return source && *source == kWallPhotoSourceGallery;
}

QCoro::Task<QStringList> pickWallPhotoFiles(QWidget* context, int maxCount)
{
    namespace m = wallPhotoPickingMetrics;
    if (maxCount <= 0) co_return QStringList();
    const QPointer<QWidget> view(context);

    auto choosing = chooseWallPhotoGallery();
    const bool gallery = co_await choosing;
    if (!gallery) co_return QStringList();

    ImagePickOptions options;
    options.maxSize = QSize(m::pickedSide, m::pickedSide);
    options.jpegQuality = m::pickedQuality;
    options.limit = maxCount;
    QStringList files;
    std::exception_ptr failure;
    try {
        if (maxCount == 1) {
            auto picking = ImagePicker::instance().pickImage(view.data(), options);
            const std::optional<QString> file = co_await picking;
            if (file) files.append(*file);
        } else {
            auto picking = ImagePicker::instance().pickImages(view.data(), options);
            files = co_await picking;
            // A picker that answers more than asked for: the first ones count.
            if (files.size() > maxCount) files = files.mid(0, maxCount);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showWallPhotoError(view, failure);
        co_return QStringList();
    }
    co_return files;
}

QCoro::Task<bool> pickAndUploadWallPhotos(QWidget* context, providers::ProviderContainer& container, WallEntity wall,
                                          std::function<void(bool busy)> onBusy)
{
    QSet<QString>& active = activeWallPhotoUploads();
    const QString wallId = wall.id;
    if (wallId.isEmpty() || active.contains(wallId)) co_return false;
    const QPointer<QWidget> view(context);
    // A session container may end while the upload runs (sign-out); its weak handle tells.
    const std::weak_ptr<providers::ProviderContainer> weakContainer = container.weakHandle();
    const bool containerShared = !weakContainer.expired();
    providers::ProviderContainer* session = &container;
    const auto sessionAlive = [&]() {
        if (containerShared && weakContainer.expired()) return false;
        return !session->isDisposed();
    };

    const int room = kWallPhotosLimit - static_cast<int>(wall.coverPhotoCandidates().size());
    if (room <= 0) {
        VrexNoteOptions hint;
        hint.icon = glyphIcon(Glyph::info);
        showWallPhotoNote(vrexNote(wallPhotoStrings(view)->wallPhotosHint(kWallPhotosLimit), hint));
        co_return false;
    }

    auto picking = pickWallPhotoFiles(context, room);
    const QStringList files = co_await picking;
    if (files.isEmpty() || !wallPhotoContextShown(view) || !sessionAlive()) co_return false;
    // Another call for this wall may have started its upload while this one was still picking.
    if (active.contains(wallId)) co_return false;

    active.insert(wallId);
    if (onBusy) onBusy(true);
    std::exception_ptr failure;
    try {
        const std::shared_ptr<WallRepository> repository = session->read(wallRepositoryProvider);
        auto adding = repository->addPhotos(wallId, files);
        co_await adding;
    } catch (...) {
        failure = std::current_exception();
    }

    if (!failure && sessionAlive()) {
        session->invalidate(wallByIdProvider(wallId));
        session->invalidate(allWallsProvider);
        session->invalidate(wallResolvedPlacePhotosProvider);
    }
    active.remove(wallId);
    if (onBusy) onBusy(false);
    if (failure) {
        showWallPhotoError(view, failure);
        co_return false;
    }
    showWallPhotoNote(vrexNote(wallPhotoStrings(view)->wallPhotosAdded()));
    co_return true;
}

}  // namespace vrex
