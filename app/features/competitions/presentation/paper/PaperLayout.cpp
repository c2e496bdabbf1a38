/*
 * Turns a width and a boulder count into the rectangles of the paper card, with no widget or
 * painter involved. layoutPaperSheet stacks two header rows and the table from top to bottom, and
 * layoutPaperTable gives the table's height by cutting the boulders into blocks. The last two
 * functions find the scale that fits a finished sheet into an area and the zoomed card's width and
 * turn.
 */
#include "features/competitions/presentation/paper/PaperLayout.h"

#include <algorithm>

namespace vrex::paper {

PaperTableMetrics paperTableMetrics(double width, int boulders)
{
    PaperTableMetrics m;
    // The lower limit keeps the division below away from zero when there are no boulders; 12
    // boulders give 10 columns and so a second block of 2.
    m.columns = std::clamp(boulders, 5, 10);
    m.columnWidth = std::max(0.0, width) / m.columns;
    const double w = m.columnWidth;
    // Only the text sizes are clamped; the rows keep their ratio to the column. At a column width
    // of 39.2 the label is about 10.6 and the block about 112.9 high.
    m.labelSize = std::clamp(0.27 * w, 8.5, 14.0);
    m.penSize = std::clamp(0.55 * w, 15.0, 30.0);
    m.numberSize = std::clamp(m.labelSize + 1, 9.0, 15.0);
    m.numberRow = 0.4 * w;
    m.attemptsRow = 1.23 * w;
    m.zoneRow = 0.63 * w;
    m.topRow = 0.62 * w;
    return m;
}

PaperTableLayout layoutPaperTable(double width, int boulders)
{
    PaperTableLayout layout;
    layout.metrics = paperTableMetrics(width, boulders);
    const PaperTableMetrics& m = layout.metrics;
    double y = 0;
    for (int first = 0; first < boulders; first += m.columns) {
        const int count = std::min(m.columns, boulders - first);
        // The gap goes only between blocks, so a single block adds none and no boulders give a
        // height of 0.
        if (!layout.blocks.empty()) y += kBlockGap;
        layout.blocks.push_back({first, count, QRectF(0, y, count * m.columnWidth, m.blockHeight())});
        y += m.blockHeight();
    }
    layout.height = y;
    return layout;
}

double paperHeaderHeight() { return 2 * (kFieldLineHeight + kFieldGapBelow); }

PaperSheetLayout layoutPaperSheet(double width, int boulders, bool zoomMark)
{
    PaperSheetLayout layout;
    const double inner = std::max(0.0, width - 2 * kSheetPadding);
    const double left = kSheetPadding;
    double y = kSheetPadding;
    layout.nameField = QRectF(left, y, inner, kFieldLineHeight);
    y += kFieldLineHeight + kFieldGapBelow;
    const double half = std::max(0.0, (inner - kFieldGap) / 2);
    layout.categoryField = QRectF(left, y, half, kFieldLineHeight);
    layout.signatureField = QRectF(left + half + kFieldGap, y, half, kFieldLineHeight);
    y += kFieldLineHeight + kFieldGapBelow;
    layout.tableLayout = layoutPaperTable(inner, boulders);
    layout.table = QRectF(left, y, inner, layout.tableLayout.height);
    y += layout.tableLayout.height + kSheetPadding;
    layout.size = QSizeF(width, y);
    if (zoomMark) layout.zoomMark = QRectF(width - kZoomMarkSize - 4, 4, kZoomMarkSize, kZoomMarkSize);
    return layout;
}

double paperFitScale(QSizeF area, QSizeF sheet, bool mayGrow)
{
    // An empty area or sheet gives 1, which avoids dividing by zero and a negative scale in a very
    // small widget.
    if (sheet.width() <= 0 || sheet.height() <= 0 || area.width() <= 0 || area.height() <= 0) return 1;
    const double scale = std::min(area.width() / sheet.width(), area.height() / sheet.height());
    return mayGrow ? scale : std::min(1.0, scale);
}

PaperZoomPlacement placePaperZoom(QSizeF area, QSizeF screen)
{
    PaperZoomPlacement placement;
    placement.quarterTurn = std::min(screen.width(), screen.height()) < kZoomUprightSide;
    // Turned, the sheet's width runs along the area's height.
    const double across = placement.quarterTurn ? area.height() : area.width();
    placement.layoutWidth = std::clamp(across, kZoomMinWidth, kZoomMaxWidth);
    return placement;
}

}  // namespace vrex::paper
