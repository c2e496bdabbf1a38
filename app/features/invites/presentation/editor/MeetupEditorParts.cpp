/*
 * Paints and lays out the editor's controls, which hold no form data beyond what they show: taps
 * go out through the callbacks given at construction, and the editor pushes state back in through
 * setters such as setSelected, setText and setPhoto. Most of them draw themselves in paintEvent
 * from that state and the current theme, so a setter stores its value and asks for a repaint.
 * Where a size hint depends on the label, its sums mirror the offsets used when painting and the
 * two must change together.
 */
#include "features/invites/presentation/editor/MeetupEditorParts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ContactStyle.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"
#include "platform/motion/MotionSettings.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <chrono>

namespace vrex {

namespace mep = meetupEditorPartsMetrics;

namespace {

QColor mixedColour(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// Measuring and painting both take their font from here, so text widths agree. Callers that need
// only the font pass an empty colour.
TextStyle partLabelStyle(double size, int weight, QColor colour)
{
    return TextStyle{.size = size, .weight = weight, .color = colour};
}

constexpr std::chrono::milliseconds kPillChange{150};

}  // namespace

// --- MeetupCategoryPill ---

MeetupCategoryPill::MeetupCategoryPill(InviteCategory category, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), category_(category), animation_(kPillChange)
{
    setObjectName(QStringLiteral("meetupCategoryPill_") + inviteCategoryName(category));
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(mep::pillHeight / 2.0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each animation step only repaints; paintEvent reads the current value itself.
    animating_ = animation_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
    // The label is set only here, and the pill's width depends on it, so a change of language has
    // to update the geometry as well as repaint.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_ = meetupCategoryLabel(l, category_);
        setAccessibleName(label_);
        updateGeometry();
        update();
    });
}

void MeetupCategoryPill::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    // A pill that is not on screen, or one under reduced motion, jumps to its end value. A choice
    // made before the editor shows is therefore already filled in when it appears.
    if (!isVisible() || motion::reducedMotion()) animation_.setValue(selected ? 1 : 0);
    else if (selected) animation_.forward();
    else animation_.reverse();
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

QSize MeetupCategoryPill::sizeHint() const
{
    // Measured at weight 700, the selected weight, although an unselected label is drawn at 600,
    // so that choosing a pill does not change its width. A 60 px label gives 14 * 2 + 18 + 8 + 60
    // + 2 = 116 px.
    const QFontMetrics metrics(partLabelStyle(mep::pillTextSize, 700, {}).font());
    return {mep::pillPaddingX * 2 + mep::pillIcon + mep::pillGap + metrics.horizontalAdvance(label_) + 2, mep::pillHeight};
}

void MeetupCategoryPill::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    const MeetupStyle style = meetupStyle(category_);
    const double t = animation_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = box.height() / 2;
    // The unselected look below, the gradient fading in over it.
    painter.setPen(QPen(theme.colors.border, 1));
    painter.setBrush(theme.colors.surface);
    painter.drawRoundedRect(box, r, r);
    if (t > 0) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        QColor start = style.gradientStart;
        QColor end = style.gradientEnd;
        start.setAlphaF(float(t));
        end.setAlphaF(float(t));
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, end);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(box, r, r);
    }
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        // The hover tint follows the fill beneath it: white once the gradient is more than half
        // faded in, the category's accent before that.
        painter.setBrush(withOpacity(t > 0.5 ? brand::white : style.accent, isPressed() ? 0.14 : 0.07));
        painter.drawRoundedRect(box, r, r);
    }
    const QColor iconColour = mixedColour(style.accent, brand::white, t);
    const QColor textColour = mixedColour(theme.colors.textPrimary, brand::white, t);
    const QRectF icon(mep::pillPaddingX, (height() - mep::pillIcon) / 2.0, mep::pillIcon, mep::pillIcon);
    paintGlyph(painter, icon, style.icon, iconColour);
    // The weight switches at once with selected_, while the colours ease with t.
    painter.setFont(partLabelStyle(mep::pillTextSize, selected_ ? 700 : 600, {}).font());
    painter.setPen(textColour);
    // Starts after the icon and its gap, at x = 40, and reaches 2 px into the right padding as
    // slack. At the hinted width of 116 px, a 60 px label gets 64 px.
    const QRect text(mep::pillPaddingX + mep::pillIcon + mep::pillGap, 0, width() - mep::pillPaddingX * 2 - mep::pillIcon - mep::pillGap + 2,
                     height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// --- MeetupPickerTile ---

MeetupPickerTile::MeetupPickerTile(Glyph icon, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), icon_(icon)
{
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(mep::tileRadius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void MeetupPickerTile::setText(const QString& text, bool placeholder)
{
    text_ = text;
    placeholder_ = placeholder;
    setAccessibleName(text);
    update();
}

// The button is created on the first call with an action, and later calls only swap its action and
// tooltip. An empty function deletes it, which also gives its space back to the text, since
// paintEvent tests clear_.
void MeetupPickerTile::setOnClear(std::function<void()> onClear, const QString& tooltip)
{
    if (!onClear) {
        delete clear_;
        clear_ = nullptr;
        update();
        return;
    }
    if (!clear_) {
        auto* cross = new IconView(glyphIcon(Glyph::close), mep::clearIcon, [](const AppTheme& t) { return t.colors.textMuted; });
        clear_ = new HitArea(cross, {}, tooltip, mep::clearSize, std::nullopt, this);
        clear_->setObjectName(QStringLiteral("meetupTileClear"));
        // A child made after its parent is already visible stays hidden until it is shown
        // explicitly.
        clear_->show();
    }
    clear_->setOnTap(std::move(onClear));
    clear_->setToolTip(tooltip);
    // Adding the button does not resize the tile, so no resize event would place it. The handler
    // ignores its argument, which makes null fine here.
    resizeEvent(nullptr);
    update();
}

QSize MeetupPickerTile::sizeHint() const
{
    return {160, mep::tileHeight};
}

QSize MeetupPickerTile::minimumSizeHint() const
{
    return {80, mep::tileHeight};
}

void MeetupPickerTile::resizeEvent(QResizeEvent*)
{
    // Sits 6 px from the right edge, centred vertically. The width kept free for it in paintEvent,
    // clearSize + 8, covers this inset plus 2 px between text and button.
    if (clear_) clear_->setGeometry(width() - mep::clearSize - 6, (height() - mep::clearSize) / 2, mep::clearSize, mep::clearSize);
}

void MeetupPickerTile::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.colors.border, 1));
    painter.setBrush(theme.colors.surface);
    painter.drawRoundedRect(box, mep::tileRadius, mep::tileRadius);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.colors.accent, isPressed() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, mep::tileRadius, mep::tileRadius);
    }
    const QRectF icon(mep::tilePaddingX, (height() - mep::tileIcon) / 2.0, mep::tileIcon, mep::tileIcon);
    paintGlyph(painter, icon, icon_, theme.colors.accent);
    const int left = mep::tilePaddingX + mep::tileIcon + mep::tileGap;
    const int right = clear_ ? mep::clearSize + 8 : mep::tilePaddingX;
    // The text starts at 14 + 20 + 10 = 44 px. A 160 px wide tile leaves 102 px for it, or 76 px
    // with the clear button; a very narrow tile ends at zero instead of a negative width.
    const QRect textBox(left, 4, std::max(0, width() - left - right), height() - 8);
    painter.setFont(partLabelStyle(mep::tileTextSize, 700, {}).font());
    painter.setPen(placeholder_ ? theme.colors.textMuted : theme.colors.textPrimary);
    // Two lines at most, the second elided.
    const QFontMetrics metrics = painter.fontMetrics();
    QString shown = text_;
    if (metrics.horizontalAdvance(text_) > textBox.width()) {
        // Shortens the text one character at a time until the first line fits.
        int cut = text_.size();
        while (cut > 0 && metrics.horizontalAdvance(text_.left(cut)) > textBox.width()) --cut;
        // Moves the break back to the last space within the part that fits. If "Saturday 14 J" is
        // what fits of "Saturday 14 June", the lines become "Saturday 14" and "June". Without a
        // space to break at, the word is split where the room ends.
        const int space = text_.left(cut).lastIndexOf(QLatin1Char(' '));
        if (space > 0) cut = space;
        shown = text_.left(cut).trimmed() + QLatin1Char('\n') +
                metrics.elidedText(text_.mid(cut).trimmed(), Qt::ElideRight, textBox.width());
    }
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

