/*
 * Arranges a dialog as one column of header, title, scrolling body and actions, and turns key
 * presses and button taps into closing its route. The constructor creates a slot for each part, so
 * parts may be added in any order between slots, while the order within a slot is the order shown.
 * The body and the actions row report a height for a given width, which lets the dialog grow when
 * texts wrap or buttons have to stack. An answer goes through finish() to whoever awaits the
 * route, whereas Escape takes the guarded way that the dismissible flag can refuse. The button
 * looks are functions of the theme, so colours are worked out when a look is asked for, not when
 * it is made.
 */
#include "core/widgets/dialogs/DialogFrame.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/router/Modals.h"
#include "platform/router/PopScope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace vrex {

namespace dialogFrameMetrics {
constexpr int padding = 24;
constexpr int closeSize = 40;
constexpr int closeIcon = 20;
constexpr int closeMargin = 8;
constexpr int headerGap = 16;
constexpr int titleGap = 8;
constexpr int leadingGap = 10;
constexpr int bodySpacing = 12;
constexpr int actionsGap = 24;
constexpr int stackedGap = 8;
constexpr int rowGap = 8;
constexpr int badgeSize = 64;
constexpr int badgeIcon = 30;
constexpr double badgeTint = 0.12;
constexpr double outlineOpacity = 0.5;
constexpr double disabledFill = 0.12;
constexpr double disabledText = 0.38;
}  // namespace dialogFrameMetrics

namespace {

// The alert's actions: one row at the right while they fit the width at their own sizes, else one
// above the other, each at the right (a longer translation takes a line of its own instead of
// being cut).
class DialogActionsRow final : public QHBoxLayout {
public:
    DialogActionsRow()
    {
        setSpacing(dialogFrameMetrics::rowGap);
        // The leading stretch takes the spare width and so pushes the buttons to the right. It is
        // an item without a widget, which buttons() has to skip.
        addStretch(1);
    }

    bool hasHeightForWidth() const override { return true; }
    // setGeometry() makes the same fitsInRow() choice, so the height promised here is the one
    // used. Buttons 100 and 140 wide need 248 with the gap: a width of 250 gives one row, 240
    // gives a stack, which at 40 px each is 40 + 8 + 40 = 88 high.
    int heightForWidth(int width) const override { return fitsInRow(width) ? rowHeight() : stack(QRect(0, 0, width, 0), false); }
    // The minimum width is that of the widest single button, not the sum of the row. With the sum,
    // the dialog could not become narrow enough for the stack to be used.
    QSize minimumSize() const override
    {
        int widest = 0;
        for (QWidget* button : buttons()) widest = std::max(widest, std::min(button->sizeHint().width(), button->minimumSizeHint().width()));
        return {widest, rowHeight()};
    }
    void setGeometry(const QRect& rect) override
    {
        if (fitsInRow(rect.width())) {
            QHBoxLayout::setGeometry(rect);
            return;
        }
        // The base of the box layout merely records the rectangle; calling QHBoxLayout here would
        // place the buttons in a row again.
        QLayout::setGeometry(rect);
        stack(rect, true);
    }

private:
    std::vector<QWidget*> buttons() const
    {
        std::vector<QWidget*> found;
        for (int i = 0; i < count(); ++i) {
            QWidget* widget = itemAt(i)->widget();
            // isHidden() is asked rather than isVisible(), because the buttons are measured before
            // the dialog is on the screen, when none of them is visible yet. A button hidden on
            // purpose takes no room.
            if (widget && !widget->isHidden()) found.push_back(widget);
        }
        return found;
    }
    bool fitsInRow(int width) const
    {
        int needed = 0;
        // The gap counts from the second button on: 100, then 100 + 140 + 8 = 248.
        for (QWidget* button : buttons()) needed += button->sizeHint().width() + (needed > 0 ? spacing() : 0);
        return needed <= width;
    }
    int rowHeight() const
    {
        int height = 0;
        for (QWidget* button : buttons()) height = std::max(height, button->sizeHint().height());
        return height;
    }
    // Places the buttons one above the other (when place is true); the height they take.
    int stack(const QRect& rect, bool place) const
    {
        int y = rect.top();
        bool first = true;
        for (QWidget* button : buttons()) {
            if (!first) y += dialogFrameMetrics::stackedGap;
            first = false;
            // A button wider than the dialog is cut down to the dialog's width, and its height is
            // then asked for that width, so a label that wraps gets its extra lines.
            const int width = std::min(rect.width(), button->sizeHint().width());
            const int height = button->hasHeightForWidth() ? button->heightForWidth(width) : button->sizeHint().height();
            // QRect::right() is the last pixel inside, hence the + 1: in a rectangle from 0 with
            // width 300 it is 299, and a button 100 wide starts at 200.
            if (place) button->setGeometry(rect.right() + 1 - width, y, width, height);
            y += height;
        }
        return y - rect.top();
    }
};

}  // namespace

