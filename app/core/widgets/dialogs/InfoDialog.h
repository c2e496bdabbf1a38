#pragma once

#include "core/widgets/dialogs/DialogFrame.h"

#include <QIcon>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

namespace vrex {

// An explanation or a notice: an optional icon (centred above a centred title, or leading the
// title's row), an optional title, paragraphs of text (scrolling when the window is short) and one
// button that closes it.
struct InfoDialogOptions {
    QIcon icon;
    int iconSize = 24;
    bool iconAbove = false;
    QString title;
    QStringList paragraphs;
    int paragraphGap = 10;
    // Empty: "OK".
    QString buttonLabel;
    // A filled button; otherwise a text button.
    bool filledButton = false;
};

// The dialog frame holding an explanation. The button has the focus, so Enter or Space closes it
// at once; Escape and a click beside it close it too.
class InfoDialogContent : public VrexDialogFrame {
    Q_OBJECT
public:
    explicit InfoDialogContent(InfoDialogOptions options, QWidget* parent = nullptr);

    const InfoDialogOptions& options() const { return options_; }
    // nullptr without a title.
    StyledText* titleText() const { return title(); }
    const std::vector<StyledText*>& paragraphTexts() const { return paragraphs_; }
    ActionButton* button() const { return button_; }

    // As wide as the text wants, up to the width where it wraps.
    QSize sizeHint() const override;

private:
    InfoDialogOptions options_;
    std::vector<StyledText*> paragraphs_;
    ActionButton* button_ = nullptr;
};

// Shows the explanation on the root navigator; completes when it is closed (at once when no router
// is there to show it). Name the options before awaiting.
QCoro::Task<> showInfoDialog(InfoDialogOptions options);

}  // namespace vrex
