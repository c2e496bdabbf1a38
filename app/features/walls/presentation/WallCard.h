#pragma once

// The card of one wall or outdoor area in the walls list: the picture block (own photos, else the
// automatic cover), the name with the favourite pin, the location line and the route chip; a
// context menu, the hidden badge and, for administrators, a delete button.
#include "core/walls/WallAutoCover.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/images/ImageDecoding.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class ContextMenuRegion;
class HiddenBadge;
class HitArea;
class KeyTapDetector;
class StyledText;
class VrexCard;

namespace wallCardMetrics {
inline constexpr double radius = 20;
inline constexpr int pictureHeight = 160;
inline constexpr double photoShade = 0.42;
inline constexpr double photoShadeReach = 0.6;
inline constexpr int maxPhotoDecodeWidth = 1200;
inline constexpr int photoWidthStep = 128;
inline constexpr int textSide = 16;
inline constexpr int textVertical = 14;
inline constexpr int rowGap = 8;
inline constexpr int pinSize = 20;
inline constexpr double pinAngle = 0.35;
inline constexpr int pinHitSize = 40;
inline constexpr double pinIdleOpacity = 0.85;
inline constexpr int locationIconSize = 14;
inline constexpr int locationIconGap = 3;
inline constexpr int chipGap = 8;
inline constexpr double chipTextSize = 11;
inline constexpr int chipTextWeight = 600;
inline constexpr double chipFillOpacity = 0.1;
inline constexpr double chipRadius = 8;
inline constexpr int chipPaddingH = 8;
inline constexpr int chipPaddingV = 3;
inline constexpr int badgeInset = 10;
inline constexpr int deleteSize = 28;
inline constexpr int deleteIconSize = 16;
inline constexpr int deleteInset = 6;
inline constexpr int defaultMarginBottom = 16;
}  // namespace wallCardMetrics

// The width a card's photos are decoded at: the card's laid-out width (none: the widest card the list
// lays out) rounded up to a step of photoWidthStep, in device pixels, and never over
// maxPhotoDecodeWidth. A wider decode only holds pixels no card shows (a 1200 px decode is 4 MB a
// photo); the step keeps a small resize from decoding every photo again.
int wallCardPhotoDecodeWidth(std::optional<int> cardWidth, double devicePixelRatio);
// The laid-out width a card's photos are decoded for, in logical pixels: the card's width rounded up
// to the step, at most the widest card. A card keeps its picture while its width stays in the step.
int wallCardPhotoWidthStep(std::optional<int> cardWidth);
// The band of a card's decoded photo that is held: what the 160 px picture block shows at every width
// of the card's step (the widest step: every width from its narrowest on), so a photo costs the rows
// drawn rather than its whole height. A card of unknown width keeps the whole photo.
CoverBand wallCardPhotoBand(std::optional<int> cardWidth);

// The inputs of a card (the walls list fills them from the wall).
struct WallCardData {
    QString wallId;
    QString name;
    std::optional<QString> coverUrl;
    QStringList photoCandidates;
    std::optional<QString> location;
    std::int64_t routeCount = 0;
    std::optional<QMargins> margin;  // none: 16 below
    std::function<void()> onDelete;  // administrators only
    bool favorite = false;
    std::function<void()> onToggleFavorite;  // signed-in users only
    bool hidden = false;
    std::optional<QColor> tint;  // outdoor areas
    std::optional<QString> rockLabel;
    std::optional<WallPlaceQuery> placeQuery;
    std::optional<WikiPhoto> wikiPhoto;
    std::optional<QString> autoImageUrl;
    bool childCover = false;
    std::optional<int> width;  // laid out by the list; none: as wide as a card gets
};

// The location and the rock label, each when not empty, joined by " · ".
QString wallLocationLine(const std::optional<QString>& location, const std::optional<QString>& rockLabel);
// "https://<host>/walls/<id>".
QString wallLinkOf(const QString& wallId);

class WallCard : public QWidget {
    Q_OBJECT
public:
    explicit WallCard(WallCardData data, QWidget* parent = nullptr);

    // Shows other inputs; the picture block is made again only when its inputs changed.
    void setData(WallCardData data);
    const WallCardData& data() const { return data_; }

    QColor artColour() const;
    QColor accentColour() const;
    QString heroTag() const { return QStringLiteral("wall-") + data_.wallId; }
    QString shownName() const;
    QString locationText() const;
    QString chipText() const;
    HitArea* pinButton() const { return pin_; }
    KeyTapDetector* deleteButton() const { return delete_; }
    HiddenBadge* hiddenBadge() const { return badge_; }
    ContextMenuRegion* menuRegion() const { return region_; }
    VrexCard* card() const { return card_; }
    WallAutoCover* autoCover() const;
    // The context menu's item titles, in order.
    QStringList menuTitles() const;
    // Opens the wall (as a tap on the card).
    void open();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* makePicture();
    WallAutoCoverOptions coverOptions() const;

    WallCardData data_;
    std::optional<WallCardData> builtFor_;
    bool builtDark_ = false;
    QColor builtAccent_;
    QWidget* inner_ = nullptr;
    ContextMenuRegion* region_ = nullptr;
    VrexCard* card_ = nullptr;
    QWidget* picture_ = nullptr;
    StyledText* name_ = nullptr;
    StyledText* location_ = nullptr;
    QWidget* chip_ = nullptr;
    HitArea* pin_ = nullptr;
    KeyTapDetector* delete_ = nullptr;
    HiddenBadge* badge_ = nullptr;
};

}  // namespace vrex
