/*
 * Shows one picture, from a local file or a URL, in a clickable tile, or an icon and "+" when
 * there is none. setImage is the entry point: it picks the source, replaces the child view, sets
 * the height and then runs resizeEvent by hand to place the children. The string in shown_ decides
 * what is painted: while it is empty paintEvent draws the placeholder itself, otherwise a child
 * view covers the tile and the frame widget lies on top. In adaptive mode the height follows from
 * the width through the child view, in fixed mode it stays as constructed.
 */
#include "features/competitions/presentation/wizard/CompImagePickerTile.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageView.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace vrex {

namespace itm = compImageTileMetrics;

namespace {

// The placeholder: the icon above a bold "+", in the secondary text colour.
class CompImageTilePlaceholder : public QWidget {
public:
    CompImageTilePlaceholder(Glyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph)
    {
        // The picture views use this widget as their loading and error content, so clicks on it
        // have to reach the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The colours are read while painting, so a theme change needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor colour = colorsOf(this).textSecondary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Icon, a gap of 4 and the "+" are centred as one block of 32 + 4 + 20 = 56. At a height
        // of 120 the block starts at 32, the icon ends at 64 and the "+" takes 68 to 88.
        const double block = itm::placeholderIcon + itm::plusSize + 4;
        const double top = (height() - block) / 2.0;
        paintGlyph(painter, QRectF((width() - itm::placeholderIcon) / 2.0, top, itm::placeholderIcon, itm::placeholderIcon), glyph_,
                   colour);
        const TextStyle plus{.size = itm::plusSize, .weight = 800, .color = colour};
        painter.setFont(plus.font());
        painter.setPen(colour);
        painter.drawText(QRectF(0, top + itm::placeholderIcon + 4, width(), itm::plusSize), Qt::AlignCenter, QStringLiteral("+"));
    }

private:
    Glyph glyph_;
};

// The accent frame drawn over a shown picture.
class CompImageTileFrame : public QWidget {
public:
    explicit CompImageTileFrame(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(colorsOf(this).accent, itm::frameOpacity), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset is half of the 1.5 wide pen, so the whole stroke stays inside the widget
        // instead of being cut at its edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), itm::radius, itm::radius);
    }
};

std::shared_ptr<ImageSource> compTileSource(const QString& shown, bool isFile)
{
    return isFile ? fileImageProvider(shown) : cachedImageProvider(shown);
}

}  // namespace

CompImagePickerTile::CompImagePickerTile(int height, Glyph placeholder, bool adaptive, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), height_(height), placeholder_(placeholder), adaptive_(adaptive)
{
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(itm::radius);
    // An adaptive tile leaves its height open because it changes with the picture and the width; a
    // fixed one is pinned to the given height here and setImage leaves that alone.
    setSizePolicy(QSizePolicy::Expanding, adaptive ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    if (!adaptive) setFixedHeight(height);
    setImage(std::nullopt, std::nullopt);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Called from the loading and error callbacks of both kinds of view, so each call makes a new
// widget, without a parent.
QWidget* CompImagePickerTile::makePlaceholder()
{
    return new CompImageTilePlaceholder(placeholder_, nullptr);
}

void CompImagePickerTile::setImage(const std::optional<QString>& file, const std::optional<QString>& url)
{
    // An empty path counts as no file, so a file of "" with a URL still shows the URL.
    const bool isFile = file.has_value() && !file->isEmpty();
    const QString next = isFile ? *file : url.value_or(QString());
    // The same picture keeps its view and is not loaded again. Two empty values in a row also end
    // here, since there is nothing to replace.
    if (next == shown_ && (image_ || adaptiveImage_ || next.isEmpty())) return;
    shown_ = next;
    // At most one of the two views exists at a time; both pointers are cleared because resizeEvent
    // and heightForWidth test them.
    delete image_;
    image_ = nullptr;
    delete adaptiveImage_;
    adaptiveImage_ = nullptr;
    if (!shown_.isEmpty()) {
        if (adaptive_) {
            adaptiveImage_ = new AdaptiveAspectRatioImage(
                {.image = compTileSource(shown_, isFile), .cornerRadius = itm::radius, .loading = [this] { return makePlaceholder(); },
                 .error = [this] { return makePlaceholder(); }, .pendingHeight = itm::adaptivePendingHeight},
                this);
            adaptiveImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            adaptiveImage_->show();
        } else {
            image_ = new ImageView(compTileSource(shown_, isFile),
                                   {.fit = BoxFit::cover, .placeholder = [this] { return makePlaceholder(); },
                                    .error = [this](std::exception_ptr) { return makePlaceholder(); }, .cornerRadius = itm::radius},
                                   this);
            image_->setAttribute(Qt::WA_TransparentForMouseEvents);
            image_->show();
        }
    }
    // Made once, with the first picture, and then only shown or hidden.
    if (!frame_) frame_ = new CompImageTileFrame(this);
    frame_->setVisible(!shown_.isEmpty());
    // A new view is stacked above its older siblings, so the frame has to be raised again after
    // each change.
    frame_->raise();
    // Without a picture the tile returns to its given height. The width is taken as at least 1, as
    // it can still be 0 before the first layout.
    if (adaptive_) setFixedHeight(shown_.isEmpty() ? height_ : heightForWidth(std::max(1, width())));
    updateGeometry();
    // The size may not have changed, in which case Qt sends no resize event, yet the new view and
    // the frame still need their geometry.
    QResizeEvent resize(size(), size());
    resizeEvent(&resize);
    update();
}

int CompImagePickerTile::heightForWidth(int width) const
{
    if (!adaptiveImage_) return height_;
    return adaptiveImage_->heightForWidth(width);
}

// The layout's width is not known here, so an adaptive picture is measured at a nominal width of
// 320.
QSize CompImagePickerTile::sizeHint() const
{
    return QSize(320, adaptiveImage_ ? heightForWidth(320) : height_);
}

void CompImagePickerTile::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    if (image_) image_->setGeometry(rect());
    if (frame_) frame_->setGeometry(rect());
    if (adaptiveImage_) {
        const int wanted = adaptiveImage_->heightForWidth(width());
        adaptiveImage_->setGeometry(0, 0, width(), wanted);
        // Setting the height brings a further resize event, which also fits the frame to the new
        // height. The comparison ends the loop: the wanted height depends on the width alone, so
        // the next pass finds it already met.
        if (height() != wanted) setFixedHeight(wanted);
    }
}

void CompImagePickerTile::paintEvent(QPaintEvent* event)
{
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (shown_.isEmpty()) {
        painter.setPen(QPen(colors.border, 1.5));
        painter.setBrush(isHovered() ? withOpacity(colors.textPrimary, 0.04) : QColor(Qt::transparent));
        painter.drawRoundedRect(box, itm::radius, itm::radius);
        // The same 56 high block as in CompImageTilePlaceholder, so the tile looks alike when
        // empty, loading or failed; change both together.
        const double block = itm::placeholderIcon + itm::plusSize + 4;
        const double top = (height() - block) / 2.0;
        paintGlyph(painter, QRectF((width() - itm::placeholderIcon) / 2.0, top, itm::placeholderIcon, itm::placeholderIcon),
                   placeholder_, colors.textSecondary);
        const TextStyle plus{.size = itm::plusSize, .weight = 800, .color = colors.textSecondary};
        painter.setFont(plus.font());
        painter.setPen(plus.color);
        painter.drawText(QRectF(0, top + itm::placeholderIcon + 4, width(), itm::plusSize), Qt::AlignCenter, QStringLiteral("+"));
    }
    KeyTapDetector::paintEvent(event);
}

}  // namespace vrex
