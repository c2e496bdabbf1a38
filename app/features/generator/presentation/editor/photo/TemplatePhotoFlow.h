#pragma once

// The template editor's photo flows: choosing a file or a route photo, preparing, uploading and
// adopting it, and cropping the current photo. Each step after a wait first checks that the page is
// still there: its editor state, which the page owns (the widget that started a flow may go while
// the page stays, a step change replacing the card or panel); an upload that finishes after the
// page closed changes no template.
#include "core/holds/crop/PhotoCropScreen.h"
#include "core/routes/CropRect.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}


namespace templatePhotoFlowLimits {
// The crop's result: the same size and quality as a prepared photo.
inline constexpr int cropLongSide = 2048;
inline constexpr int cropQuality = 82;
}  // namespace templatePhotoFlowLimits

// The choice the photo sheet closes with.
inline const QString kTemplatePhotoFromFile = QStringLiteral("file");
inline const QString kTemplatePhotoFromRoute = QStringLiteral("route");

class TemplatePhotoFlow {
public:
    using ByteSource = std::function<QCoro::Task<QByteArray>()>;
    using CropOpener = std::function<QCoro::Task<std::optional<CropRect>>(QWidget*, PhotoCropInput)>;
    using Downloader = std::function<QCoro::Task<QByteArray>(QString)>;

    // The places a test answers in the user's or the network's stead; openPhotoCrop and
    // downloadBytes unless told.
    struct Hooks {
        CropOpener openCrop;
        Downloader download;
    };

    TemplatePhotoFlow(TemplateEditorState& state, QWidget* context, Hooks hooks = {});

    // The sheet: a file or a route photo, then that flow.
    QCoro::Task<> photoSheet() const;
    // The desktop's file dialog for one image, answered untouched (its EXIF kept).
    QCoro::Task<> pickPhoto() const;
    // A file given otherwise (dropped on the how-to card): as a picked one.
    QCoro::Task<> useFile(QString path) const;
    // The wall's route photos sheet, then the chosen photo downloaded.
    QCoro::Task<> pickFromRoute() const;
    // Prepares, uploads and adopts the bytes the source gives.
    QCoro::Task<> useOriginal(ByteSource source) const;
    // Crops the current photo (refused while holds are marked).
    QCoro::Task<> cropPhoto() const;

private:
    bool shown() const { return !state_.isNull(); }

    QPointer<TemplateEditorState> state_;
    // For dialogs, sheets and error texts while it is there.
    QPointer<QWidget> context_;
    // The catalogue of the flow's start, for texts after the context went.
    std::shared_ptr<const l10n::AppLocalizations> texts_;
    Hooks hooks_;
};

}  // namespace vrex
