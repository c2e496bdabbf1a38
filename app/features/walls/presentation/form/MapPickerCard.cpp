/*
 * Shows a situation map, or the invitation to add one, as two interchangeable looks inside a
 * tappable card, and picks the image file for it. setImage() is the only way to change the look: a
 * new value makes rebuild() swap the widget inside a lasting host and start the fade, which a
 * listener on the animation controller applies. The card reports taps and removals through
 * callbacks and does not change its image by itself, so the owner must answer them with
 * setImage(). The picking coroutines return a path and know nothing of the card.
 */
#include "features/walls/presentation/form/MapPickerCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/photos/WallPhotoPicking.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageProviders.h"
#include "platform/motion/AnimationController.h"
#include "platform/motion/MotionSettings.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <chrono>

namespace vrex {

SituationMapEmptyPanel::SituationMapEmptyPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapPickerEmpty"));
    // MapPickerCard::heightForWidth() answers with the same constant for this look; the two must
    // stay equal or the card would be laid out at the wrong height.
    setFixedHeight(mapPickerMetrics::emptyHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        text_ = l.addMapImage();
        setAccessibleName(text_);
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SituationMapEmptyPanel::paintEvent(QPaintEvent*)
{
    namespace m = mapPickerMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so half of it would fall outside the widget without
    // this inset. At a width of 300 the path runs from 0.5 to 299.5 and the stroke fills 0 to 300.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withOpacity(colors.textSecondary, m::emptyBorderOpacity), 1));
    painter.setBrush(withOpacity(colors.textPrimary, m::emptyFillOpacity));
    painter.drawRoundedRect(box, m::radius, m::radius);
    const TextStyle style{.size = m::emptyTextSize, .weight = m::emptyTextWeight, .color = colors.textSecondary};
    const QFontMetricsF metrics(style.font());
    // Icon, gap and text line are centred as one block: with a line height of 18 the block is 36 +
    // 8 + 18 = 62, so it starts at (160 - 62) / 2 = 49.
    const double block = m::emptyIconSize + m::emptyIconGap + metrics.height();
    const double top = (height() - block) / 2;
    const QRectF icon((width() - m::emptyIconSize) / 2.0, top, m::emptyIconSize, m::emptyIconSize);
    paintGlyph(painter, icon, Glyph::map, colors.textSecondary);
    painter.setFont(style.font());
    painter.setPen(style.color);
    const QRectF line(0, icon.bottom() + m::emptyIconGap, width(), metrics.height());
    // The text is shortened to 24 less than the width, which leaves at least 12 free on both sides
    // once centred. The lower bound of 0 covers a widget narrower than 24.
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                     metrics.elidedText(text_, Qt::ElideRight, std::max(0, width() - 24)));
}

namespace {

// The small round remove button over the picture's top right corner.
class MapPickerRemoveButton final : public KeyTapDetector {
public:
    explicit MapPickerRemoveButton(QWidget* parent) : KeyTapDetector(parent)
    {
        setObjectName(QStringLiteral("mapPickerRemove"));
        setFixedSize(mapPickerMetrics::removeSize, mapPickerMetrics::removeSize);
        setRingRadius(mapPickerMetrics::removeSize / 2.0);
        setCursor(Qt::PointingHandCursor);
        watchL10n(this, [this](const l10n::AppLocalizations& l) {
            setAccessibleName(l.removeMapImage());
            setToolTip(l.removeMapImage());
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = mapPickerMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Pressed is tested before hovered because a button under the mouse is usually both; the
        // veil darkens from 0.55 at rest to 0.65 and then 0.75.
        const double fill = isPressed() ? 0.75 : isHovered() ? 0.65 : m::removeFillOpacity;
        painter.setBrush(withOpacity(onPhoto::veil, fill));
        painter.drawEllipse(QRectF(rect()));
        // (28 - 16) / 2 leaves 6 on each side of the cross.
        const double inset = (m::removeSize - m::removeIconSize) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::close, onPhoto::ink);
    }
};

// The picture with the remove button laid over its corner.
class MapPickerPictureLook final : public QWidget {
public:
    MapPickerPictureLook(const QString& image, std::function<void()> onRemove, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("mapPickerPicture"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // Anything without one of these two lowercase prefixes is read as a local file path.
        const bool local = !image.startsWith(QLatin1String("http://")) && !image.startsWith(QLatin1String("https://"));
        picture_ = new AdaptiveAspectRatioImage(
            {.image = local ? fileImageProvider(image) : cachedImageProvider(image), .cornerRadius = mapPickerMetrics::radius},
            this);
        // The picture lets mouse events through to the plain widgets behind it. Those ignore them
        // by default, so a click travels up to the card, which asks for a new picture.
        picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(picture_);
        // Kept out of the layout so that it can lie over the picture; resizeEvent() places it.
        remove_ = new MapPickerRemoveButton(this);
        remove_->setOnTap(std::move(onRemove));
        remove_->raise();
    }
    AdaptiveAspectRatioImage* picture() const { return picture_; }
    KeyTapDetector* remove() const { return remove_; }
    bool hasHeightForWidth() const override { return true; }
    // The picture alone decides the height, since the layout has no margins and the button floats.
    int heightForWidth(int width) const override { return picture_->heightForWidth(width); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        namespace m = mapPickerMetrics;
        // Follows the right edge on every resize: at a width of 300 the button starts at x = 300 -
        // 8 - 28 = 264.
        remove_->move(width() - m::removeInset - m::removeSize, m::removeInset);
        remove_->raise();
    }

private:
    AdaptiveAspectRatioImage* picture_ = nullptr;
    KeyTapDetector* remove_ = nullptr;
};

}  // namespace

// After rebuild() exactly one of empty and picture is set, and look points at that same widget.
// The widgets belong to the Qt parent tree; these are plain pointers to them.
struct MapPickerCard::State {
    std::function<void()> onRemove;
    std::optional<QString> image;
    QWidget* host = nullptr;  // the card's one child; the looks come and go inside it
    QWidget* look = nullptr;
    SituationMapEmptyPanel* empty = nullptr;
    MapPickerPictureLook* picture = nullptr;
    // Owned by the look it is set on and present only while that look fades in. Clearing the
    // look's effect deletes it, so this pointer must be reset at the same time.
    QGraphicsOpacityEffect* fade = nullptr;
    motion::AnimationController crossFade{std::chrono::milliseconds(mapPickerMetrics::crossFadeMs)};
    ListenerHandle fadeListening;
};

MapPickerCard::MapPickerCard(std::function<void()> onTap, std::function<void()> onRemove, QWidget* parent)
    : KeyTapDetector(parent), state_(std::make_unique<State>())
{
    setObjectName(QStringLiteral("MapPickerCard"));
    setRingRadius(mapPickerMetrics::radius);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    state_->onRemove = std::move(onRemove);
    setOnTap(std::move(onTap));
    // Set before the listener is attached: the card starts settled, with nothing to fade.
    state_->crossFade.setValue(1);
    state_->fadeListening = state_->crossFade.addListener([this] {
        if (state_->fade) state_->fade->setOpacity(state_->crossFade.value());
        // A settled look needs no effect: it would only cost painting.
        if (state_->crossFade.value() >= 1 && state_->look) {
            state_->look->setGraphicsEffect(nullptr);
            // setGraphicsEffect(nullptr) has just deleted the effect; a pointer left behind would
            // be written to by the next animation value.
            state_->fade = nullptr;
        }
    });
    state_->host = new QWidget;
    state_->host->setObjectName(QStringLiteral("mapPickerHost"));
    auto* hostColumn = new QVBoxLayout(state_->host);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    setChild(state_->host);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setAccessibleName(l.addMapImage()); });
    rebuild();
}

MapPickerCard::~MapPickerCard()
{
    // The listener uses state_, which is destroyed before the QWidget base removes the child
    // widgets, so it is detached first and the animation stopped after it.
    state_->fadeListening = {};
    state_->crossFade.stop();
}

void MapPickerCard::setImage(const std::optional<QString>& image)
{
    // An equal value keeps the present look, without a reload or a new fade. The comparison is on
    // the string, so only a different path or URL counts as a new picture.
    if (image == state_->image) return;
    state_->image = image;
    rebuild();
}

const std::optional<QString>& MapPickerCard::image() const
{
    return state_->image;
}

QWidget* MapPickerCard::emptyPanel() const
{
    return state_->empty;
}

AdaptiveAspectRatioImage* MapPickerCard::picture() const
{
    return state_->picture ? state_->picture->picture() : nullptr;
}

KeyTapDetector* MapPickerCard::removeButton() const
{
    return state_->picture ? state_->picture->remove() : nullptr;
}

double MapPickerCard::lookProgress() const
{
    return state_->crossFade.value();
}

int MapPickerCard::heightForWidth(int width) const
{
    // The empty panel has a fixed height and no height-for-width of its own (it would answer -1).
    return state_->picture ? state_->picture->heightForWidth(width) : mapPickerMetrics::emptyHeight;
}

QSize MapPickerCard::sizeHint() const
{
    // A card that is still narrow or not yet laid out asks for 320; an empty card 500 wide hints
    // 500 × 160.
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

void MapPickerCard::rebuild()
{
    // Must be read before the look is replaced below, as it decides whether to fade.
    const bool first = state_->look == nullptr;
    if (state_->look) {
        // Later, not now: the remove button of the old look may be the one running this.
        state_->look->setGraphicsEffect(nullptr);
        state_->fade = nullptr;
        // Hidden and taken out of the layout at once, so that the old look neither shows nor takes
        // up height while it waits for deletion.
        state_->look->hide();
        state_->host->layout()->removeWidget(state_->look);
        state_->look->deleteLater();
    }
    state_->empty = nullptr;
    state_->picture = nullptr;
    if (state_->image) {
        state_->picture = new MapPickerPictureLook(*state_->image, [this] {
            if (state_->onRemove) state_->onRemove();
        }, state_->host);
        state_->look = state_->picture;
    } else {
        state_->empty = new SituationMapEmptyPanel(state_->host);
        // The card takes the clicks: the panel is only its look.
        state_->empty->setAttribute(Qt::WA_TransparentForMouseEvents);
        state_->look = state_->empty;
    }
    state_->host->layout()->addWidget(state_->look);
    state_->look->show();
    // The height may jump between the fixed 160 and the picture's own, so host and card both tell
    // their layouts to ask again.
    state_->host->updateGeometry();
    updateGeometry();
    // The new look fades in; the first one, and every one under reduced motion, is there at once.
    if (first || motion::reducedMotion()) {
        // Stops a fade still running from an earlier swap, which would otherwise go on changing
        // the value after it is set to 1.
        state_->crossFade.stop();
        state_->crossFade.setValue(1);
        return;
    }
    state_->fade = new QGraphicsOpacityEffect(state_->look);
    state_->fade->setOpacity(0);
    state_->look->setGraphicsEffect(state_->fade);
    // The controller rests at 1 after the last swap, so it is put back to 0 before running
    // forward. The new effect is already in place by then, so the listener acts on it.
    state_->crossFade.setValue(0);
    state_->crossFade.forward();
}

QCoro::Task<std::optional<QString>> pickSituationMapFile(QWidget* context)
{
    namespace m = mapPickerMetrics;
    ImagePickOptions options;
    // A 3600 × 2400 photo fits this box at 1800 × 1200.
    options.maxSize = QSize(m::pickSide, m::pickSide);
    options.jpegQuality = m::pickQuality;
    options.limit = 1;
    auto picking = ImagePicker::instance().pickImage(context, options);
    std::optional<QString> file = co_await picking;
    co_return std::optional<QString>(file);
}

QCoro::Task<std::optional<QString>> pickSituationMapImage(QWidget* context)
{
    // The widget may be destroyed while the sheet is open; the picker then receives null instead
    // of a dangling pointer.
    const QPointer<QWidget> view(context);
    auto choosing = chooseWallPhotoGallery();
    const bool gallery = co_await choosing;
    // Closing the sheet ends the task here, before the image picker is opened.
    if (!gallery) co_return std::nullopt;
    auto picking = pickSituationMapFile(view.data());
    std::optional<QString> file = co_await picking;
    co_return std::optional<QString>(file);
}

}  // namespace vrex
