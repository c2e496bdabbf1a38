/*
 * Builds a wall's list card as a widget tree made from one WallCardData value. The constructor,
 * setData and a relevant theme change all go through build(), which replaces the tree but carries
 * the picture block over when its inputs are unchanged. The hidden badge and the delete button lie
 * outside the layouts, so resizeEvent places them by hand. The free functions at the top turn a
 * card width into photo decoding sizes in coarse steps, and the same steps decide whether a
 * picture can be kept.
 */
#include "features/walls/presentation/WallCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/walls/WallCoverArt.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/ContextMenuRegion.h"
#include "core/widgets/images/StickyPhoto.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "features/walls/presentation/WallsListModel.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The fade of the art colour over an own photo.
class WallCardPhotoShade final : public QWidget {
public:
    WallCardPhotoShade(QColor art, QWidget* parent) : QWidget(parent), art_(art)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The shade covers the whole photo, so it must let clicks through to the card below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallCardMetrics;
        QPainter painter(this);
        // Runs from the bottom edge upwards: at a height of 160 and a reach of 0.6 it fades out at
        // y = 64, and everything above stays clear.
        QLinearGradient fade(QPointF(0, height()), QPointF(0, height() * (1 - m::photoShadeReach)));
        fade.setColorAt(0, withOpacity(art_, m::photoShade));
        fade.setColorAt(1, withOpacity(art_, 0));
        painter.fillRect(rect(), fade);
    }

private:
    QColor art_;
};

// The picture block: its content fills it, its top corners are rounded like the card's.
class WallCardPicture final : public QWidget {
public:
    explicit WallCardPicture(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(wallCardMetrics::pictureHeight);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Takes the layers over as children, the first at the bottom and later ones above it.
    void setLayers(std::vector<QWidget*> layers)
    {
        layers_ = std::move(layers);
        for (QWidget* layer : layers_) layer->setParent(this);
        placeLayers();
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeLayers(); }

private:
    void placeLayers()
    {
        const double r = wallCardMetrics::radius;
        QPainterPath shape;
        // The shape is 2 * r taller than the widget, so its lower corners fall outside and only
        // the top ones cut. With r = 20 and a height of 160 the bottom curve starts at y = 180.
        shape.addRoundedRect(QRectF(0, 0, width(), height() + 2 * r), r, r);
        // A mask clips the child layers as well, which painting rounded corners here would not do.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        for (QWidget* layer : layers_) layer->setGeometry(rect());
    }
    std::vector<QWidget*> layers_;
};

// The route chip: the count on the art colour at 0.1.
class WallCardChip final : public QWidget {
public:
    WallCardChip(QString text, QColor accent, QColor art, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), accent_(accent), art_(art)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("wallCardChip"));
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        namespace m = wallCardMetrics;
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text_) + 2 * m::chipPaddingH, metrics.height() + 2 * m::chipPaddingV);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Hides QWidget::font(), so that sizeHint() and paintEvent() use the same font and the text
    // fits the measured chip.
    QFont font() const
    {
        namespace m = wallCardMetrics;
        return TextStyle{.size = m::chipTextSize, .weight = m::chipTextWeight}.font();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallCardMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(art_, m::chipFillOpacity));
        painter.drawRoundedRect(QRectF(rect()), m::chipRadius, m::chipRadius);
        painter.setFont(font());
        painter.setPen(accent_);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QColor accent_;
    QColor art_;
};

// The administrator's red delete circle with a white cross.
class WallCardDeleteFace final : public QWidget {
public:
    explicit WallCardDeleteFace(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(wallCardMetrics::deleteSize, wallCardMetrics::deleteSize);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallCardMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::errorRed);
        painter.drawEllipse(QRectF(rect()));
        // Centres the cross: (28 - 16) / 2 leaves 6 px on each side.
        const double inset = (m::deleteSize - m::deleteIconSize) / 2.0;
        paintGlyph(painter, QRectF(inset, inset, m::deleteIconSize, m::deleteIconSize), Glyph::close, onPhoto::ink);
    }
};

// Tells build() whether the present picture still fits. An input that makePicture() or
// coverOptions() starts to read from the data must be added here, or a change to it would leave
// the old picture standing. Name, favourite state and route count are left out because the picture
// does not use them.
bool wallCardPictureInputsEqual(const WallCardData& a, const WallCardData& b)
{
    return a.wallId == b.wallId && a.coverUrl == b.coverUrl && a.photoCandidates == b.photoCandidates &&
           a.tint == b.tint && a.placeQuery == b.placeQuery && a.wikiPhoto == b.wikiPhoto &&
           a.autoImageUrl == b.autoImageUrl && a.childCover == b.childCover &&
           // The photo is held as the band its step shows: a width in another step decodes again.
           wallCardPhotoWidthStep(a.width) == wallCardPhotoWidthStep(b.width) &&
           wallCardPhotoBand(a.width) == wallCardPhotoBand(b.width);
}

}  // namespace

