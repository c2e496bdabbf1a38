/*
 * Supplies the building blocks of the meetup page: the round header icon, the info row, the
 * owner's avatar, the selectable text and the grid of contact tiles. Each takes its content when
 * it is made and has no way here to change it, so new data means new widgets. Colours are looked
 * up when painting or through theme callbacks. The text view is the intricate one: it has no
 * scroll bars and reports a height that fits its text at the current width, so the surrounding
 * page does the scrolling.
 */
#include "features/invites/presentation/detail/MeetupDetailParts.h"

#include "core/invites/widgets/MeetupCard.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/AvatarView.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace vrex {

namespace partsM = meetupDetailPartsMetrics;

MeetupCircleIcon::MeetupCircleIcon(Glyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The circle is only a picture: mouse events pass through it to the button that wraps it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(partsM::circleSize, partsM::circleSize);
}

QSize MeetupCircleIcon::sizeHint() const
{
    return {partsM::circleSize, partsM::circleSize};
}

void MeetupCircleIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::veil, partsM::circleOpacity));
    painter.drawEllipse(QRectF(rect()));
    // Centres the icon by halving the space left over. Dividing by 2.0 keeps half pixels: a
    // difference of 15 gives an inset of 7.5, not 7.
    const double inset = (partsM::circleSize - partsM::circleIconSize) / 2.0;
    paintGlyph(painter, QRectF(inset, inset, partsM::circleIconSize, partsM::circleIconSize), glyph_, brand::white);
}

namespace {

// The icon on its tinted rounded square at the start of an info row.
class MeetupRowSquare final : public QWidget {
public:
    MeetupRowSquare(Glyph glyph, QColor colour, QWidget* parent) : QWidget(parent), glyph_(glyph), colour_(colour)
    {
        setFixedSize(partsM::rowSquare, partsM::rowSquare);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // One colour serves twice, faint for the square and at full strength for the glyph, so the
        // two match for any category.
        painter.setBrush(withOpacity(colour_, partsM::rowTintOpacity));
        painter.drawRoundedRect(QRectF(rect()), partsM::rowSquareRadius, partsM::rowSquareRadius);
        const double inset = (partsM::rowSquare - partsM::rowIconSize) / 2.0;
        paintGlyph(painter, QRectF(inset, inset, partsM::rowIconSize, partsM::rowIconSize), glyph_, colour_);
    }

private:
    Glyph glyph_;
    QColor colour_;
};

}  // namespace

