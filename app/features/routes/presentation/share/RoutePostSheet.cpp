/*
 * Shows the share picture of a climbed route in a bottom sheet and saves it as a PNG. The
 * constructor builds the widgets and registers the language and grade watchers; the first show
 * event starts loading the photo and the logo. Whatever the picture is made of is gathered by
 * rebuildData() into a new immutable snapshot, which the preview shares and save() copies for the
 * renderer. Format, loading, saving and message are plain members instead: code that changes them
 * calls sync() afterwards, which carries them to the widgets. Both coroutines check that the sheet
 * still exists after waiting, before they touch a member.
 */
#include "features/routes/presentation/share/RoutePostSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteAuthors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/FilledTrackStyle.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/routes/data/share/RoutePostSources.h"
#include "features/routes/domain/share/RoutePostFileName.h"
#include "features/routes/domain/share/RoutePostLayout.h"
#include "features/routes/presentation/share/RoutePostPainter.h"
#include "features/routes/presentation/share/RoutePostSave.h"
#include "platform/router/Modals.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace vrex {

namespace routePostSheetParts {

BottomSheetStyle routePostSheetStyle()
{
    return BottomSheetStyle{};
}

// The formats side by side on a faint track, the chosen one filled with the primary colour.
SegmentedControlStyle routePostRatioStyle()
{
    namespace m = routePostSheetMetrics;
    return filledTrackStyle({.height = m::selectorHeight,
                             .inset = m::selectorInset,
                             .radius = m::selectorRadius,
                             .textSize = m::selectorTextSize,
                             .weight = m::selectorTextWeight,
                             .trackOpacity = m::selectorTrackOpacity});
}

// The items follow the order of kRoutePostRatios, so a segment's index is also the index of its
// format. The selector's choice handler and routePostRatioIndex() both depend on that; sorting or
// filtering here would make a tap choose another format.
std::vector<SegmentedItem> routePostRatioItems()
{
    std::vector<SegmentedItem> items;
    for (const RoutePostRatio ratio : kRoutePostRatios) {
        const RoutePostFormat format = routePostFormat(ratio);
        items.push_back({.label = QString::fromLatin1(format.label),
                         .objectName = QStringLiteral("routePostRatio") + QString::fromLatin1(format.suffix)});
    }
    return items;
}

// The way back from a format to its segment, by a search through the same array. A format that is
// not in the array selects the first segment.
int routePostRatioIndex(RoutePostRatio ratio)
{
    for (int i = 0; i < static_cast<int>(kRoutePostRatios.size()); ++i) {
        if (kRoutePostRatios[static_cast<size_t>(i)] == ratio) return i;
    }
    return 0;
}

// The logo and the photo, loaded side by side.
struct RoutePostPictures {
    QImage photo;
    QImage logo;
};

// Both tasks are created before either is awaited, and a QCoro task starts running when it is
// called, so the two loads overlap. Awaiting each call directly would load the photo only after
// the logo was finished.
QCoro::Task<RoutePostPictures> loadRoutePostPictures(QString photoUrl)
{
    QCoro::Task<QImage> logo = loadRoutePostLogo();
    QCoro::Task<QImage> photo = loadRoutePostPhoto(std::move(photoUrl));
    RoutePostPictures pictures;
    pictures.logo = co_await std::move(logo);
    pictures.photo = co_await std::move(photo);
    co_return pictures;
}

}  // namespace routePostSheetParts

