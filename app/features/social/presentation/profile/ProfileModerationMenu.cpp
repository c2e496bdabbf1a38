/*
 * Offers reporting and blocking a user from a button that opens a popup. The watch on the blocked
 * ids keeps blocked_ current, and openMenu() builds a new popup from it each time, so the second
 * item reads block or unblock as of that moment. Choosing an item closes the popup first and then
 * starts the matching coroutine on the menu widget, without waiting for it. The popup deletes
 * itself on closing, and the menu drops its pointer when that happens.
 */
#include "features/social/presentation/profile/ProfileModerationMenu.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/social/shield/ReportSheet.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/social/shield/ToggleBlockUser.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/Icons.h"
#include "platform/providers/WidgetRef.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex::userProfile {

namespace {

// An icon painted at a fixed size in a colour.
class ModerationIcon final : public QWidget {
public:
    ModerationIcon(Glyph glyph, std::function<QColor(const AppColors&)> colour, int size, QWidget* parent)
        : QWidget(parent), glyph_(glyph), colour_(std::move(colour))
    {
        setFixedSize(size, size);
        // Clicks pass through the icon to the button around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The colour is looked up at each paint, so a theme change needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintGlyph(painter, QRectF(rect()), glyph_, colour_(colorsOf(this)));
    }

private:
    Glyph glyph_;
    std::function<QColor(const AppColors&)> colour_;
};

// One item of the menu: icon and text, 48 high, highlighted under the pointer or the keyboard.
class ModerationItem final : public KeyTapDetector {
public:
    ModerationItem(Glyph glyph, QColor iconColour, QString text, std::function<void()> onTap, QWidget* parent)
        : KeyTapDetector(parent), glyph_(glyph), iconColour_(iconColour), text_(std::move(text))
    {
        namespace m = moderationMenuMetrics;
        setFixedHeight(m::itemHeight);
        setMinimumWidth(m::itemWidth);
        setAccessibleName(text_);
        setOnTap(std::move(onTap));
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        namespace m = moderationMenuMetrics;
        const auto theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Hover and keyboard focus share one highlight, the accent colour at 6 percent.
        if (isHovered() || hasFocus()) painter.fillRect(rect(), withOpacity(theme->colors.accent, 0.06));
        const QRectF icon(m::itemPadding, (height() - m::itemIcon) / 2.0, m::itemIcon, m::itemIcon);
        // An invalid colour stands for the theme's secondary text colour. It is resolved while
        // painting, so it follows a theme change.
        paintGlyph(painter, icon, glyph_, iconColour_.isValid() ? iconColour_ : theme->colors.textSecondary);
        painter.setFont(theme->text.bodyLarge.font());
        painter.setPen(theme->colors.textPrimary);
        // The text gets the width left after the icon, the gap and the right padding, and is
        // centred over the full height.
        painter.drawText(QRectF(icon.right() + m::itemGap, 0, width() - icon.right() - m::itemGap - m::itemPadding, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text_);
        // Qt allows one active painter on a widget at a time, so this one ends before the base
        // class paints.
        painter.end();
        KeyTapDetector::paintEvent(event);
    }

private:
    Glyph glyph_;
    QColor iconColour_;
    QString text_;
};

}  // namespace

// The open menu: a popup window on the surface colour with the two items.
class ProfileModerationMenu::Popup final : public QWidget {
public:
    Popup(ProfileModerationMenu* owner, bool blocked) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
    {
        namespace m = moderationMenuMetrics;
        setObjectName(QStringLiteral("profileModerationPopup"));
        // Closing deletes the popup, but only later from the event loop. An item's tap handler can
        // therefore call close() and go on using what it captured.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_TranslucentBackground);
        const auto l = l10nOf(owner);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, m::verticalPadding, 0, m::verticalPadding);
        layout->setSpacing(0);
        // The menu may be gone by the time an item is tapped; the QPointer is then null and the
        // tap only closes the popup.
        QPointer<ProfileModerationMenu> menu(owner);
        auto* report = new ModerationItem(Glyph::flag, QColor(), l->reportAction(), [this, menu] {
            close();
            if (menu) runUnawaited(menu->report());
        }, this);
        report->setObjectName(QStringLiteral("moderationReport"));
        // The icon, colour and text are chosen once, for the state passed in at opening. Only
        // blocking is shown in red; unblocking uses the same neutral colour as the report item.
        auto* block = new ModerationItem(blocked ? Glyph::lockOpen : Glyph::block,
                                         blocked ? QColor() : brand::errorRed, blocked ? l->unblockUser() : l->blockUser(),
                                         [this, menu] {
                                             close();
                                             if (menu) runUnawaited(menu->toggleBlock());
                                         },
                                         this);
        block->setObjectName(QStringLiteral("moderationBlock"));
        layout->addWidget(report);
        layout->addWidget(block);
        items_ = {report, block};
    }