// Lays out the square, the text column and an optional trailing icon. The content is taken by
// value, which lets the tap callback be moved out of it at the end.
MeetupInfoRow::MeetupInfoRow(MeetupInfoRowContent content, QWidget* parent) : KeyTapDetector(parent)
{
    setObjectName(QStringLiteral("meetupInfoRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(partsM::rowPaddingH, partsM::rowPaddingV, partsM::rowPaddingH, partsM::rowPaddingV);
    row->setSpacing(partsM::rowGap);
    row->addWidget(new MeetupRowSquare(content.icon, content.colour, this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // A row without a subtitle keeps its title in the middle of the square's height.
    column->addStretch(1);
    title_ = new StyledText(content.title, [](const AppTheme& t) {
        return TextStyle{.size = meetupDetailPartsMetrics::rowTitleSize, .weight = 700, .color = t.colors.textPrimary};
    }, this);
    title_->setObjectName(QStringLiteral("meetupInfoTitle"));
    column->addWidget(title_);
    if (content.subtitle) {
        subtitle_ = new StyledText(*content.subtitle, [](const AppTheme& t) {
            return TextStyle{.size = meetupDetailPartsMetrics::rowSubtitleSize, .color = t.colors.textSecondary};
        }, this);
        subtitle_->setObjectName(QStringLiteral("meetupInfoSubtitle"));
        column->addWidget(subtitle_);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    if (content.trailing) {
        row->addWidget(new IconView(glyphIcon(*content.trailing), partsM::trailingIconSize,
                                    [](const AppTheme& t) { return t.colors.textMuted; }, this),
                       0, Qt::AlignVCenter);
    }
    // Joins both texts so a screen reader speaks the row as one item: title "12 May" with subtitle
    // "Tomorrow" reads "12 May, Tomorrow".
    setAccessibleName(content.subtitle ? content.title + QStringLiteral(", ") + *content.subtitle : content.title);
    // Only a row with an action gets the hand cursor and stays reachable by keyboard; a plain one
    // is taken out of the Tab order.
    if (content.onTap) {
        setOnTap(std::move(content.onTap));
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

QString MeetupInfoRow::title() const
{
    return title_->text();
}

QString MeetupInfoRow::subtitle() const
{
    // A row made without a subtitle has no label for it, so the answer is a null string.
    return subtitle_ ? subtitle_->text() : QString();
}

void MeetupInfoRow::paintEvent(QPaintEvent* event)
{
    // The tint goes down first, so whatever the base class paints lies on top. A pressed row is
    // usually hovered as well; testing isPressed for the opacity gives it the stronger 0.06 and
    // not 0.03.
    if (hasOnTap() && (isHovered() || isPressed())) {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(colorsOf(this).accent, isPressed() ? 0.06 : 0.03));
    }
    KeyTapDetector::paintEvent(event);
}

QWidget* makeMeetupOwnerAvatar(const QString& name, const std::optional<QString>& photoUrl, QWidget* parent)
{
    auto* avatar = new AvatarView(AvatarLook{.radius = partsM::avatarSize / 2.0,
                                             .initialSize = 18,
                                             .initialWeight = 800,
                                             .initialUnderPhoto = true,
                                             .photoDecodeWidth = partsM::avatarDecodeWidth},
                                  QAccessible::Graphic, parent);
    avatar->setObjectName(QStringLiteral("meetupOwnerAvatar"));
    avatar->setFixedSize(partsM::avatarSize, partsM::avatarSize);
    // The initial is set in every case, so a letter is there when the photo is absent or its
    // address is blank.
    avatar->setInitial(MeetupOwnerChip::initialOf(name));
    if (photoUrl && !photoUrl->trimmed().isEmpty()) avatar->setPhoto(*photoUrl);
    return avatar;
}

// The text is set as plain text, so markup typed by the owner appears as characters and is not
// interpreted.
MeetupSelectableText::MeetupSelectableText(const QString& text, QWidget* parent) : QTextEdit(parent), text_(text)
{
    setObjectName(QStringLiteral("meetupText"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    // Without the document's default margin, the measured height is that of the text alone and its
    // left edge lines up with the card's padding.
    document()->setDocumentMargin(0);
    // The text goes in before the theme watcher is set, because applyTheme puts the line height on
    // the blocks that exist at that moment.
    setPlainText(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    watchTheme(this, [this](const AppTheme&) { applyTheme(); });
}

void MeetupSelectableText::applyTheme()
{
    const AppColors colours = colorsOf(this);
    const TextStyle style{.size = partsM::textSize, .color = colours.textPrimary};
    setFont(style.font());
    // The document gets the font as well as the widget, since heightForWidth reads the document's
    // default font for its line spacing.
    document()->setDefaultFont(style.font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colours.textPrimary);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, withOpacity(colours.accent, 0.3));
    palette.setColor(QPalette::HighlightedText, colours.textPrimary);
    setPalette(palette);
    viewport()->setPalette(palette);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // Proportional line height is a percentage, so a factor of 1.5 becomes 150. It is a property
    // of blocks and not of the font, hence the cursor that selects the whole document.
    format.setLineHeight(partsM::textLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    // The font affects the height, so the layout has to ask for the size hints again.
    updateGeometry();
}

// Lays out a copy at the asked width, so that measuring never rewraps the text on screen. The
// width is at least 1 because a negative text width would mean no wrapping at all.
int MeetupSelectableText::heightForWidth(int width) const
{
    const std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(std::max(1, width));
    // The taller lines leave their extra room below the last one too: that part is not shown.
    const double extra = (partsM::textLineHeight - 1) * QFontMetricsF(document()->defaultFont()).lineSpacing();
    return static_cast<int>(std::ceil(std::max(0.0, measured->size().height() - extra)));
}

QSize MeetupSelectableText::sizeHint() const
{
    // Wrapping needs some width, so 300 is assumed while the widget has none.
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

QSize MeetupSelectableText::minimumSizeHint() const
{
    // A minimum width of 0 lets the column get narrow, while the minimum height is the full text,
    // because lines squeezed out of view could not be scrolled to.
    return {0, heightForWidth(std::max(1, width()))};
}

void MeetupSelectableText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A new width can change the number of lines. Asking for a new layout only when the height is
    // wrong lets the process settle once both agree.
    const int wanted = heightForWidth(width());
    if (wanted != height()) updateGeometry();
}

MeetupContactTiles::MeetupContactTiles(const std::vector<ProfileContact>& contacts,
                                       std::function<void(ContactKind)> onOpen, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("meetupContacts"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(partsM::contactGap);
    grid->setVerticalSpacing(partsM::contactGap);
    // A single contact fills the whole width. Otherwise both columns stretch equally, so the last
    // tile of an odd number keeps to the left half.
    const bool single = contacts.size() == 1;
    grid->setColumnStretch(0, 1);
    if (!single) grid->setColumnStretch(1, 1);
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        std::function<void()> opened;
        if (onOpen) {
            // Each tile's callback holds its own copy of onOpen and of the kind, so it depends
            // neither on the vector nor on the loop.
            const ContactKind kind = contacts[i].kind;
            opened = [onOpen, kind] { onOpen(kind); };
        }
        auto* tile = new ProfileContactTile(contacts[i], std::move(opened), this);
        // Equal columns, whatever the texts.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        tiles_.push_back(tile);
        if (single) grid->addWidget(tile, 0, 0);
        else grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
}

}  // namespace vrex
