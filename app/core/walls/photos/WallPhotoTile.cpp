/*
 * Shows one photo as a stack of child widgets: the picture at the bottom, a painted band over it,
 * and two round buttons on top. The index decides what the tile offers: setIndex passes it to the
 * band, which paints the cover badge at 0, and hides the star there. Clicks run from a button to
 * the callbacks in Actions with the index held at that moment; the tile never changes the photo
 * list itself. The constructor must create the children before it calls setIndex and
 * placeChildren, since both use them unchecked.
 */
#include "core/walls/photos/WallPhotoTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/photos/WallPhotoFilePicture.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/images/VrexNetworkImage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

// A small round button over the picture: white icon on a dark disc.
class WallPhotoTileButton final : public KeyTapDetector {
public:
    WallPhotoTileButton(Glyph glyph, std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent), glyph_(glyph)
    {
        namespace m = wallPhotoTileMetrics;
        setOnTap(std::move(onTap));
        setFixedSize(m::buttonSize, m::buttonSize);
        // Half the button's side, 14 for 28, so the ring follows the disc as a circle.
        setRingRadius(m::buttonSize / 2.0);
        setCursor(Qt::PointingHandCursor);
    }

    void setLabel(const QString& label)
    {
        setAccessibleName(label);
        setToolTip(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallPhotoTileMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double opacity = isHovered() || isPressed() ? m::buttonHoverOpacity : m::buttonOpacity;
        painter.setBrush(withOpacity(onPhoto::veil, opacity));
        painter.drawEllipse(QRectF(rect()));
        // Centres the icon: (28 - 16) / 2 leaves 6 on each side.
        const double inset = (m::buttonSize - m::buttonIconSize) / 2.0;
        paintGlyph(painter, QRectF(inset, inset, m::buttonIconSize, m::buttonIconSize), glyph_, brand::white);
    }

private:
    Glyph glyph_;
};

// The dark band over the top of the picture and, on the cover, its badge.
class WallPhotoTileBand final : public QWidget {
public:
    explicit WallPhotoTileBand(QWidget* parent) : QWidget(parent)
    {
        // The band covers the whole tile, so without this it would take the mouse events meant for
        // what lies below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The badge text and its colours are read while painting, so a repaint is enough after a
        // theme or language change.
        watchTheme(this, [this](const AppTheme&) { update(); });
        watchL10n(this, [this](const l10n::AppLocalizations&) { update(); });
    }

    void setCover(bool cover)
    {
        cover_ = cover;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallPhotoTileMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient band(0, 0, 0, m::bandHeight);
        band.setColorAt(0, withOpacity(onPhoto::veil, m::bandOpacity));
        band.setColorAt(1, withOpacity(onPhoto::veil, 0));
        painter.fillRect(QRectF(0, 0, width(), m::bandHeight), band);
        if (!cover_) return;
        const QString text = l10nOf(this)->wallPhotosCoverBadge();
        const TextStyle style{.size = m::badgeTextSize, .weight = m::badgeWeight, .color = brand::white};
        painter.setFont(style.font());
        const QFontMetricsF metrics(style.font());
        // The badge must end before the remove button in the right corner: 136 - 2 × 6 - 28 - 6 =
        // 90, of which the text gets 90 - 2 × 8 = 74 before it is elided.
        const double maxWidth = width() - 2 * m::buttonInset - m::buttonSize - m::buttonInset;
        const QString shown = metrics.elidedText(text, Qt::ElideRight, maxWidth - 2 * m::badgePaddingH);
        const double badgeWidth = metrics.horizontalAdvance(shown) + 2 * m::badgePaddingH;
        // Centres the 22 high badge on the line of the 28 high buttons: 6 + 3 = 9 from the top.
        const double top = m::buttonInset + (m::buttonSize - m::badgeHeight) / 2.0;
        const QRectF badge(m::buttonInset, top, badgeWidth, m::badgeHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::blue);
        painter.drawRoundedRect(badge, m::badgeHeight / 2.0, m::badgeHeight / 2.0);
        painter.setPen(style.color);
        painter.drawText(badge, Qt::AlignCenter, shown);
    }

private:
    bool cover_ = false;
};

}  // namespace

WallPhotoTile::WallPhotoTile(WallPhotoDraft draft, int index, Actions actions, QWidget* parent)
    : QWidget(parent), draft_(std::move(draft)), actions_(std::move(actions))
{
    namespace m = wallPhotoTileMetrics;
    setObjectName(QStringLiteral("wallPhotoTile"));
    setFixedSize(m::width, m::height);
    // A draft with a file is drawn from that file; otherwise its url is loaded.
    if (draft_.file) {
        picture_ = new WallPhotoFilePicture(*draft_.file, QSize(m::width, m::height), this);
    } else {
        VrexNetworkImageOptions options;
        options.url = draft_.url;
        options.fit = BoxFit::cover;
        // Asks for 272, twice the tile's width of 136, which leaves enough pixels for a screen
        // with a scale of 2.
        options.decodeWidth = m::width * 2;
        picture_ = new VrexNetworkImage(options, this);
        picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    band_ = new WallPhotoTileBand(this);
    // The buttons read the tile's current place when used, so a moved tile acts on its new index.
    coverButton_ = new WallPhotoTileButton(Glyph::star, [this] {
        if (actions_.onMakeCover) actions_.onMakeCover(index_);
    }, this);
    coverButton_->setObjectName(QStringLiteral("wallPhotoMakeCover"));
    removeButton_ = new WallPhotoTileButton(Glyph::close, [this] {
        if (actions_.onRemove) actions_.onRemove(index_);
    }, this);
    removeButton_->setObjectName(QStringLiteral("wallPhotoRemove"));
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        static_cast<WallPhotoTileButton*>(coverButton_)->setLabel(l.wallPhotosSetAsCover());
        static_cast<WallPhotoTileButton*>(removeButton_)->setLabel(l.wallPhotosRemoveTooltip());
    });
    setIndex(index);
    // A hidden widget gets its resize event only when it is shown, so the children are placed once
    // here.
    placeChildren();
}

void WallPhotoTile::setIndex(int index)
{
    index_ = index;
    // The casts in this class hold because band_ and the two button fields are only assigned these
    // types, in the constructor.
    static_cast<WallPhotoTileBand*>(band_)->setCover(index_ == 0);
    coverButton_->setVisible(index_ != 0);
}

void WallPhotoTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void WallPhotoTile::placeChildren()
{
    namespace m = wallPhotoTileMetrics;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), m::radius, m::radius);
    // The mask cuts the children to the rounded outline as well, so the picture needs no rounding
    // of its own.
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    picture_->setGeometry(rect());
    band_->setGeometry(rect());
    coverButton_->move(m::buttonInset, m::buttonInset);
    removeButton_->move(width() - m::buttonInset - m::buttonSize, m::buttonInset);
    // The order matters: the buttons are raised after the band, or its dark gradient would be
    // painted over them.
    band_->raise();
    coverButton_->raise();
    removeButton_->raise();
}

}  // namespace vrex
