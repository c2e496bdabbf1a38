/*
 * Shows a popup list of actions under a button and reports the one chosen. The constructor turns
 * each item into a row with its glyph, text and tap handler; showBelow then sizes, places and
 * opens the popup and focuses the first row. A choice closes the popup before the callback runs,
 * and closing also deletes it, so a menu serves for one showing. Rows are found again by the value
 * stored as a property on them.
 */
#include "features/invites/presentation/detail/MeetupDetailMenu.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace menuM = meetupDetailMenuMetrics;

namespace {

// What a row shows for its action, settled once when the menu is built.
struct MeetupMenuLook {
    Glyph glyph;
    QString text;
};

// Block is the one action with two looks, picked by the item's unblock flag. The switch has no
// default, so compilers can warn when a new action is left out; the return after it covers values
// outside the enum.
MeetupMenuLook meetupMenuLook(const l10n::AppLocalizations& l, const MeetupMenuItem& item)
{
    switch (item.action) {
    case MeetupMenuAction::edit: return {Glyph::edit, l.edit()};
    case MeetupMenuAction::remove: return {Glyph::deleteOutline, l.delete_()};
    case MeetupMenuAction::report: return {Glyph::flag, l.reportAction()};
    case MeetupMenuAction::block:
        return item.unblock ? MeetupMenuLook{Glyph::lockOpen, l.unblockUser()} : MeetupMenuLook{Glyph::block, l.blockUser()};
    case MeetupMenuAction::adminCancel: return {Glyph::block, l.meetupAdminCancel()};
    case MeetupMenuAction::adminBan: return {Glyph::gavel, l.adminBanInvites()};
    }
    return {Glyph::info, QString()};
}

// One row: icon and text, highlighted under the pointer or the keyboard.
class MeetupMenuRow final : public KeyTapDetector {
public:
    // The value goes into the object name and into the property that values() and row() read, so
    // the two lookups depend on it being set here.
    MeetupMenuRow(MeetupMenuLook look, bool destructive, QString value, std::function<void()> onTap, QWidget* parent)
        : KeyTapDetector(parent), look_(std::move(look)), destructive_(destructive)
    {
        setObjectName(QStringLiteral("meetupMenu_") + value);
        setProperty("value", value);
        setFixedHeight(menuM::itemHeight);
        setMinimumWidth(menuM::itemWidth);
        setAccessibleName(look_.text);
        setOnTap(std::move(onTap));
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    const QString& text() const { return look_.text; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const auto theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || hasFocus()) painter.fillRect(rect(), withOpacity(theme->colors.accent, 0.06));
        // A destructive row has icon and text in the same red; otherwise the icon is a shade
        // quieter than the text.
        const QColor colour = destructive_ ? brand::errorRed : theme->colors.textPrimary;
        const QRectF icon(menuM::itemPadding, (height() - menuM::itemIcon) / 2.0, menuM::itemIcon, menuM::itemIcon);
        paintGlyph(painter, icon, look_.glyph, destructive_ ? brand::errorRed : theme->colors.textSecondary);
        painter.setFont(theme->text.bodyLarge.font());
        painter.setPen(colour);
        // The text takes what is left of the row after the icon, its gap and the padding on the
        // right.
        painter.drawText(QRectF(icon.right() + menuM::itemGap, 0, width() - icon.right() - menuM::itemGap - menuM::itemPadding,
                                height()),
                         Qt::AlignVCenter | Qt::AlignLeft, look_.text);
        // The base class may paint as well, and a widget can have only one active painter at a
        // time, so this one has to end first.
        painter.end();
        KeyTapDetector::paintEvent(event);
    }
    // Long texts, as in some translations, widen the row beyond itemWidth. The layout takes the
    // widest row, and adjustSize in showBelow passes that on to the popup.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(themeOf(this)->text.bodyLarge.font());
        const int text = metrics.horizontalAdvance(look_.text);
        return {std::max(menuM::itemWidth, menuM::itemPadding * 2 + menuM::itemIcon + menuM::itemGap + text), menuM::itemHeight};
    }

private:
    MeetupMenuLook look_;
    bool destructive_;
};

}  // namespace

// The owner is the Qt parent and supplies the language. The popup frees itself on close, so a
// pointer to it must not be used after that.
MeetupDetailMenu::MeetupDetailMenu(std::vector<MeetupMenuItem> items, std::function<void(MeetupMenuAction)> onChoose,
                                   QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("meetupDetailMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    const auto l = l10nOf(owner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, menuM::verticalPadding, 0, menuM::verticalPadding);
    layout->setSpacing(0);
    for (const MeetupMenuItem& item : items) {
        const MeetupMenuAction action = item.action;
        auto* row = new MeetupMenuRow(meetupMenuLook(*l, item), item.destructive, meetupMenuValue(action),
                                      [this, onChoose, action] {
                                          // The choice may close the page: the popup is gone first.
                                          const std::function<void(MeetupMenuAction)> choose = onChoose;
                                          // Closing schedules the popup's deletion, and this
                                          // lambda with its captures goes with the row. The local
                                          // copy keeps the callback alive even if it runs an event
                                          // loop in which that deletion happens.
                                          close();
                                          if (choose) choose(action);
                                      },
                                      this);
        layout->addWidget(row);
        rows_.push_back(row);
    }
}

// Lines up the popup's right edge with the anchor's, its top at the anchor's bottom. A popup is a
// window of its own, so the position is in screen coordinates: with the anchor ending at x 1000
// and a menu 240 wide, it starts at 760. adjustSize comes first because the width is needed for
// this.
void MeetupDetailMenu::showBelow(const QWidget* anchor)
{
    adjustSize();
    const QPoint corner = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
    move(corner.x() - width(), corner.y());
    show();
    // Focus on a row lets the keyboard work at once, without a click first.
    if (!rows_.empty()) rows_.front()->setFocus(Qt::PopupFocusReason);
}

QStringList MeetupDetailMenu::values() const
{
    QStringList values;
    for (const KeyTapDetector* row : rows_) values.push_back(row->property("value").toString());
    return values;
}

QStringList MeetupDetailMenu::texts() const
{
    QStringList texts;
    // The cast holds because the constructor puts nothing but MeetupMenuRow objects into rows_.
    for (const KeyTapDetector* row : rows_) texts.push_back(static_cast<const MeetupMenuRow*>(row)->text());
    return texts;
}

// Gives the first row with that value, or null if the menu has none, which callers have to check.
KeyTapDetector* MeetupDetailMenu::row(const QString& value) const
{
    for (KeyTapDetector* row : rows_) {
        if (row->property("value").toString() == value) return row;
    }
    return nullptr;
}

void MeetupDetailMenu::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(colours.surface);
    // A one pixel line is centred on its path; the half pixel inset puts it on whole pixels and
    // keeps the outer half from being cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), menuM::radius, menuM::radius);
}

// Receives the keys that the focused row leaves unhandled, as Qt passes those on to the parent.
void MeetupDetailMenu::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !rows_.empty()) {
        int at = 0;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i]->hasFocus()) at = static_cast<int>(i);
        }
        const int last = static_cast<int>(rows_.size()) - 1;
        // The ends hold instead of wrapping: with three rows, Down on index 2 stays at 2 and Up on
        // 0 stays at 0. Signed numbers matter here, since 0 - 1 must be -1 for the limit to work.
        // With no row focused, counting starts from the first.
        at = event->key() == Qt::Key_Down ? std::min(at + 1, last) : std::max(at - 1, 0);
        rows_[static_cast<std::size_t>(at)]->setFocus(Qt::TabFocusReason);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Leaves without a choice, so the callback is not called.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vrex