// Unknown, zero and negative widths count as the widest card. With a widest card above 384, a
// width of 300 gives (300 + 127) / 128 * 128 = 384, while 256 stays 256.
int wallCardPhotoWidthStep(std::optional<int> cardWidth)
{
    const int widest = wallsListMetrics::widestCardWidth;
    if (!cardWidth || *cardWidth <= 0 || *cardWidth >= widest) return widest;
    const int step = wallCardMetrics::photoWidthStep;
    // Rounding up can pass the widest card when that is no multiple of the step, hence the second
    // limit.
    return std::min(widest, (*cardWidth + step - 1) / step * step);
}

// The limits are ratios of width to picture height. For a width of 300 in the step 384 they are
// 257 / 160 and 384 / 160, about 1.61 and 2.4.
CoverBand wallCardPhotoBand(std::optional<int> cardWidth)
{
    if (!cardWidth || *cardWidth <= 0) return CoverBand{};
    const int step = wallCardPhotoWidthStep(cardWidth);
    // The smallest width that rounds up to this step. Taking 1 off first keeps a full multiple in
    // its own step: 383 / 128 * 128 + 1 is 257, where 384 would give 385.
    const int narrowest = (step - 1) / wallCardMetrics::photoWidthStep * wallCardMetrics::photoWidthStep + 1;
    CoverBand band;
    band.narrowest = static_cast<double>(narrowest) / wallCardMetrics::pictureHeight;
    // Cards wider than the widest are drawn from its decode too.
    if (step < wallsListMetrics::widestCardWidth) band.widest = static_cast<double>(step) / wallCardMetrics::pictureHeight;
    return band;
}

// A step of 384 gives 768 pixels at a ratio of 2, and at 3.5 the 1344 are cut to 1200. Ratios
// below 1 count as 1.
int wallCardPhotoDecodeWidth(std::optional<int> cardWidth, double devicePixelRatio)
{
    const double devicePixels = std::ceil(wallCardPhotoWidthStep(cardWidth) * std::max(1.0, devicePixelRatio));
    return std::min(wallCardMetrics::maxPhotoDecodeWidth, static_cast<int>(devicePixels));
}

// Gives an empty string when both parts are missing; build() then leaves out the location icon and
// text.
QString wallLocationLine(const std::optional<QString>& location, const std::optional<QString>& rockLabel)
{
    QStringList parts;
    if (location && !location->isEmpty()) parts << *location;
    if (rockLabel && !rockLabel->isEmpty()) parts << *rockLabel;
    return parts.join(QStringLiteral(" · "));
}

QString wallLinkOf(const QString& wallId)
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/walls/") + wallId;
}

