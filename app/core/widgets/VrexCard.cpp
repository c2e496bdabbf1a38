#include "core/widgets/VrexCard.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"
#include "core/widgets/TapGuard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <map>
#include <optional>
#include <tuple>

namespace vrex {

namespace {
constexpr double splash = 0.06;
constexpr double highlight = 0.03;
constexpr double borderOpacity = 0.70;

// What a card paints under its content: the shadow (when on), the fill and, in the light theme, the
// border, for a card of this size, margin, radius and colours. Cards that look alike share one image
// (implicitly shared), so a long list of equal cards blurs and strokes once instead of once a card
// on every frame.
struct VrexCardLook {
    QSize size;
    QMargins margin;
    double radius = 0;
    bool shadow = false;
    QRgb fill = 0;
    QRgb border = 0;  // 0: none
    auto key() const
    {
        return std::make_tuple(size.width(), size.height(), margin.left(), margin.top(), margin.right(), margin.bottom(),
                               radius, shadow, fill, border);
    }
};

// What the shared backgrounds may take together. Past it they are all dropped: they are then mostly
// sizes seen once while a layout settled or a window was resized, and each card on screen keeps its
// own.
constexpr qsizetype kSharedBackgroundBytes = qsizetype(4) * 1024 * 1024;

struct SharedBackgrounds {
    std::map<decltype(VrexCardLook{}.key()), QImage> images;
    qsizetype bytes = 0;
};

SharedBackgrounds& sharedBackgrounds()
{
    static SharedBackgrounds backgrounds;
    return backgrounds;
}

QImage vrexCardSharedBackground(const VrexCardLook& look, const QPainterPath& shape, const QRectF& cardRect)
{
    SharedBackgrounds& backgrounds = sharedBackgrounds();
    if (const auto it = backgrounds.images.find(look.key()); it != backgrounds.images.end()) return it->second;
    QImage image(look.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The background keeps the shadow: the shadows' own store need not keep it too.
        if (look.shadow) {
            for (const Shadow& shadow : AppTheme::cardShadow()) paintShadow(painter, shape, shadow, ShadowKeeping::once);
        }
        painter.fillPath(shape, QColor::fromRgba(look.fill));
        if (look.border != 0) {
            painter.setPen(QPen(QColor::fromRgba(look.border), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(cardRect.adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
        }
    }
    if (backgrounds.bytes + image.sizeInBytes() > kSharedBackgroundBytes) {
        backgrounds.images.clear();
        backgrounds.bytes = 0;
    }
    if (image.sizeInBytes() <= kSharedBackgroundBytes) {
        backgrounds.images.emplace(look.key(), image);
        backgrounds.bytes += image.sizeInBytes();
    }
    return image;
}
}  // namespace

VrexCard::VrexCard(QWidget* child, Options options, QWidget* parent)
    : KeyTapDetector(parent), options_(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setChild(child);
    layout()->setContentsMargins(options_.margin + options_.padding);
    setRingRadius(options_.radius);
    if (options_.onTap) setOnTap(options_.guardedTaps ? TapGuard::wrap(options_.onTap) : options_.onTap);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QRectF VrexCard::cardRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(options_.margin));
}

bool VrexCard::hasBorder() const
{
    return !isDarkAt(this);
}

void VrexCard::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    const double r = options_.radius;
    QPainterPath shape;
    shape.addRoundedRect(cardRect(), r, r);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = options_.colorOf ? options_.colorOf(*theme) : options_.color.value_or(theme->colors.surface);
    const std::optional<QColor> border =
        theme->isDark() ? std::nullopt : std::optional<QColor>(withOpacity(theme->colors.border, borderOpacity));
    const QRgb borderRgba = border ? border->rgba() : 0;
    // A card painted again in the same look keeps its background, also once the shared ones were
    // dropped.
    if (shadowCache_.isNull() || shadowSize_ != size() || shadowFill_ != fill.rgba() || shadowBorder_ != borderRgba) {
        const VrexCardLook look{size(), options_.margin, r, options_.shadow, fill.rgba(), borderRgba};
        shadowCache_ = vrexCardSharedBackground(look, shape, cardRect());
        shadowSize_ = size();
        shadowFill_ = fill.rgba();
        shadowBorder_ = borderRgba;
    }
    painter.drawImage(QPoint(), shadowCache_);
    if (hasOnTap() && (isPressed() || isHovered())) {
        painter.fillPath(shape, withOpacity(brand::blue, isPressed() ? splash : highlight));
        // The border stays above the ink.
        if (border) {
            painter.setPen(QPen(*border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(cardRect().adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        }
    }
}

qsizetype vrexCardSharedBackgroundBytes()
{
    return sharedBackgrounds().bytes;
}

CardRow::CardRow(int slots, std::vector<QWidget*> cards, int gap, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    if (slots <= 1) {
        if (!cards.empty()) row->addWidget(cards.front());
        for (size_t i = 1; i < cards.size(); ++i) delete cards[i];
        return;
    }
    for (int i = 0; i < slots; ++i) {
        QWidget* slot = i < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(i)] : new QWidget(this);
        // Equal widths whatever the contents want.
        QSizePolicy policy = slot->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setHorizontalStretch(1);
        policy.setVerticalPolicy(QSizePolicy::Preferred);
        slot->setSizePolicy(policy);
        row->addWidget(slot, 1);
    }
    for (size_t i = static_cast<size_t>(slots); i < cards.size(); ++i) delete cards[i];
}

}  // namespace vrex
