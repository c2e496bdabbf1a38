/*
 * Offers the photos of a wall's routes as a grid of square tiles in a bottom sheet and answers
 * with the URL of the tapped one. open() shows the sheet and waits; inside it, the provider's
 * routes reach setRoutes(), which reduces them to distinct URLs and builds one tile for each.
 * layTiles() places and sizes the tiles for the current width, after new routes and on a resize. A
 * tap goes through choose(), which pops the sheet with the URL and so ends the wait in open(). The
 * URL list and the tile list must stay in step, as tiles know their photo by index only.
 */
#include "features/generator/presentation/editor/photo/TemplateRoutePhotoPicker.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QGridLayout>
#include <QPainterPath>
#include <QRegion>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

// The order of routes and of their photos is kept, and the first URL of a file wins: of
// "wall.jpg?t=1" and a later "wall.jpg?t=2" only the first is returned, with its token intact.
QStringList templateRoutePhotoUrls(const std::vector<ClimbingRoute>& routes)
{
    QStringList urls;
    QSet<QString> files;
    for (const ClimbingRoute& route : routes) {
        for (const QString& url : route.imageUrls) {
            if (url.isEmpty()) continue;
            // The same stored file under another download token differs only after the "?".
            const QString file = url.section(QLatin1Char('?'), 0, 0);
            if (files.contains(file)) continue;
            files.insert(file);
            urls.append(url);
        }
    }
    return urls;
}

int templateRoutePhotoColumns(int width)
{
    namespace m = templateRoutePhotoMetrics;
    // A sheet narrower than its two margins counts as having no inner width instead of a negative
    // one.
    const int inner = std::max(0, width - 2 * m::margin);
    // n tiles and n - 1 gaps fit when n * maxTile + (n - 1) * gap >= inner.
    return std::max(1, (inner + m::gap + m::maxTile + m::gap - 1) / (m::maxTile + m::gap));
}

namespace {

// The frame's constructor and open() both take the style from here, so the sheet and its frame
// agree on the height share.
BottomSheetStyle templateRoutePhotoSheetStyle()
{
    BottomSheetStyle style;
    style.maxHeightShare = templateRoutePhotoMetrics::heightShare;
    return style;
}

// A square photo tile with rounded corners, the broken-image icon when the photo fails.
class TemplateRoutePhotoTile : public KeyTapDetector {
public:
    TemplateRoutePhotoTile(const QString& url, std::function<void()> onTap, QWidget* parent = nullptr) : KeyTapDetector(parent)
    {
        namespace m = templateRoutePhotoMetrics;
        VrexNetworkImageOptions options;
        options.url = url;
        options.fit = BoxFit::cover;
        options.decodeWidth = m::decodeWidth;
        options.errorWidget = []() -> QWidget* {
            auto* box = new QWidget;
            auto* layout = new QVBoxLayout(box);
            layout->addWidget(new IconView(glyphIcon(Glyph::brokenImage), m::brokenIcon,
                                           [](const AppTheme& t) { return t.colors.textMuted; }),
                              0, Qt::AlignCenter);
            return box;
        };
        image_ = new VrexNetworkImage(options);
        setChild(image_);
        setOnTap(std::move(onTap));
        setToolTip(url);
    }

    // The height equals the width, which keeps the tile square in a layout that asks for it.
    int heightForWidth(int width) const override { return width; }
    bool hasHeightForWidth() const override { return true; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        KeyTapDetector::resizeEvent(event);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), templateRoutePhotoMetrics::tileRadius, templateRoutePhotoMetrics::tileRadius);
        // The mask cuts off the corners of the child image too, which painting in this widget
        // could not do, and clicks there miss the tile. It is tied to the size, so it has to be
        // made again on a resize.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    VrexNetworkImage* image_ = nullptr;
};

}  // namespace

