#pragma once

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

namespace vrex::router {

// Builds a dialog's or sheet's content; the navigator owns the widget it returns. The content
// closes its route with Navigator::of(this).pop(result).
using ModalBuilder = std::function<QWidget*()>;

struct DialogOptions {
    // A click on the dimmed area around the dialog closes it without a result.
    bool barrierDismissible = true;
    // Covers the whole navigator instead of floating in the middle.
    bool fullScreen = false;
    // 0 takes the style's width limits.
    int maxWidth = 0;
    // The content paints its own background (no surface behind it).
    bool transparentBackground = false;
    // The colour dimming the routes below, its alpha the dimming; none takes the standard barrier
    // (black at 54 %).
    std::optional<QColor> barrierColor;
};

struct SheetOptions {
    // The sheet may take the whole height; otherwise at most 9/16 of it.
    bool scrollControlled = false;
    // A fixed share of the height (0.75), instead of the content's own height.
    std::optional<double> heightFactor;
    // 0 takes the style's width limit.
    int maxWidth = 0;
    // The small bar on top; none takes the style's default.
    std::optional<bool> showDragHandle;
    // The content paints its own background (no surface behind it).
    bool transparentBackground = false;
    // A click on the dimmed area closes the sheet without a result.
    bool dismissible = true;
};

enum class ModalKind { Dialog, Sheet };

struct ModalRoute {
    ModalKind kind = ModalKind::Dialog;
    ModalBuilder builder;
    DialogOptions dialog;
    SheetOptions sheet;

    bool barrierDismissible() const { return kind == ModalKind::Dialog ? dialog.barrierDismissible : sheet.dismissible; }
};

}  // namespace vrex::router
