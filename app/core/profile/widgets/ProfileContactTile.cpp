/*
 * Shows a profile's contacts as cards that open a link or copy their value. Taps and key
 * activation come from KeyTapDetector and lead to open(); the mouse, key and context menu handlers
 * here add the ways to copy. A press starts a timer, and if it fires while the press is still
 * held, the value is copied and the coming release is turned into one that does not tap. The
 * section below arranges such tiles in a grid, or shows a text when there are none.
 */
#include "core/profile/widgets/ProfileContactTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ContactStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"
#include "platform/scopes/Haptics.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace {

constexpr std::chrono::milliseconds kCopiedNote{2000};

// The kind's gradient square with its icon in white.
class ContactBadgeSquare : public QWidget {
public:
    ContactBadgeSquare(ContactStyle style, QWidget* parent) : QWidget(parent), style_(std::move(style))
    {
        setFixedSize(contactTileMetrics::square, contactTileMetrics::square);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = contactTileMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintContactGradient(painter, QRectF(rect()), m::squareRadius, style_);
        // Centres the icon: (34 - 18) / 2 leaves 8 on each side.
        const double inset = (m::square - m::iconSize) / 2.0;
        paintGlyph(painter, QRectF(inset, inset, m::iconSize, m::iconSize), style_.icon, brand::white);
    }

private:
    ContactStyle style_;
};

}  // namespace

ProfileContactTile::ProfileContactTile(ProfileContact contact, std::function<void()> onOpen, QWidget* parent)
    : KeyTapDetector(parent), contact_(std::move(contact)), onOpen_(std::move(onOpen))
{
    namespace m = contactTileMetrics;
    setObjectName(QStringLiteral("profileContactTile"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setRingRadius(m::radius);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::padding);
    row->setSpacing(m::gap);
    row->addWidget(new ContactBadgeSquare(contactStyle(contact_.kind, contact_.index), this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    // Starts empty because the caption depends on the language; relabel() fills it in, while the
    // label comes from the contact itself and is set once.
    caption_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(m::captionSize).withWeight(m::captionWeight).withColor(t.colors.textMuted);
    }, this);
    caption_->setObjectName(QStringLiteral("profileContactCaption"));
    caption_->setMaxLines(1);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyMedium.withSize(m::labelSize).withWeight(m::labelWeight).withColor(t.colors.textPrimary);
    }, this);
    label_->setObjectName(QStringLiteral("profileContactLabel"));
    label_->setMaxLines(1);
    allowElide(label_);  // a long address or handle ends in "…"
    label_->setText(contact_.label());
    texts->addWidget(caption_);
    texts->addWidget(label_);
    row->addLayout(texts, 1);
    setOnTap([this] { open(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

ProfileContactTile::~ProfileContactTile() = default;

QString ProfileContactTile::caption() const { return caption_->text(); }

QString ProfileContactTile::label() const { return label_->text(); }

void ProfileContactTile::relabel()
{
    const auto l = l10nOf(this);
    caption_->setText(contactCaption(*l, contact_.kind));
    // Reads the caption just set, so it must come after it. With no caption the name is the label
    // alone, without a leading colon.
    setAccessibleName(caption_->text().isEmpty() ? label_->text() : caption_->text() + QStringLiteral(": ") + label_->text());
}

void ProfileContactTile::open()
{
    const std::optional<QUrl> link = contact_.uri();
    if (!link) {
        // For other kinds without a link, a tap does nothing at all.
        if (contact_.kind == ContactKind::other) copy();
        return;
    }
    scopes::Haptics::selectionClick();
    // The callback may close the page this tile is on: nothing of the tile is read after it.
    const std::function<void()> onOpen = onOpen_;
    if (onOpen) onOpen();
    // The link is a local copy, so it is still valid if the callback has destroyed the tile.
    LinkLauncher::current().launch(*link, LinkLauncher::Mode::ExternalApplication);
}

void ProfileContactTile::copy()
{
    scopes::Haptics::mediumImpact();
    QGuiApplication::clipboard()->setText(contact_.value.trimmed(), QClipboard::Clipboard);
    // The clipboard is already written at this point, so a hidden tile or a missing messenger
    // costs only the note, not the copy.
    if (!isVisible() || !router::noteMessenger()) return;
    // The new note replaces the one on screen, so repeated copies do not leave notes waiting
    // behind each other.
    router::hideCurrentNote();
    router::showNote(vrexNote(l10nOf(this)->profileContactCopied(), {.duration = kCopiedNote}));
}

void ProfileContactTile::paintEvent(QPaintEvent*)
{
    namespace m = contactTileMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path. Moving the path in by half a pixel keeps the whole
    // border inside the widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers
    // 0 to 100.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withOpacity(colours.border, m::borderOpacity), 1));
    painter.setBrush(colours.surface);
    painter.drawRoundedRect(card, m::radius, m::radius);
    // A tint laid over the finished card; a pressed tile gets the stronger one even while it is
    // also hovered.
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colours.accent, isPressed() ? 0.06 : 0.03));
        painter.drawRoundedRect(card, m::radius, m::radius);
    }
}

