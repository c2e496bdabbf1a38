#pragma once

#include <QColor>

namespace vrex::router {

// The look of dialogs, sheets and notes. The defaults are the light theme's; the app's theme
// installs its own with setModalStyle (one window, so one style for the process).
struct ModalStyle {
    QColor surface = QColor::fromRgba(0xFFFFFFFF);

    int dialogRadius = 24;
    int dialogMinWidth = 280;
    int dialogMaxWidth = 520;
    int dialogMargin = 24;

    int sheetRadius = 24;
    int sheetMaxWidth = 640;
    bool sheetShowsDragHandle = true;
    QColor dragHandle = QColor::fromRgba(0x6655627F);
    int dragHandleWidth = 32;
    int dragHandleHeight = 4;
    int dragHandleMargin = 10;

    QColor noteBackground = QColor::fromRgba(0xFFFFFFFF);
    QColor noteText = QColor::fromRgba(0xFF16203A);
    QColor noteAction = QColor::fromRgba(0xFF1769CC);
    QColor noteBorder = QColor::fromRgba(0xCCD9E2F2);
    int noteRadius = 12;
    int noteMarginLeft = 16;
    int noteMarginRight = 16;
    int noteMarginBottom = 14;
    int notePaddingH = 16;
    int notePaddingV = 12;
    int noteGap = 12;
    int noteFontWeight = 600;
};

const ModalStyle& modalStyle();
// Installs the style; views read it when they paint, so call update() on the window after.
void setModalStyle(const ModalStyle& style);

}  // namespace vrex::router