// --- MeetupContactChip ---

MeetupContactChip::MeetupContactChip(ProfileContact contact, QString label, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), contact_(std::move(contact))
{
    // Reads the kind from contact_, because the parameter has already been moved from.
    setObjectName(QStringLiteral("meetupContact_") + contactKindName(contact_->kind));
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(mep::chipHeight / 2.0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
    setLabel(label);
}

// Without an icon the chip shows only its label, with a small 4 px lead in the icon's place.
MeetupContactChip::MeetupContactChip(std::optional<Glyph> icon, QString label, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), icon_(icon)
{
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(mep::chipHeight / 2.0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
    setLabel(label);
}

void MeetupContactChip::setSelected(bool selected)
{
    selected_ = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

// Both constructors set their first label through here, so the accessible name and the geometry
// are handled in one place.
void MeetupContactChip::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize MeetupContactChip::sizeHint() const
{
    const QFontMetrics metrics(partLabelStyle(mep::chipTextSize, 600, {}).font());
    // The label is capped at 180 px and elided when painted, so a long contact name cannot stretch
    // the chip further.
    const int text = std::min(mep::chipLabelMax, metrics.horizontalAdvance(label_) + 2);
    // The lead must equal the distance x advances in paintEvent: 22 + 8 = 30 for a contact, 18 + 8
    // = 26 for an icon, else 4. A contact with a 100 px label is 20 + 30 + 102 = 152 px wide.
    const int lead = contact_ ? mep::chipAvatar + mep::chipGap : icon_ ? mep::chipIcon + mep::chipGap : 4;
    return {mep::chipPaddingX * 2 + lead + text, mep::chipHeight};
}

void MeetupContactChip::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = box.height() / 2;
    painter.setPen(QPen(selected_ ? brand::blue : theme.colors.border, selected_ ? 1.5 : 1));
    painter.setBrush(selected_ ? withOpacity(brand::blue, mep::selectedTint) : theme.colors.surface);
    painter.drawRoundedRect(box, r, r);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.colors.accent, isPressed() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, r, r);
    }
    int x = mep::chipPaddingX;
    if (contact_) {
        const ContactStyle style = contactStyle(contact_->kind, contact_->index);
        const QRectF square(x, (height() - mep::chipAvatar) / 2.0, mep::chipAvatar, mep::chipAvatar);
        // The style's end points are fractions of the square, scaled here to its position and
        // size: (0, 0) to (1, 1) would run from the top left to the bottom right corner.
        QLinearGradient gradient(square.left() + style.from.x() * square.width(), square.top() + style.from.y() * square.height(),
                                 square.left() + style.to.x() * square.width(), square.top() + style.to.y() * square.height());
        // Spreads the colours evenly, so three of them land at 0, 0.5 and 1. A single colour goes
        // to 0, which avoids dividing by zero.
        for (std::size_t i = 0; i < style.colours.size(); ++i)
            gradient.setColorAt(style.colours.size() > 1 ? double(i) / double(style.colours.size() - 1) : 0, style.colours[i]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(square, mep::chipAvatarRadius, mep::chipAvatarRadius);
        const double inset = (mep::chipAvatar - mep::chipAvatarIcon) / 2.0;
        paintGlyph(painter, square.adjusted(inset, inset, -inset, -inset), style.icon, brand::white);
        x += mep::chipAvatar + mep::chipGap;
    } else if (icon_) {
        paintGlyph(painter, QRectF(x, (height() - mep::chipIcon) / 2.0, mep::chipIcon, mep::chipIcon), *icon_,
                   selected_ ? theme.colors.accent : theme.colors.textSecondary);
        x += mep::chipIcon + mep::chipGap;
    } else {
        x += 4;
    }
    painter.setFont(partLabelStyle(mep::chipTextSize, 600, {}).font());
    painter.setPen(selected_ ? theme.colors.accent : theme.colors.textPrimary);
    // At the hinted 152 px for a 100 px label, x is 40 and the room is 152 - 40 - 10 + 2 = 104 px,
    // so the label is not elided. A chip squeezed narrower elides it.
    const int room = std::min(mep::chipLabelMax, width() - x - mep::chipPaddingX + 2);
    painter.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(label_, Qt::ElideRight, room));
}