// All widgets are made before the watchers and sync() at the end, since these use the widget
// pointers without checking them. Texts and the download action are left empty here: the language
// watcher fills in the texts, sync() the action.
RoutePostSheet::RoutePostSheet(int attempts, QString wallName, ClimbingRoute route, QWidget* parent)
    : BottomSheetFrame(routePostSheetParts::routePostSheetStyle(), parent),
      attempts_(attempts),
      wallName_(std::move(wallName)),
      route_(std::move(route))
{
    namespace m = routePostSheetMetrics;
    setObjectName(QStringLiteral("RoutePostSheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(m::sidePadding, 0, m::sidePadding, m::bottomPadding);
    column->setSpacing(0);

    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleLarge.withColor(t.colors.textPrimary); },
                            content);
    title_->setObjectName(QStringLiteral("routePostTitle"));
    column->addWidget(title_);
    column->addSpacing(m::titleGap);

    // The loader and the picture share the preview's box; sync() shows one of them.
    previewBox_ = new QWidget(content);
    previewBox_->setObjectName(QStringLiteral("routePostPreview"));
    auto* stack = new QGridLayout(previewBox_);
    stack->setContentsMargins(0, 0, 0, 0);
    // The painter starts without data; rebuildData() hands it the first snapshot.
    preview_ = new RoutePostPainter(nullptr, ratio_, previewBox_);
    preview_->setObjectName(QStringLiteral("routePostPicture"));
    preview_->setCornerRadius(m::previewRadius);
    stack->addWidget(preview_, 0, 0);
    loader_ = new ClimberLoader(m::loaderSize, std::nullopt, previewBox_);
    stack->addWidget(loader_, 0, 0, Qt::AlignCenter);
    column->addWidget(previewBox_, 0, Qt::AlignHCenter);
    column->addSpacing(m::previewGap);

    selector_ = new SegmentedControl(routePostSheetParts::routePostRatioItems(), routePostSheetParts::routePostRatioStyle(),
                                     content);
    selector_->setObjectName(QStringLiteral("routePostRatio"));
    selector_->setFixedHeight(m::selectorHeight);
    selector_->setSelected(routePostSheetParts::routePostRatioIndex(ratio_));
    // The index comes back as a format through the shared array; at() throws on an index outside
    // it instead of reading past the end.
    selector_->setOnChoose([this](int index) { setRatio(kRoutePostRatios.at(static_cast<size_t>(index))); });
    column->addWidget(selector_);
    column->addSpacing(m::buttonGap);

    GradientButtonOptions buttonOptions;
    buttonOptions.icon = glyphIcon(Glyph::download);
    buttonOptions.height = m::buttonHeight;
    download_ = new GradientButton(QString(), nullptr, buttonOptions, content);
    download_->setObjectName(QStringLiteral("routePostDownload"));
    column->addWidget(download_);

    messageRow_ = new QWidget(content);
    messageRow_->setObjectName(QStringLiteral("routePostMessage"));
    auto* row = new QHBoxLayout(messageRow_);
    row->setContentsMargins(0, m::messageGap, 0, 0);
    row->setSpacing(m::messageIconGap);
    messageIcon_ = new IconView(glyphIcon(Glyph::checkCircle), m::messageIconSize, [](const AppTheme&) { return brand::successGreen; },
                                messageRow_);
    row->addWidget(messageIcon_, 0, Qt::AlignTop);
    messageText_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textPrimary); },
                                  messageRow_);
    messageText_->setObjectName(QStringLiteral("routePostMessageText"));
    row->addWidget(messageText_, 1);
    column->addWidget(messageRow_);
    setBody(content);
    // The keyboard starts on the chosen format; Tab goes on to the download button.
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the sheet is passed on to this segment, so the arrow and Tab keys work from
    // the selector without a click first.
    setFocusProxy(selector_->segment(routePostSheetParts::routePostRatioIndex(ratio_)));

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.routePostTitle());
        previewBox_->setAccessibleName(l.routePostTitle());
        download_->setLabel(l.routePostDownload());
        download_->setBusyLabel(l.genSavingLabel());
        // The authors' and-word is the catalogue's.
        rebuildData();
    });
    // An unchanged scale needs no new snapshot, but only once there is one: without the test of
    // data_, a first report equal to the initial GradeScale::font could leave the preview without
    // data.
    gradeScaleScope.watch(this, [this](const GradeScale& scale) {
        if (scale == scale_ && data_) return;
        scale_ = scale;
        rebuildData();
    });
    // Puts the widgets into the starting state: loader visible, picture and message row hidden, no
    // download action.
    sync();
}