TemplateRoutePhotoPicker::TemplateRoutePhotoPicker(QString wallId, QWidget* parent)
    : BottomSheetFrame(templateRoutePhotoSheetStyle(), parent), wallId_(std::move(wallId))
{
    namespace m = templateRoutePhotoMetrics;
    setObjectName(QStringLiteral("templateRoutePhotoPicker"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(m::margin, 0, m::margin, m::margin);
    column->setSpacing(m::margin);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = templateRoutePhotoMetrics::titleSize, .weight = templateRoutePhotoMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    });
    title_->setObjectName(QStringLiteral("templateRoutePhotosTitle"));
    column->addWidget(title_);
    spinner_ = new ClimberLoader();
    column->addWidget(spinner_, 0, Qt::AlignCenter);
    empty_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.color = t.colors.textSecondary;
        return style;
    });
    empty_->setObjectName(QStringLiteral("templateNoRoutePhotos"));
    empty_->setAlignment(Qt::AlignCenter);
    // Until the routes are known, an empty list does not mean that there are none, so only the
    // spinner shows at first.
    empty_->hide();
    column->addWidget(empty_);
    grid_ = new QWidget;
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setSpacing(m::gap);
    // Tiles keep their size from the left; a short row leaves its end empty.
    gridLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(grid_);
    column->addStretch(1);
    setBody(body);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.tedRoutePhotosTitle());
        empty_->setText(l.tedNoRoutePhotos());
    });
    // Watching comes last because the callbacks use the spinner, the empty text and the grid. A
    // failure is passed on as an empty finished list, so it shows the same text as a wall without
    // photos.
    providers::watch(
        this, wallRoutesProvider(wallId_),
        [this](const providers::AsyncValue<std::vector<ClimbingRoute>>& routes) {
            // Value and loading flag are passed separately: a reload that still carries the
            // earlier routes keeps their tiles on screen instead of going back to the spinner.
            setRoutes(routes.hasValue() ? *routes.valueOrNull() : std::vector<ClimbingRoute>{}, routes.isLoading());
        },
        [this](std::exception_ptr) { setRoutes({}, false); });
}

// A reload with tiles already present does not count as loading, in line with the spinner's
// visibility.
bool TemplateRoutePhotoPicker::loading() const { return loading_ && urls_.isEmpty(); }

void TemplateRoutePhotoPicker::setRoutes(const std::vector<ClimbingRoute>& routes, bool loading)
{
    loading_ = loading;
    const QStringList urls = templateRoutePhotoUrls(routes);
    spinner_->setVisible(loading && urls.isEmpty());
    empty_->setVisible(!loading && urls.isEmpty());
    // An update that changes no photo URL keeps the tiles and the images they hold. Spinner and
    // empty text were set above because the loading flag can change even then.
    if (urls == urls_ && !tiles_.empty()) return;
    urls_ = urls;
    // Deleting a tile also takes it out of the grid layout, so no separate removal is needed.
    for (QWidget* tile : tiles_) delete tile;
    tiles_.clear();
    for (int i = 0; i < urls_.size(); ++i) {
        // The tile captures its index, not its URL. That holds because the tiles are rebuilt
        // whenever urls_ is replaced.
        auto* tile = new TemplateRoutePhotoTile(urls_[i], [this, i] { choose(i); }, grid_);
        tile->setObjectName(QStringLiteral("templateRoutePhoto%1").arg(i));
        tiles_.push_back(tile);
    }
    // The column count is at least 1, so 0 never matches and layTiles() must place the new tiles
    // even when the width has not changed.
    columns_ = 0;
    layTiles();
}

void TemplateRoutePhotoPicker::layTiles()
{
    namespace m = templateRoutePhotoMetrics;
    const int columns = templateRoutePhotoColumns(width());
    const int inner = std::max(0, width() - 2 * m::margin);
    // The gaps are taken off before dividing. For example, an inner width of 400 with 3 columns
    // and gaps of 8 gives (400 - 16) / 3 = 128. Division rounds down, so the row never gets wider
    // than the space.
    const int side = std::max(1, (inner - (columns - 1) * m::gap) / columns);
    // Tiles move only when the column count changes. The fifth tile, i = 4, sits in row 1, column
    // 1 with three columns and goes to row 2, column 0 with two.
    if (columns != columns_) {
        columns_ = columns;
        for (int i = 0; i < int(tiles_.size()); ++i) gridLayout_->addWidget(tiles_[std::size_t(i)], i / columns, i % columns);
    }
    // The side follows the width even while the column count stays the same, so sizes are set on
    // each call.
    for (QWidget* tile : tiles_) tile->setFixedSize(side, side);
}

void TemplateRoutePhotoPicker::resizeEvent(QResizeEvent* event)
{
    BottomSheetFrame::resizeEvent(event);
    layTiles();
}

void TemplateRoutePhotoPicker::choose(int index)
{
    if (index < 0 || index >= urls_.size()) return;
    // The answer is wrapped as a QString, the type open() asks the sheet for. Without a navigator
    // above this widget the tap does nothing.
    if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(std::any(urls_[index]));
}

// The wall id is taken by value, and the builder holds a copy of its own, so neither depends on
// the caller's string while the sheet is open.
QCoro::Task<std::optional<QString>> TemplateRoutePhotoPicker::open(QString wallId)
{
    router::ModalBuilder builder = [wallId]() -> QWidget* { return new TemplateRoutePhotoPicker(wallId); };
    router::SheetOptions options = BottomSheetFrame::sheetOptions(templateRoutePhotoSheetStyle());
    options.scrollControlled = true;
    options.heightFactor = templateRoutePhotoMetrics::heightShare;
    auto shown = router::showBottomSheet<QString>(std::move(builder), options);
    const std::optional<QString> url = co_await shown;
    co_return url;
}

}  // namespace vrex