// The scrolling body: as tall as its content at the given width, shorter (and scrolling) when the
// dialog has to be, but never below a few lines.
class DialogBodyScroll : public FittedScrollArea {
public:
    explicit DialogBodyScroll(QWidget* parent) : FittedScrollArea(parent)
    {
        // Preferred in both directions lets the layout shrink the area below its hint, down to
        // minimumSizeHint(), when the window is low.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (!content) return QSize(0, 0);
        // The height is taken at the content's own preferred width; at another width the layout
        // asks heightForWidth() again.
        const int width = content->sizeHint().width();
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override { return QSize(0, std::min(sizeHint().height(), 3 * fontMetrics().height())); }

protected:
    bool event(QEvent* event) override
    {
        // The content's size changed (an error line shown, a part hidden). Its layout stops at the
        // viewport: tell the dialog's layout, so the dialog is placed again around it instead of
        // scrolling its new part out of sight.
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
        return FittedScrollArea::event(event);
    }
};

VrexDialogFrame::VrexDialogFrame(DialogLayout layout, QWidget* parent) : QWidget(parent), layout_(layout)
{
    using namespace dialogFrameMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    // A click on an empty part gives the frame itself the focus, so Escape and Enter still arrive
    // in keyPressEvent().
    setFocusPolicy(Qt::ClickFocus);
    // The dialog's say over the back step: refused while it may not be dismissed.
    new router::PopScope(this, [this] { return dismissible_; });

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(padding, padding, padding, padding);
    // The column adds no spacing of its own: setHeader() and setTitle() bring their gap along, so
    // a dialog without a header leaves no hole at the top.
    column_->setSpacing(0);
    headerSlot_ = new QVBoxLayout;
    headerSlot_->setSpacing(0);
    column_->addLayout(headerSlot_);
    titleSlot_ = new QVBoxLayout;
    titleSlot_->setSpacing(0);
    column_->addLayout(titleSlot_);

    scroll_ = new DialogBodyScroll(this);
    body_ = new QWidget;
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(0, 0, 0, 0);
    bodyColumn_->setSpacing(bodySpacing);
    scroll_->setWidget(body_);
    // A hidden widget takes no place in the layout. addBody() shows the area with the first part,
    // so a dialog with just a title has no empty body.
    scroll_->hide();
    // The stretch gives spare height to the body and leaves the other parts at their own size.
    column_->addWidget(scroll_, 1);

    if (layout_ == DialogLayout::centred) {
        auto* stacked = new QVBoxLayout;
        stacked->setSpacing(stackedGap);
        actions_ = stacked;
    } else {
        actions_ = new DialogActionsRow;
    }
    column_->addSpacing(actionsGap);
    column_->addLayout(actions_);
    watchTheme(this, [this](const AppTheme& theme) {
        // The alert's actions sit in the theme's actions padding; the question's in the frame's own.
        const QMargins actions = theme.dialog.actionsPadding;
        // Both branches read the top margin back instead of resetting it, since addCloseButton()
        // may have raised it from 24 to 48 and a theme change must not move the content under the
        // cross.
        if (layout_ == DialogLayout::standard) {
            column_->setContentsMargins(dialogFrameMetrics::padding, column_->contentsMargins().top(),
                                        actions.right(), actions.bottom());
        } else {
            column_->setContentsMargins(dialogFrameMetrics::padding, column_->contentsMargins().top(),
                                        dialogFrameMetrics::padding, actions.bottom() + 4);
        }
    });
}

HitArea* VrexDialogFrame::addCloseButton(std::function<void()> onClose)
{
    using namespace dialogFrameMetrics;
    // A frame has one cross: a further call returns the existing one, and its onClose is not used.
    if (closeButton_) return closeButton_;
    auto* icon = new IconView(glyphIcon(Glyph::close), closeIcon, [](const AppTheme& t) { return t.colors.textSecondary; });
    // The frame may not be in a window yet, so this can be the fallback language; showEvent() sets
    // the tooltip again.
    const auto catalogue = catalogueOrFallback(this);
    closeButton_ = new HitArea(icon, std::move(onClose), catalogue->commonClose(), closeSize, std::nullopt, this);
    closeButton_->setToolTip(catalogue->commonClose());
    // The cross has the top right corner to itself; the content starts under it.
    const QMargins m = column_->contentsMargins();
    // The new top margin is 8 + 40 = 48, exactly the lower edge of the cross.
    column_->setContentsMargins(m.left(), closeMargin + closeSize, m.right(), m.bottom());
    placeCloseButton();
    return closeButton_;
}

void VrexDialogFrame::placeCloseButton()
{
    using namespace dialogFrameMetrics;
    if (!closeButton_) return;
    // The cross is outside the column, so it is placed by hand here and after each resize. In a
    // frame 400 wide it starts at 400 - 8 - 40 = 352. Raising it keeps it above parts added later.
    closeButton_->setGeometry(width() - closeMargin - closeSize, closeMargin, closeSize, closeSize);
    closeButton_->raise();
}

void VrexDialogFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCloseButton();
}