RoutePostSheet::~RoutePostSheet() = default;

void RoutePostSheet::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    // The preview is measured against the top-level window, not the sheet, so that window's resize
    // events are needed. The window can differ from one show to the next when the sheet has been
    // given another parent; the filter then moves along, so that the former window no longer
    // resizes the preview.
    if (window() != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    // The constructor's sync() measured whatever window() was at that time, which is the sheet
    // itself while it has no parent. Now the real window is known.
    syncPreviewSize();
    // Loaded once, when first shown.
    if (started_) return;
    // Set before the load starts, because a show event comes again after each hiding, possibly
    // while the first load is still running.
    started_ = true;
    runUnawaited(load());
}

bool RoutePostSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Only the window's resize matters here. The event is not consumed: it goes on to the base
    // class, whose own filtering stays in effect.
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) syncPreviewSize();
    return BottomSheetFrame::eventFilter(watched, event);
}

// Fetches the pictures and then leaves the loading state. The images must be stored before
// rebuildData(), which copies them into the snapshot, and loading_ cleared before sync(), which
// reads it to swap the loader for the picture and to give the button its action.
QCoro::Task<> RoutePostSheet::load()
{
    // Only the route's first image is used. A route without images takes the same path with an
    // empty address, so the logo is loaded and the loading state ends in the same way.
    const QString url = route_.imageUrls.isEmpty() ? QString() : route_.imageUrls.first();
    QCoro::Task<routePostSheetParts::RoutePostPictures> loading = routePostSheetParts::loadRoutePostPictures(url);
    const routePostSheetParts::RoutePostPictures pictures = co_await whileAlive(this, std::move(loading));
    // The sheet may have been closed during the wait; from here on members are written, so a sheet
    // that is gone must end the coroutine first.
    if (!isMounted(this)) co_return;
    photo_ = pictures.photo;
    logo_ = pictures.logo;
    loading_ = false;
    rebuildData();
    sync();
}

// The message spoke of the picture in the former format, so it goes. The snapshot holds nothing
// that depends on the format, which is why sync() is enough and rebuildData() is not called.
void RoutePostSheet::setRatio(RoutePostRatio ratio)
{
    message_.reset();
    messageIsError_ = false;
    ratio_ = ratio;
    sync();
}

// Serves both the picture and the file name, so the two show the grade in the same scale.
QString RoutePostSheet::gradeText() const
{
    return GradeFormat::label(route_.grade, scale_);
}

// Makes a complete new snapshot from the members instead of changing the current one, which the
// painter shares and which is const. It has to be called after a change of the language, the scale
// or the images. Before the load has ended, photo and logo are null images in it.
void RoutePostSheet::rebuildData()
{
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    QStringList names;
    for (const AuthorRef& author : authorsOf(route_)) names << authorFirstName(author.name);
    RoutePostData data;
    data.grade = gradeText();
    data.name = route_.name;
    data.authors = composeAuthors(names, l->authorsAnd(), [](int) { return QString(); }, static_cast<int>(names.size()));
    data.wall = wallName_;
    data.attempts = attempts_;
    data.holds = route_.points;
    data.photo = photo_;
    data.logo = logo_;
    data_ = std::make_shared<const RoutePostData>(std::move(data));
    preview_->setData(data_);
}

QCoro::Task<> RoutePostSheet::save()
{
    // Calls while loading, during another save or without a snapshot end here without a message.
    // saving_ is set before the first wait, so a second call made meanwhile already finds it true
    // and cannot start a second file.
    if (loading_ || saving_ || !data_) co_return;
    saving_ = true;
    message_.reset();
    messageIsError_ = false;
    sync();
    // The name, the snapshot and the format are all fixed before the wait. If the user picks
    // another format while saving, the file keeps the picture and the name of the format chosen at
    // the tap.
    const QString fileName = routePostFileName(gradeText(), route_.name, wallName_, ratio_);
    // The save goes on when the sheet closes meanwhile; only its answer is dropped then.
    QCoro::Task<std::optional<QString>> saving = saveRoutePost(*data_, ratio_, fileName);
    // An empty answer stands for a failure in rendering or writing. saveRoutePost() catches those
    // itself, so both outcomes reach the lines below and the button leaves its busy state either
    // way.
    const std::optional<QString> saved = co_await whileAlive(this, std::move(saving));
    if (!isMounted(this)) co_return;
    message_ = saved ? *saved : l10nOf(this)->routePostSaveFailed();
    messageIsError_ = !saved;
    saving_ = false;
    sync();
}