WallCard::WallCard(WallCardData data, QWidget* parent) : QWidget(parent), data_(std::move(data))
{
    setObjectName(QStringLiteral("wallCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Comes before the theme watch, whose callback compares against the theme values recorded by
    // the build.
    build();
    builtDark_ = themeOf(this)->isDark();
    builtAccent_ = colorsOf(this).accent;
    watchTheme(this, [this](const AppTheme& theme) {
        // The outdoor card mix and the accent follow the theme; nothing else needs a new card.
        if (theme.isDark() == builtDark_ && theme.colors.accent == builtAccent_) return;
        build();
    });
}

// The earlier inputs survive in builtFor_, so build() can still compare after data_ is
// overwritten. Widgets fetched through the getters before this call are deleted, except a picture
// that is kept.
void WallCard::setData(WallCardData data)
{
    data_ = std::move(data);
    build();
}

// Without a tint this is a fixed blue, whereas accentColour() falls back to the theme's accent.
QColor WallCard::artColour() const
{
    return data_.tint ? *data_.tint : brand::blue;
}

QColor WallCard::accentColour() const
{
    return data_.tint ? *data_.tint : colorsOf(this).accent;
}

WallAutoCoverOptions WallCard::coverOptions() const
{
    WallAutoCoverOptions options;
    options.placeQuery = data_.placeQuery;
    options.wikiPhoto = data_.wikiPhoto;
    options.autoImageUrl = data_.autoImageUrl;
    if (data_.childCover) options.childCoverWallId = data_.wallId;
    options.artColour = artColour();
    options.accentColour = accentColour();
    // The seed comes from the wall id alone, so renaming a wall does not change it.
    options.seed = wallCoverSeed(data_.wallId);
    options.compact = false;
    return options;
}

// Returns a block without a parent, which build() must put into its layout. A blank cover address
// counts as none and leads straight to the automatic cover.
QWidget* WallCard::makePicture()
{
    namespace m = wallCardMetrics;
    auto* picture = new WallCardPicture(nullptr);
    picture->setObjectName(QStringLiteral("wallCardPicture"));
    picture->setProperty("heroTag", heroTag());
    const WallAutoCoverOptions cover = coverOptions();
    if (data_.coverUrl && !data_.coverUrl->trimmed().isEmpty()) {
        const QColor art = artColour();
        StickyPhotoOptions photo;
        photo.candidates = data_.photoCandidates;
        photo.placeholder = [art]() -> QWidget* { return new WallCoverPlaceholder(art); };
        // Both builders capture copies, because they may run after the card's data has changed.
        photo.fallback = [cover]() -> QWidget* { return new WallAutoCover(cover); };
        photo.decodeWidth = wallCardPhotoDecodeWidth(data_.width, devicePixelRatioF());
        photo.decodeBand = wallCardPhotoBand(data_.width);
        // The order matters: the shade has to lie over the photo.
        picture->setLayers({new StickyPhoto(photo), new WallCardPhotoShade(art, nullptr)});
    } else {
        picture->setLayers({new WallAutoCover(cover)});
    }
    return picture;
}

// Makes everything but the picture anew, so no code has to update single widgets. The steps depend
// on order: rescue the picture, delete the old tree, build the new one, record its inputs, then
// place the overlays.
void WallCard::build()
{
    namespace m = wallCardMetrics;
    const auto l = catalogueOrFallback(this);
    const bool keepPicture = picture_ && inner_ && builtFor_ && wallCardPictureInputsEqual(data_, *builtFor_);
    QWidget* oldPicture = keepPicture ? picture_ : nullptr;
    // The picture is a descendant of inner_ and would be deleted with it if it stayed attached.
    if (oldPicture) oldPicture->setParent(nullptr);
    delete inner_;
    inner_ = nullptr;
    // These three are made only under a condition, so a stale pointer would outlive its widget if
    // it were not cleared.
    pin_ = nullptr;
    delete_ = nullptr;
    badge_ = nullptr;

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    picture_ = oldPicture ? oldPicture : makePicture();
    column->addWidget(picture_);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(m::textSide, m::textVertical, m::textSide, m::textVertical);
    texts->setSpacing(m::rowGap);
    auto* firstRow = new QHBoxLayout;
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    name_ = new StyledText(censorFor(this, data_.name), [](const AppTheme& t) { return t.text.titleMedium; });
    name_->setObjectName(QStringLiteral("wallCardName"));
    name_->setMaxLines(1);
    firstRow->addWidget(name_, 1, Qt::AlignVCenter);
    if (data_.onToggleFavorite) {
        // Copied by value because the colour function is run with a theme later, independent of
        // data_.
        const bool favorite = data_.favorite;
        const QColor accent = accentColour();
        auto* icon = new IconView(glyphIcon(Glyph::pushPin), m::pinSize, [favorite, accent](const AppTheme& t) {
            return favorite ? accent : withOpacity(t.colors.textMuted, m::pinIdleOpacity);
        });
        icon->setAngle(m::pinAngle);
        const auto toggle = data_.onToggleFavorite;
        pin_ = new HitArea(icon, [toggle] { toggle(); }, favorite ? l->wallRemoveFavourite() : l->wallPinTooltip(),
                           m::pinHitSize);
        pin_->setObjectName(QStringLiteral("wallCardPin"));
        pin_->setToolTip(pin_->label());
        firstRow->addWidget(pin_, 0, Qt::AlignVCenter);
    }
    texts->addLayout(firstRow);

    auto* secondRow = new QHBoxLayout;
    secondRow->setContentsMargins(0, 0, 0, 0);
    secondRow->setSpacing(0);
    const QString line = wallLocationLine(data_.location, data_.rockLabel);
    // The old label went with the old tree, and a new one is made only for a line with text.
    location_ = nullptr;
    if (!line.isEmpty()) {
        secondRow->addWidget(new IconView(glyphIcon(Glyph::locationOn), m::locationIconSize,
                                          [](const AppTheme& t) { return t.colors.textMuted; }),
                             0, Qt::AlignVCenter);
        secondRow->addSpacing(m::locationIconGap);
        location_ = new StyledText(line, [](const AppTheme& t) { return t.text.bodySmall; });
        location_->setObjectName(QStringLiteral("wallCardLocation"));
        location_->setMaxLines(1);
        secondRow->addWidget(location_, 1, Qt::AlignVCenter);
    } else {
        // Takes the room of the missing label, so the chip stays at the right end.
        secondRow->addStretch(1);
    }
    secondRow->addSpacing(m::chipGap);
    chip_ = new WallCardChip(l->routesCount(data_.routeCount), accentColour(), artColour(), nullptr);
    secondRow->addWidget(chip_, 0, Qt::AlignVCenter);
    texts->addLayout(secondRow);
    column->addLayout(texts);
    // Takes up spare height, so picture and texts stay together at the top of a taller card.
    column->addStretch(1);

    VrexCard::Options look;
    look.radius = m::radius;
    look.margin = data_.margin.value_or(QMargins(0, 0, 0, m::defaultMarginBottom));
    if (data_.tint) look.color = OutdoorColors::cardFor(this, *data_.tint);
    // Card and menu callbacks check this pointer, so they do nothing once the card is gone.
    QPointer<WallCard> self(this);
    look.onTap = [self] {
        if (self) self->open();
    };
    card_ = new VrexCard(content, look);
    card_->setRingRadius(m::radius);
    card_->setAccessibleName(data_.name);

    std::vector<ContextMenuAction> items;
    items.push_back({l->mapOpenWall(), [self] {
                         if (self) self->open();
                     }});
    const QString link = wallLinkOf(data_.wallId);
    items.push_back({l->commonCopyLink(), [self, link] {
                         if (self) copyLinkWithNotice(self, link);
                     }});
    // The entry exists under the same condition as the pin, so the menu has two or three items.
    if (data_.onToggleFavorite) {
        const auto toggle = data_.onToggleFavorite;
        items.push_back({data_.favorite ? l->wallRemoveFavourite() : l->wallAddFavourite(), [toggle] { toggle(); }});
    }
    region_ = new ContextMenuRegion(card_, std::move(items), this);
    inner_ = region_;

    if (data_.hidden) {
        // A child of the region rather than of the content, so it floats above the card and no
        // layout moves it.
        badge_ = new HiddenBadge(region_);
        badge_->move(m::badgeInset, m::badgeInset);
    }
    if (data_.onDelete) {
        const auto remove = data_.onDelete;
        // Half the size as the last argument matches the round face, 14 for 28 px.
        delete_ = new KeyTapDetector(new WallCardDeleteFace(nullptr), [remove] { remove(); }, region_,
                                     m::deleteSize / 2.0);
        delete_->setObjectName(QStringLiteral("wallCardDelete"));
        delete_->setFixedSize(m::deleteSize, m::deleteSize);
        delete_->setAccessibleName(l->delete_button());
        delete_->setToolTip(l->delete_button());
    }
    // Recorded for the next build, which compares its picture inputs with these.
    builtFor_ = data_;
    builtDark_ = themeOf(this)->isDark();
    builtAccent_ = colorsOf(this).accent;
    // Each build makes a new card, so the focus proxy has to be set again.
    setFocusProxy(card_);
    inner_->setGeometry(rect());
    inner_->show();
    // A rebuild at the same size brings no resize event, so the overlays are placed by this direct
    // call. The handler does not read its argument, which makes null fine.
    resizeEvent(nullptr);
}

void WallCard::resizeEvent(QResizeEvent*)
{
    namespace m = wallCardMetrics;
    if (!inner_) return;
    inner_->setGeometry(rect());
    if (badge_) {
        badge_->resize(badge_->sizeHint());
        badge_->raise();
    }
    if (delete_) {
        // Must use the same default margin as build(), or the button would drift from the visible
        // card's corner.
        const QMargins margin = data_.margin.value_or(QMargins(0, 0, 0, m::defaultMarginBottom));
        // At a width of 400 with the default margin, x is 400 - 0 - 6 - 28 = 366 and y is 6.
        delete_->move(width() - margin.right() - m::deleteInset - m::deleteSize, margin.top() + m::deleteInset);
        delete_->raise();
    }
}

QString WallCard::shownName() const
{
    return name_ ? name_->text() : QString();
}

QString WallCard::locationText() const
{
    return location_ ? location_->text() : QString();
}

QString WallCard::chipText() const
{
    // The cast holds because build() is the only place that sets chip_, and it makes a
    // WallCardChip. The member is a plain QWidget since the chip class is local to this source.
    return chip_ ? static_cast<WallCardChip*>(chip_)->text() : QString();
}

WallAutoCover* WallCard::autoCover() const
{
    // The search covers all descendants, so a cover nested inside the photo layer is found as
    // well; the result is null when there is none.
    return picture_ ? picture_->findChild<WallAutoCover*>() : nullptr;
}

QStringList WallCard::menuTitles() const
{
    QStringList titles;
    if (region_) {
        for (const ContextMenuAction& item : region_->items()) titles << item.title;
    }
    return titles;
}

// Does nothing without a router above the card or with an empty id. The id is encoded as one path
// segment, so a slash in it cannot split the route.
void WallCard::open()
{
    router::Router* router = router::Router::maybeOf(this);
    if (!router || data_.wallId.isEmpty()) return;
    router->push(QStringLiteral("/walls/") + router::encodePathSegment(data_.wallId));
}

}  // namespace vrex