void VrexDialogFrame::setHeader(QWidget* header, Qt::Alignment alignment)
{
    // An alignment from the caller wins. In the standard layout an empty one stays empty, which
    // lets the header fill the width.
    if (!alignment && layout_ == DialogLayout::centred) alignment = Qt::AlignHCenter;
    headerSlot_->addWidget(header, 0, alignment);
    headerSlot_->addSpacing(dialogFrameMetrics::headerGap);
}

StyledText* VrexDialogFrame::setTitle(const QString& title, QWidget* leading)
{
    // Once there is a title, a call changes its text and nothing else; a leading widget passed
    // then is not placed.
    if (title_) {
        title_->setText(title);
        return title_;
    }
    title_ = new StyledText(title, [](const AppTheme& t) { return t.dialog.title; });
    if (layout_ == DialogLayout::centred) title_->setAlignment(Qt::AlignHCenter);
    if (leading) {
        auto* row = new QHBoxLayout;
        row->setSpacing(dialogFrameMetrics::leadingGap);
        row->addWidget(leading, 0, Qt::AlignVCenter);
        // The stretch gives the title the rest of the row, so a long one wraps beside the leading
        // widget.
        row->addWidget(title_, 1, Qt::AlignVCenter);
        titleSlot_->addLayout(row);
    } else {
        titleSlot_->addWidget(title_);
    }
    titleSlot_->addSpacing(dialogFrameMetrics::titleGap);
    return title_;
}

void VrexDialogFrame::addBody(QWidget* widget)
{
    bodyColumn_->addWidget(widget);
    scroll_->show();
    scroll_->updateGeometry();
}

StyledText* VrexDialogFrame::addBodyText(const QString& text)
{
    auto* label = new StyledText(text, [](const AppTheme& t) { return t.dialog.content; });
    if (layout_ == DialogLayout::centred) label->setAlignment(Qt::AlignHCenter);
    addBody(label);
    return label;
}