void ProfileContactTile::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first because the timer callback relies on its pressed state.
    KeyTapDetector::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Clears a flag left over from an earlier long press whose release never reached this tile.
    longPressed_ = false;
    pressTimer_ = clock::Clock::current().singleShot(contactTileMetrics::longPress, [this] {
        // The press may have ended without a release that cancelled the timer; then nothing is
        // copied.
        if (!isPressed()) return;
        // Tells the release handler that this press has been used up, so the same gesture does not
        // also open the link.
        longPressed_ = true;
        copy();
    });
}

void ProfileContactTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Comes before any branch, so a press let go after 200 ms cannot still copy when the 500 ms
    // are over.
    pressTimer_.cancel();
    if (longPressed_ && event->button() == Qt::LeftButton) {
        longPressed_ = false;
        // A long press ends without a tap: released outside as far as the tap target knows.
        QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(-1, -1), event->globalPosition(), Qt::LeftButton,
                            Qt::NoButton, event->modifiers());
        // The base class still has to see a release, or it would go on treating the tile as
        // pressed; the position at (-1, -1) is what keeps it from counting as a tap.
        KeyTapDetector::mouseReleaseEvent(&outside);
        event->accept();
        return;
    }
    KeyTapDetector::mouseReleaseEvent(event);
}

void ProfileContactTile::keyPressEvent(QKeyEvent* event)
{
    // Matches the platform's own copy shortcut, so on macOS it is Command+C. It is checked before
    // the base class sees the key.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    KeyTapDetector::keyPressEvent(event);
}

void ProfileContactTile::contextMenuEvent(QContextMenuEvent* event)
{
    copy();
    // Accepting the event stops it from travelling on to a parent widget, which might open a menu
    // of its own.
    event->accept();
}

// ---- ProfileContactsSection

ProfileContactsSection::ProfileContactsSection(std::vector<ProfileContact> contacts, QString emptyText, QWidget* parent)
    : QWidget(parent)
{
    namespace m = contactsSectionMetrics;
    setObjectName(QStringLiteral("profileContactsSection"));
    if (contacts.empty()) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (emptyText.isEmpty()) {
            // With neither contacts nor a text the section takes up no height in the page.
            setFixedHeight(0);
            return;
        }
        auto* empty = new StyledText(emptyText, [](const AppTheme& t) {
            TextStyle style = t.text.bodyMedium.withSize(m::emptySize).withColor(t.colors.textMuted);
            style.lineHeight = m::emptyLineHeight;
            return style;
        }, this);
        empty->setObjectName(QStringLiteral("profileContactsEmpty"));
        layout->addWidget(empty);
        return;
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(m::gap);
    grid->setVerticalSpacing(m::gap);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        // The tiles get no open callback, so a tap here goes straight to the link. The section
        // owns them as their parent, and tiles_ only points at them.
        auto* tile = new ProfileContactTile(contacts[i], {}, this);
        // Both columns equally wide, whatever the texts.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        tiles_.push_back(tile);
        // Fills row by row: index 3 lands in row 1, column 1. An odd count leaves the last row's
        // second cell empty.
        grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
}

}  // namespace vrex
