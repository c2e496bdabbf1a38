/*
 * Runs the photo work of the template editor as coroutines: choosing a source, reading, preparing
 * and uploading a picture, and cropping the current one. Files and route photos both become a
 * ByteSource and meet in useOriginal, while cropPhoto has its own path. Each result goes to the
 * shared TemplateEditorState, which is told when work begins and then when it failed or which
 * photo to adopt. As the page can close during a wait, the flows work on a copy of themselves and
 * ask shown() before they touch the state again.
 */
#include "features/generator/presentation/editor/photo/TemplatePhotoFlow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/crop/PhotoCrop.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/network/Download.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/SheetEntryRow.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/data/TemplatePhoto.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/photo/TemplateRoutePhotoPicker.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QDebug>
#include <QFile>
#include <QVBoxLayout>

#include <stdexcept>

namespace vrex {

namespace {

// The photo sheet's two rows; it closes with the choice.
class TemplatePhotoSheet : public QWidget {
public:
    TemplatePhotoSheet()
    {
        setObjectName(QStringLiteral("templatePhotoSheet"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 4, 12, 16);
        column->setSpacing(0);
        // The parameter turns the choice into a QString, the type photoSheet expects back from
        // showBottomSheet. Without a navigator the tap does nothing.
        const auto closeWith = [this](const QString& choice) {
            return [this, choice] {
                if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(std::any(choice));
            };
        };
        auto* file = new SheetEntryRow(Glyph::photoLibrary, closeWith(kTemplatePhotoFromFile), this);
        file->setObjectName(QStringLiteral("templateSheetFile"));
        auto* route = new SheetEntryRow(Glyph::terrain, closeWith(kTemplatePhotoFromRoute), this);
        route->setObjectName(QStringLiteral("templateSheetRoute"));
        column->addWidget(file);
        column->addWidget(route);
        watchL10n(this, [file, route](const l10n::AppLocalizations& l) {
            file->setLabel(l.chooseFromGallery());
            route->setLabel(l.tedPickFromRoute());
        });
        setFocusPolicy(Qt::StrongFocus);
        // Focus given to the sheet goes to the first row, so the keyboard can be used at once.
        setFocusProxy(file);
    }
};

// A coroutine only to fit the same ByteSource shape as a download; it never suspends. A failed
// open is therefore thrown at the co_await in useOriginal and handled there.
QCoro::Task<QByteArray> readTemplatePhotoFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot open " + path.toStdString());
    co_return file.readAll();
}

// Rethrows to get at the message. The text is for the debug log; users see a translated one.
QString templatePhotoErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

TemplatePhotoFlow::TemplatePhotoFlow(TemplateEditorState& state, QWidget* context, Hooks hooks)
    : state_(&state), context_(context), texts_(catalogueOrFallback(context)), hooks_(std::move(hooks))
{
    // Hooks the caller left empty get the real crop page and download, so the flows can call both
    // without checking.
    if (!hooks_.openCrop) hooks_.openCrop = [](QWidget* on, PhotoCropInput input) { return openPhotoCrop(on, std::move(input)); };
    if (!hooks_.download) hooks_.download = [](QString url) { return downloadBytes(std::move(url)); };
}

QCoro::Task<> TemplatePhotoFlow::photoSheet() const
{
    // A member coroutine keeps only the this pointer, which may dangle after a suspension. The
    // copy lives in the coroutine frame and stays valid until the end.
    const TemplatePhotoFlow flow = *this;
    router::ModalBuilder builder = []() -> QWidget* { return new TemplatePhotoSheet; };
    router::SheetOptions options;
    options.showDragHandle = true;
    auto shown = router::showBottomSheet<QString>(std::move(builder), options);
    const std::optional<QString> choice = co_await shown;
    // A sheet closed without a choice gives no value and ends the flow quietly.
    if (!choice || !flow.shown()) co_return;
    // Named tasks: g++ 12 mishandles temporaries inside co_await.
    if (*choice == kTemplatePhotoFromFile) {
        auto picking = flow.pickPhoto();
        co_await picking;
    }
    if (*choice == kTemplatePhotoFromRoute) {
        auto picking = flow.pickFromRoute();
        co_await picking;
    }
}

QCoro::Task<> TemplatePhotoFlow::pickPhoto() const
{
    const TemplatePhotoFlow flow = *this;
    if (!flow.shown()) co_return;
    ImagePickOptions options;
    // The lens data lives in the file's EXIF block: the picture is prepared here, not by the picker.
    options.untouched = true;
    std::optional<QString> path;
    try {
        auto picking = ImagePicker::instance().pickImage(flow.context_.data(), options);
        path = co_await picking;
    } catch (...) {
        // Picking failed before any work began, so the reason is reported through the state. A
        // cancelled pick is no error: it gives no path and ends below without a message.
        if (!flow.shown()) co_return;
        const QString reason = userErrorText(ErrorTextsOf<l10n::AppLocalizations>(*flow.texts_), std::current_exception());
        flow.state_->failPhotoWork(flow.texts_->tedPhotoOpenFailed(reason));
        co_return;
    }
    if (!path || !flow.shown()) co_return;
    auto using_ = flow.useFile(*path);
    co_await using_;
}

// Needs no copy of the flow, since useOriginal is called before the first suspension and makes its
// own.
QCoro::Task<> TemplatePhotoFlow::useFile(QString path) const
{
    ByteSource source = [path] { return readTemplatePhotoFile(path); };
    auto adopting = useOriginal(std::move(source));
    co_await adopting;
}

QCoro::Task<> TemplatePhotoFlow::pickFromRoute() const
{
    const TemplatePhotoFlow flow = *this;
    if (!flow.shown()) co_return;
    auto choosing = TemplateRoutePhotoPicker::open(flow.state_->wallId());
    const std::optional<QString> url = co_await choosing;
    if (!url || !flow.shown()) co_return;
    const Downloader download = flow.hooks_.download;
    const QString chosen = *url;
    // The source holds its own copies of the downloader and the address, so it does not depend on
    // the lifetime of this flow.
    ByteSource source = [download, chosen] { return download(chosen); };
    auto adopting = flow.useOriginal(std::move(source));
    co_await adopting;
}

QCoro::Task<> TemplatePhotoFlow::useOriginal(ByteSource source) const
{
    const TemplatePhotoFlow flow = *this;
    // Refuses to start while other photo work runs. No suspension lies between this check and
    // beginPhotoWork, so two calls cannot both slip through.
    if (!flow.shown() || flow.state_->photoBusy()) co_return;
    // Taken before the first wait: the shared pointer and the id let an upload finish even if the
    // page closes meanwhile.
    const std::shared_ptr<WallTemplateRepository> repository = flow.state_->photoRepository();
    const QString wallId = flow.state_->wallId();
    flow.state_->beginPhotoWork();
    std::optional<TemplatePhoto> photo;
    QString url;
    try {
        // Thrown inside the try, so a missing repository ends in the same failure message as a
        // failed read or upload.
        if (!repository) throw std::logic_error("no template repository");
        auto reading = source();
        QByteArray bytes = co_await reading;
        // Nothing is prepared or uploaded for a page that has gone.
        if (!flow.shown()) co_return;
        auto preparing = prepareTemplatePhoto(std::move(bytes));
        TemplatePhoto prepared = co_await preparing;
        // The upload goes on even when the page has gone meanwhile; its photo then stays unused.
        auto uploading = repository->uploadPhoto(wallId, prepared.bytes);
        url = co_await uploading;
        // Moved only after the upload, which still needs the prepared bytes. Every failure returns
        // from the catch, so photo has a value when it is adopted below.
        photo = std::move(prepared);
    } catch (...) {
        qDebug().noquote() << "Template photo failed:" << templatePhotoErrorText(std::current_exception());
        if (!flow.shown()) co_return;
        flow.state_->failPhotoWork(flow.texts_->tedPhotoUploadFailed());
        co_return;
    }
    if (!flow.shown()) co_return;
    auto adopting = flow.state_->adoptPhoto(url, std::move(*photo));
    co_await adopting;
}

// Gets the current photo's bytes, lets the user choose a rectangle, then cuts, measures and
// uploads the result. beginPhotoWork comes only after the choice, so the state is not marked as
// working while the crop page is open.
QCoro::Task<> TemplatePhotoFlow::cropPhoto() const
{
    const TemplatePhotoFlow flow = *this;
    if (!flow.shown()) co_return;
    const std::optional<WallTemplate>& current = flow.state_->wallTemplate();
    if (!current || current->photoUrl().isEmpty() || flow.state_->photoBusy()) co_return;
    if (flow.state_->cropRefused()) {
        router::showNote(vrexNote(flow.texts_->cropTemplateHolds()));
        co_return;
    }
    // Copied because current refers into the state, whose template may change during the waits.
    const QString photoUrl = current->photoUrl();
    // Shared by the download and the cutting steps. The state gets no message of its own, as the
    // note tells the user.
    const auto failCrop = [](const TemplatePhotoFlow& on, const std::exception_ptr& error) {
        qDebug().noquote() << "Template crop failed:" << templatePhotoErrorText(error);
        if (!on.shown()) return;
        on.state_->failPhotoWork(std::nullopt);
        router::showNote(vrexNote(on.texts_->cropFailed(), {.error = true}));
    };

    // The bytes kept by the state spare a download; an unknown address gives an empty array and
    // leads to one.
    QByteArray bytes = flow.state_->photoBytes().value(photoUrl);
    if (bytes.isEmpty()) {
        try {
            auto downloading = flow.hooks_.download(photoUrl);
            bytes = co_await downloading;
        } catch (...) {
            failCrop(flow, std::current_exception());
            co_return;
        }
        if (!flow.shown()) co_return;
    }
    PhotoCropInput input;
    // A copy, since the original bytes are needed again for cutting after the crop page closes.
    input.bytes = bytes;
    auto cropping = flow.hooks_.openCrop(flow.context_.data(), std::move(input));
    const std::optional<CropRect> crop = co_await cropping;
    // Cancelling and keeping the whole photo both end here, so an unchanged picture is not encoded
    // and uploaded again.
    if (!crop || TemplateEditorState::keepsWholePhoto(*crop) || !flow.shown()) co_return;

    const std::shared_ptr<WallTemplateRepository> repository = flow.state_->photoRepository();
    const QString wallId = flow.state_->wallId();
    flow.state_->beginPhotoWork();
    QByteArray cropped;
    QSizeF size;
    QString url;
    try {
        if (!repository) throw std::logic_error("no template repository");
        namespace m = templatePhotoFlowLimits;
        auto cutting = cropPhotoJpeg(bytes, *crop, {.maxSide = m::cropLongSide, .quality = m::cropQuality});
        cropped = co_await cutting;
        // Measured on the finished JPEG, because the limit on the longer side can make it smaller
        // than the chosen rectangle.
        auto measuring = photoSize(cropped);
        size = co_await measuring;
        auto uploading = repository->uploadPhoto(wallId, cropped);
        url = co_await uploading;
    } catch (...) {
        failCrop(flow, std::current_exception());
        co_return;
    }
    if (!flow.shown()) co_return;
    auto adopting = flow.state_->adoptCroppedPhoto(url, std::move(cropped), size, *crop);
    co_await adopting;
}

}  // namespace vrex