void VrexDialogFrame::replaceBody(QWidget* old, QWidget* replacement)
{
    // A null widget, or one that is not in the body, has no place to take over, so the replacement
    // goes to the end.
    const int index = old ? bodyColumn_->indexOf(old) : -1;
    if (index < 0) {
        addBody(replacement);
    } else {
        // Inserting first pushes the old widget one further: A, B, C with B replaced becomes A,
        // new, B, C and then A, new, C. Hiding is needed because deleteLater() waits for the event
        // loop and the old part would stay visible until then. The delay also allows the old
        // widget itself to be the one that started the replacement.
        bodyColumn_->insertWidget(index, replacement);
        old->hide();
        old->deleteLater();
        bodyColumn_->removeWidget(old);
    }
    scroll_->updateGeometry();
}

void VrexDialogFrame::setBodySpacing(int spacing)
{
    bodyColumn_->setSpacing(spacing);
}

QWidget* VrexDialogFrame::bodyArea() const
{
    return body_;
}

// The layout makes the button a child of the frame, so the caller does not own the pointer it
// gets; it is meant for naming the button or for setDefaultAction().
ActionButton* VrexDialogFrame::addAction(QString label, std::function<void()> onTap, ActionButton::StyleOf style)
{
    auto* button = new ActionButton(std::move(label), std::move(onTap), std::move(style));
    if (layout_ == DialogLayout::centred) {
        button->setFullWidth(true);
        actions_->addWidget(button);
    } else {
        actions_->addWidget(button);
    }
    return button;
}

void VrexDialogFrame::setPreferredWidth(int width)
{
    preferredWidth_ = width;
    updateGeometry();
}

QSize VrexDialogFrame::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (preferredWidth_ > 0) {
        hint.setWidth(preferredWidth_);
        // A different width wraps the texts differently, so the height belonging to the natural
        // width would no longer fit. A preferred width of 0 leaves the hint as it is.
        if (hasHeightForWidth()) hint.setHeight(heightForWidth(preferredWidth_));
    }
    return hint;
}

void VrexDialogFrame::finish(std::any value)
{
    // This pop is not the guarded one, so the dialog's own actions can close it even while it may
    // not be dismissed.
    popOwnRoute(this, std::move(value));
}