// --- MeetupNoContactCard ---

MeetupNoContactCard::MeetupNoContactCard(std::function<void()> onAdd, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("meetupNoContactCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(12);
    row->addWidget(new IconView(glyphIcon(Glyph::alternateEmail), mep::noContactIcon,
                                [](const AppTheme& t) { return t.colors.accent; }, this),
                   0, Qt::AlignVCenter);
    auto* text = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 14, .weight = 500, .color = t.colors.textSecondary};
    }, this);
    // The stretch gives the explanation all spare width, while the button keeps its own size.
    row->addWidget(text, 1);
    auto* label = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 14, .weight = 700, .color = t.colors.accent};
    });
    label->setMaxLines(1);
    add_ = new KeyTapDetector(label, std::move(onAdd), this, 8);
    add_->setObjectName(QStringLiteral("meetupAddContact"));
    add_->setCursor(Qt::PointingHandCursor);
    add_->setContentsMargins(8, 6, 8, 6);
    row->addWidget(add_, 0, Qt::AlignVCenter);
    watchTheme(this, [this](const AppTheme&) { update(); });
    // Both texts are created empty and get their wording here. The button's accessible name is set
    // separately, as the focusable part is the detector around the label.
    watchL10n(this, [text, label, this](const l10n::AppLocalizations& l) {
        text->setText(l.meetupAddContactFirst());
        label->setText(l.meetupAddContactButton());
        add_->setAccessibleName(l.meetupAddContactButton());
    });
}