    void showBelow(const QWidget* anchor)
    {
        // The size has to be settled before the move, because the right edges are aligned by the
        // popup's width. With the anchor's right edge at x 380 and a popup 200 wide, the left edge
        // lands at 180.
        adjustSize();
        const QPoint corner = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
        move(corner.x() - width(), corner.y());
        show();
        // With the first item focused, the arrow keys work from the start.
        items_.front()->setFocus(Qt::PopupFocusReason);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = moderationMenuMetrics;
        const AppColors colours = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colours.border, 1));
        painter.setBrush(colours.surface);
        // The inset of half a pixel puts the 1 pixel border on pixel centres: a 200 wide popup is
        // outlined from 0.5 to 199.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::radius, m::radius);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            const bool down = event->key() == Qt::Key_Down;
            // When the first item lacks focus, the second counts as current. The index is clamped
            // rather than wrapped: Down on the second item gives min(2, 1) = 1 and Up on the first
            // gives max(-1, 0) = 0, so the focus stays put at the ends.
            const int at = items_[0]->hasFocus() ? 0 : 1;
            items_[static_cast<std::size_t>(down ? std::min(at + 1, 1) : std::max(at - 1, 0))]->setFocus(Qt::TabFocusReason);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::vector<QWidget*> items_;
};

ProfileModerationMenu::ProfileModerationMenu(QString userId, QWidget* parent) : QWidget(parent), userId_(std::move(userId))
{
    namespace m = moderationMenuMetrics;
    setObjectName(QStringLiteral("profileModerationMenu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new ModerationIcon(Glyph::moreVert, [](const AppColors& c) { return c.textPrimary; }, m::iconSize, nullptr);
    button_ = new HitArea(icon, [this] { openMenu(); }, QString(), m::buttonSize, std::nullopt, this);
    button_->setObjectName(QStringLiteral("moderationMenuButton"));
    layout->addWidget(button_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        // The button shows just an icon, so its accessible name lists both actions for screen
        // readers.
        button_->setAccessibleName(l.reportAction() + QStringLiteral(" / ") + l.blockUser());
        button_->setToolTip(l.reportAction());
    });
    providers::watch(this, blockedUidsProvider, [this](const providers::AsyncValue<QSet<QString>>& blocked) {
        // Until the set of blocked ids has arrived the user counts as not blocked. Testing
        // hasValue() first is what allows the dereference after it.
        blocked_ = blocked.hasValue() && blocked.valueOrNull()->contains(userId_);
    });
}

ProfileModerationMenu::~ProfileModerationMenu()
{
    if (popup_) popup_->close();
}

QWidget* ProfileModerationMenu::openMenu()
{
    // At most one popup is open; a second call replaces the first.
    if (popup_) popup_->close();
    auto* popup = new Popup(this, blocked_);
    popup_ = popup;
    // A replaced popup is destroyed after popup_ already points to its successor. The comparison
    // keeps that late signal from clearing the new pointer. With this as the context, the
    // connection ends when the menu itself is destroyed.
    connect(popup, &QObject::destroyed, this, [this, popup] {
        if (popup_ == popup) popup_ = nullptr;
    });
    popup->showBelow(button_);
    return popup;
}

QWidget* ProfileModerationMenu::menu() const { return popup_; }

QCoro::Task<> ProfileModerationMenu::report()
{
    // A user report never hides the user (the sheet hides only other targets).
    const QString path = QStringLiteral("users/") + userId_;
    co_await showReportSheet(this, ReportTarget::user, path);
}

QCoro::Task<> ProfileModerationMenu::toggleBlock()
{
    // blocked_ is read when the task runs and is not changed here; the new state comes back
    // through the blockedUidsProvider watch.
    co_await toggleBlockUser(this, blocked_, userId_);
}

}  // namespace vrex::userProfile