void VrexDialogFrame::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries the keypad modifier, which is therefore disregarded; with
    // Shift, Ctrl or Alt the key is passed on. Repeats are left out below, so a key still held
    // from opening the dialog does not answer it.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (event->key() == Qt::Key_Escape && plain && !event->isAutoRepeat()) {
        // The guarded step asks the route's scope, which reads dismissible_ at that moment. The
        // key counts as handled even when the answer is no.
        maybePopOwnRoute(this);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain && !event->isAutoRepeat()) {
        // The pointer is guarded and becomes null if the button is deleted. Without a usable
        // default action, Enter falls through to the ordinary handling.
        if (defaultAction_ && defaultAction_->isEnabled() && defaultAction_->hasOnTap()) {
            defaultAction_->activate();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void VrexDialogFrame::showEvent(QShowEvent* event)
{
    // Built before it had a place in the window: the close label in the language of that place.
    if (closeButton_) {
        if (const auto catalogue = catalogueOf(this)) closeButton_->setToolTip(catalogue->commonClose());
    }
    QWidget::showEvent(event);
}

// --- button looks ---

ActionButton::StyleOf dialogConfirmButtonStyle(QColor colour, std::function<bool()> enabled)
{
    return [colour, enabled = std::move(enabled)](const AppTheme& theme) {
        ButtonStyle s = theme.elevatedButton;
        // The question is put each time the look is worked out, so the answer may change while the
        // dialog is open. An empty function counts as enabled.
        if (enabled && !enabled()) {
            s.background = withOpacity(theme.colors.textPrimary, dialogFrameMetrics::disabledFill);
            s.foreground = withOpacity(theme.colors.textPrimary, dialogFrameMetrics::disabledText);
        } else {
            s.background = colour;
            s.foreground = brand::white;
        }
        // The text style has a colour of its own, which has to follow the foreground, or the label
        // would keep the theme's colour.
        s.text.color = s.foreground;
        return s;
    };
}

ActionButton::StyleOf dialogOutlinedButtonStyle(QColor colour)
{
    return [colour](const AppTheme& theme) {
        ButtonStyle s = theme.outlinedButton;
        s.foreground = colour;
        s.side = withOpacity(colour, dialogFrameMetrics::outlineOpacity);
        s.text.color = colour;
        return s;
    };
}

ActionButton::StyleOf dialogFilledButtonStyle()
{
    return [](const AppTheme& theme) { return theme.filledButton; };
}

ActionButton::StyleOf dialogTextButtonStyle()
{
    return [](const AppTheme& theme) {
        ButtonStyle s = theme.textButton;
        // The text button follows the mode's accent, as the theme's other accents do.
        s.foreground = theme.colors.accent;
        s.text.color = theme.colors.accent;
        return s;
    };
}

// --- icon badge ---

DialogIconBadge::DialogIconBadge(QIcon icon, QColor tint, ColourOf iconColour, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), tint_(tint), iconColour_(std::move(iconColour))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(dialogFrameMetrics::badgeSize, dialogFrameMetrics::badgeSize);
    // The icon colour is looked up while painting, so a repaint is all that a theme change needs.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QColor DialogIconBadge::fill() const
{
    return withOpacity(tint_, dialogFrameMetrics::badgeTint);
}

QColor DialogIconBadge::iconColour() const
{
    // The function is called without a test, so the badge must be made with one that is not empty.
    return iconColour_(*themeOf(this));
}

QSize DialogIconBadge::sizeHint() const
{
    return QSize(dialogFrameMetrics::badgeSize, dialogFrameMetrics::badgeSize);
}

void DialogIconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawEllipse(QRectF(rect()));
    const double icon = dialogFrameMetrics::badgeIcon;
    // The icon is centred: (64 - 30) / 2 = 17 px from each edge.
    paintIcon(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), icon_, iconColour());
}

// --- simple alert ---

QCoro::Task<std::optional<int>> showVrexAlert(VrexAlert alert)
{
    // Read before the alert is moved into the builder, because the value is needed in two places:
    // the frame's flag governs Escape and the back step, the route option below a click outside.
    const bool dismissible = alert.dismissible;
    router::ModalBuilder build = [alert = std::move(alert)]() -> QWidget* {
        auto* frame = new VrexDialogFrame(DialogLayout::standard);
        frame->setDismissible(alert.dismissible);
        frame->setTitle(alert.title);
        if (!alert.body.isEmpty()) frame->addBodyText(alert.body);
        for (std::size_t i = 0; i < alert.actions.size(); ++i) {
            const VrexAlertAction& action = alert.actions[i];
            ActionButton::StyleOf look = dialogTextButtonStyle();
            if (action.look == VrexAlertAction::Look::filled) look = dialogFilledButtonStyle();
            if (action.look == VrexAlertAction::Look::destructive) {
                look = [](const AppTheme& theme) {
                    ButtonStyle s = theme.filledButton;
                    s.background = brand::errorRed;
                    return s;
                };
            }
            // finish() keeps the value in a std::any together with its exact type, so the index is
            // turned into the int that showDialog<int> names.
            const int index = static_cast<int>(i);
            ActionButton* button = frame->addAction(action.label, [frame, index] { frame->finish(index); }, look);
            // If several actions are marked as default, the last one wins.
            if (action.isDefault) frame->setDefaultAction(button);
        }
        return frame;
    };
    router::DialogOptions options;
    options.barrierDismissible = dismissible;
    auto shown = router::showDialog<int>(std::move(build), options);
    co_return co_await shown;
}

}  // namespace vrex
