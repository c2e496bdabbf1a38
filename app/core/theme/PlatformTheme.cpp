/*
 * Copies theme values into the router's modal style and hands the platform its page transition and
 * reduced-motion source as functions. The values are copies, so a changed theme shows there only
 * after another install.
 */
#include "core/theme/PlatformTheme.h"

#include "core/theme/PageTransitions.h"
#include "platform/motion/MotionSettings.h"
#include "platform/scopes/ReducedMotion.h"

#include <QApplication>

namespace vrex {

router::ModalStyle modalStyleOf(const AppTheme& theme)
{
    router::ModalStyle style;
    style.surface = theme.dialog.background;
    // The cast drops any fraction of a radius: 12.5 becomes 12.
    style.dialogRadius = static_cast<int>(theme.dialog.radius);
    style.dialogMinWidth = theme.dialog.minWidth;
    style.dialogMaxWidth = theme.dialog.maxWidth;
    style.sheetRadius = static_cast<int>(theme.sheet.topRadius);
    style.sheetMaxWidth = theme.sheet.maxWidth;
    style.sheetShowsDragHandle = theme.sheet.showDragHandle;
    style.dragHandle = withOpacity(theme.colors.textSecondary, 0.4);
    style.noteBackground = theme.note.background;
    style.noteText = theme.note.text.color;
    style.noteAction = theme.note.action;
    style.noteBorder = theme.note.side;
    style.noteRadius = static_cast<int>(theme.note.radius);
    style.noteMarginLeft = theme.note.margin.left();
    style.noteMarginRight = theme.note.margin.right();
    style.noteMarginBottom = theme.note.margin.bottom();
    style.noteFontWeight = theme.note.text.weight;
    return style;
}

void installPlatformTheme(const AppTheme& theme)
{
    router::setModalStyle(modalStyleOf(theme));
    // The function itself is passed, so the reduced-motion flag is given at each call and not
    // fixed here.
    router::setStandardPageTransition(&vrexPageTransition);
    motion::setReducedMotionSource(&scopes::ReducedMotion::enabled);
    // Without a `QApplication` the cast gives null: palette and repaint are skipped, the settings
    // above still hold.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setPalette(theme.palette());
        for (QWidget* window : QApplication::topLevelWidgets()) window->update();
    }
}

}  // namespace vrex