// Fits the preview's box to the window and the current format. The computed size is fractional and
// is rounded to whole pixels, so 439.6 becomes 440.
void RoutePostSheet::syncPreviewSize()
{
    const QWidget* area = window();
    const QSizeF size = routePostPreviewSize(QSizeF(area->size()), ratio_);
    const QSize box(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
    // Ends the chain of resize and layout when nothing changed. The minimum is compared as well,
    // because a layout can give the box the right size by chance without its being fixed there.
    if (previewBox_->size() == box && previewBox_->minimumSize() == box) return;
    previewBox_->setFixedSize(box);
    // The content sits in the sheet's scroll area, which does not pass on its content's changes:
    // the sheet asks to be placed again itself.
    updateGeometry();
}

// Brings every widget in line with the members. It changes none of those states itself, so it can
// be called again at any time, and needs to be called after each change of them.
void RoutePostSheet::sync()
{
    loader_->setVisible(loading_);
    preview_->setVisible(!loading_);
    preview_->setRatio(ratio_);
    selector_->setSelected(routePostSheetParts::routePostRatioIndex(ratio_));
    // Without an action the button does nothing while the pictures load. Afterwards the action
    // starts save() unawaited, since a button's callback cannot wait for a coroutine.
    if (loading_) download_->setAction(nullptr);
    else download_->setAction([this] { runUnawaited(save()); });
    download_->setBusy(saving_);
    messageRow_->setVisible(message_.has_value());
    messageText_->setText(message_.value_or(QString()));
    messageIcon_->setIcon(glyphIcon(messageIsError_ ? Glyph::errorOutline : Glyph::checkCircle));
    // The flag is copied into the callback, so the colour fits the icon set just above even if it
    // is asked for later, until the next sync() replaces both.
    messageIcon_->setColourOf([error = messageIsError_](const AppTheme&) { return error ? brand::errorRed : brand::successGreen; });
    syncPreviewSize();
    // syncPreviewSize() asks for a new layout only when the box changes, but the message row
    // appearing or going changes the sheet's height too.
    updateGeometry();
}

QCoro::Task<> showRoutePostSheet(QWidget* context, int attempts, QString wallName, ClimbingRoute route)
{
    // Default options carry no analytics object, so the event goes to the process-wide instance.
    co_await showRoutePostSheet(context, attempts, std::move(wallName), std::move(route), RoutePostSheetOptions());
}

QCoro::Task<> showRoutePostSheet(QWidget* context, int attempts, QString wallName, ClimbingRoute route,
                                 RoutePostSheetOptions options)
{
    Q_UNUSED(context);
    Analytics& analytics = options.analytics ? *options.analytics : Analytics::instance();
    // Recorded before the sheet is built, so it counts openings, including those closed without a
    // download.
    analytics.track(QStringLiteral("share_image"));
    // The builder holds its own copies of the values, so it depends on no variable of this
    // function whenever the router calls it.
    router::ModalBuilder builder = [attempts, wallName, route]() -> QWidget* {
        return new RoutePostSheet(attempts, wallName, route);
    };
    // The same style as in the sheet's constructor, so the router's options and the frame agree.
    const router::SheetOptions sheet = BottomSheetFrame::sheetOptions(routePostSheetParts::routePostSheetStyle());
    auto shown = router::showBottomSheet<bool>(std::move(builder), sheet);
    // Waits only for the closing; the sheet's bool result is not used.
    co_await shown;
}

}  // namespace vrex
