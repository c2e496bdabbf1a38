#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

// The dialog's own sizes, shared by the question dialogs.
namespace questionDialogMetrics {
inline constexpr int width = 400;
}  // namespace questionDialogMetrics

struct VrexConfirmOptions {
    // Shown centred under the title.
    std::optional<QString> body;
    // A view under the body text (both may be given); built when the dialog is.
    std::function<QWidget*()> bodyWidget;
    // None: the catalogue's "cancel".
    std::optional<QString> cancelLabel;
    // The red of destructive actions instead of the brand blue, and a bin as the default icon.
    bool destructive = false;
    // None: a bin when destructive, a question mark in a circle otherwise.
    std::optional<QIcon> icon;
};

// The standard yes/no question: a close cross, the icon in a round badge, the title, the body, a
// full-width confirm button in red (destructive) or the brand blue, and a cancel text button.
// Completes with true only when the confirm button was pressed; the cross, cancel, a click
// outside, Escape or anything else that closes it give false. It never acts itself. Enter confirms
// a question that is not destructive. Name the options before awaiting:
//
//     VrexConfirmOptions options{.body = l.hideRouteBody(), .destructive = true};
//     if (!co_await showVrexConfirm(this, l.hide(), l.hideRouteTitle(), options)) co_return;
QCoro::Task<bool> showVrexConfirm(QWidget* context, QString confirmLabel, QString title, VrexConfirmOptions options = {});

}  // namespace vrex
