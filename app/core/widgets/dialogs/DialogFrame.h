#pragma once

#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QVBoxLayout;
class QHBoxLayout;

namespace vrex {

class DialogBodyScroll;

// How the frame arranges its parts.
enum class DialogLayout {
    // Alert dialogs: the title on the left, the body, a row of actions at the bottom right.
    standard,
    // Questions: a header (an icon badge) and the title centred, the actions stacked full width.
    centred,
};

// The one frame of the application's dialogs, in the theme's dialog look (title 20 weight 800,
// content 15 in the secondary text colour, 24 px padding): an optional close cross at the top
// right, an optional header, the title, a body that scrolls when the window is too low for it, and
// the actions. Escape takes the guarded step back of the dialog (so it closes without a value
// unless the dialog may not be dismissed); Enter runs the default action while it is enabled and no
// button has the focus (a focused button takes its own Enter). Build it in a showDialog builder:
//
//     auto* frame = new VrexDialogFrame(DialogLayout::standard);
//     frame->setTitle(l.commonOpenLink());
//     frame->addBodyText(l.openLinkHelp());
//     frame->addAction(l.cancel(), [frame] { frame->finish(); }, dialogTextButtonStyle());
//     frame->setDefaultAction(frame->addAction(l.commonOpen(), submit, dialogFilledButtonStyle()));
class VrexDialogFrame : public QWidget {
    Q_OBJECT
public:
    explicit VrexDialogFrame(DialogLayout layout = DialogLayout::standard, QWidget* parent = nullptr);

    DialogLayout dialogLayout() const { return layout_; }

    // The cross at the top right, with the catalogue's close tooltip; it runs onClose.
    HitArea* addCloseButton(std::function<void()> onClose);
    HitArea* closeButton() const { return closeButton_; }
    // Above the title (an icon badge); centred in the centred layout unless told otherwise.
    void setHeader(QWidget* header, Qt::Alignment alignment = {});
    // The title, with an optional widget (an icon) leading it in its row.
    StyledText* setTitle(const QString& title, QWidget* leading = nullptr);
    StyledText* title() const { return title_; }
    // Added to the scrolling body, in order. A body text is in the dialog's content style (centred
    // in the centred layout).
    void addBody(QWidget* widget);
    // The gap between the body's parts (12 unless told).
    void setBodySpacing(int spacing);
    StyledText* addBodyText(const QString& text);
    // Takes a body widget out and puts another in its place (content that rebuilds itself).
    void replaceBody(QWidget* old, QWidget* replacement);
    QWidget* bodyArea() const;
    // The actions in the order added: stacked full width (centred) or in a row at the right
    // (standard, the last one rightmost).
    ActionButton* addAction(QString label, std::function<void()> onTap, ActionButton::StyleOf style);
    // Enter runs it (only while it is enabled). Leave unset where Enter would be a risk.
    void setDefaultAction(ActionButton* action) { defaultAction_ = action; }
    ActionButton* defaultAction() const { return defaultAction_; }
    // The width the frame asks for; the dialog is at most this wide.
    void setPreferredWidth(int width);
    int preferredWidth() const { return preferredWidth_; }
    // A panel that may not be dismissed: Escape, the menu's Back and the back request leave it open
    // (its route refuses guarded pops); only its own actions close it.
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    bool isDismissible() const { return dismissible_; }

    // Closes the dialog this frame is in with the value (none by default). Nothing happens when
    // another route was opened above it.
    void finish(std::any value = {});

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCloseButton();

    DialogLayout layout_;
    QVBoxLayout* column_;
    QVBoxLayout* headerSlot_;
    QVBoxLayout* titleSlot_;
    DialogBodyScroll* scroll_;
    QWidget* body_;
    QVBoxLayout* bodyColumn_;
    QBoxLayout* actions_;
    QPointer<HitArea> closeButton_;
    QPointer<StyledText> title_;
    QPointer<ActionButton> defaultAction_;
    int preferredWidth_ = 0;
    bool dismissible_ = true;
};

// The button looks of the dialogs, from the theme.
// The main answer of a question: a full-width filled button in the colour (red for destructive,
// the brand blue otherwise); while `enabled` answers false, the theme's disabled look.
ActionButton::StyleOf dialogConfirmButtonStyle(QColor colour, std::function<bool()> enabled = {});
// An outlined button in the colour, its border the same colour at 50 %.
ActionButton::StyleOf dialogOutlinedButtonStyle(QColor colour);
// The theme's filled and text buttons, for the actions row of an alert.
ActionButton::StyleOf dialogFilledButtonStyle();
ActionButton::StyleOf dialogTextButtonStyle();

// A circle in the colour at 12 % with the icon in the icon colour (taken from the theme, so it
// follows mode changes).
class DialogIconBadge : public QWidget {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;
    DialogIconBadge(QIcon icon, QColor tint, ColourOf iconColour, QWidget* parent = nullptr);

    QColor fill() const;
    QColor iconColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    QColor tint_;
    ColourOf iconColour_;
};

// One action of a simple alert.
struct VrexAlertAction {
    QString label;
    enum class Look { text, filled, destructive } look = Look::text;
    // Enter runs it.
    bool isDefault = false;
};

struct VrexAlert {
    QString title;
    QString body;
    // In the order shown, left to right.
    std::vector<VrexAlertAction> actions;
    // False: a panel that may not be dismissed (no click outside, no Escape, no Back).
    bool dismissible = true;
};

// A simple alert in the dialog frame: the title, the body text and a row of actions. Completes with
// the index of the action pressed, or none when it was closed otherwise. Name the alert before
// awaiting: `const VrexAlert alert{...}; const auto chosen = co_await showVrexAlert(alert);`.
QCoro::Task<std::optional<int>> showVrexAlert(VrexAlert alert);

}  // namespace vrex