void MeetupNoContactCard::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.colors.border, 1));
    painter.setBrush(theme.colors.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), mep::tileRadius, mep::tileRadius);
}

// --- MeetupPhotoPreview ---

MeetupPhotoPreview::MeetupPhotoPreview(std::function<void()> onChange, std::function<void()> onRemove, QWidget* parent)
    : KeyTapDetector(parent)
{
    setObjectName(QStringLiteral("meetupPhotoPreview"));
    setOnTap(std::move(onChange));
    setCursor(Qt::PointingHandCursor);
    setRingRadius(mep::photoRadius);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tells layouts that the height follows the width: 320 px wide gives 180 px high, which is
    // also the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* cross = new IconView(glyphIcon(Glyph::close), mep::removeIcon, [](const AppTheme&) { return brand::white; });
    remove_ = new HitArea(cross, std::move(onRemove), QString(), mep::removeSize, std::nullopt, this);
    remove_->setObjectName(QStringLiteral("meetupPhotoRemove"));
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        remove_->setToolTip(l.profileRemovePhoto());
        remove_->setAccessibleName(l.profileRemovePhoto());
    });
}

MeetupPhotoPreview::~MeetupPhotoPreview() = default;

void MeetupPhotoPreview::setPhoto(const std::optional<QString>& file, const std::optional<QString>& url)
{
    // The prefix keeps a path and an address with the same characters apart. No photo gives the
    // empty identity, which is also the initial one, so clearing an empty preview does nothing.
    const QString identity = file ? QStringLiteral("file:") + *file : url ? QStringLiteral("url:") + *url : QString();
    if (identity == identity_) return;
    identity_ = identity;
    // The old subscription is let go before its source, so that the preview follows only the photo
    // it now shows.
    listening_ = ListenerHandle();
    source_.reset();
    if (file) source_ = fileImageProvider(*file);
    else if (url) source_ = cachedImageProvider(*url);
    // Success and failure both just repaint, since paintEvent asks the source for its state and
    // picks the image, the broken icon or the add icon.
    if (source_) listening_ = source_->listen([this](const QImage&) { update(); }, [this](std::exception_ptr) { update(); });
    update();
}

// False without a photo, and also while one is loading or after it failed.
bool MeetupPhotoPreview::hasImage() const
{
    return source_ && source_->isReady();
}

QSize MeetupPhotoPreview::sizeHint() const
{
    return {320, 180};
}

void MeetupPhotoPreview::resizeEvent(QResizeEvent*)
{
    // Kept at the top right on each resize: at 320 px wide the button is at x = 320 - 32 - 8 =
    // 280, y = 8.
    remove_->move(width() - mep::removeSize - mep::removeInset, mep::removeInset);
}

void MeetupPhotoPreview::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), mep::photoRadius, mep::photoRadius);
    // Everything below is cut to the rounded corners, the backing colour and the picture alike.
    painter.setClipPath(clip);
    painter.fillRect(rect(), theme.colors.border);
    if (source_ && source_->isReady()) {
        const QImage& image = source_->image();
        // Cover: the picture scaled to fill, its middle shown.
        const QSizeF scaled = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // The overhang is split evenly between both sides. A 400 x 400 picture in a 320 x 180
        // preview scales to 320 x 320 and starts at y = (180 - 320) / 2 = -70.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
        painter.drawImage(target, image);
    } else {
        const double side = 36;
        paintGlyph(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                   source_ && source_->hasFailed() ? Glyph::brokenImage : Glyph::addPhotoAlternate, theme.colors.textMuted);
    }
    // The remove button's round dark backing.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(onPhoto::veil, 140));
    // Follows the button's geometry, inset by 2 px to a 28 px circle. Child widgets paint after
    // their parent, so the white cross lands on top of it.
    painter.drawEllipse(QRectF(remove_->geometry()).adjusted(2, 2, -2, -2));
}

}  // namespace vrex
