#pragma once

// Where everything of the paper scorecard goes, computed from the width alone so the card, its
// zoomed copy and the tests agree without a screen.
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace vrex::paper {

// Sizes of the card, in px.
inline constexpr double kSheetPadding = 14;
inline constexpr double kSheetRadius = 4;
inline constexpr double kShadowOffset = 2;
inline constexpr double kShadowBlur = 12;
inline constexpr double kZoomMarkSize = 22;
inline constexpr double kBlockGap = 14;
inline constexpr double kFieldLineHeight = 28;
inline constexpr double kFieldGapBelow = 8;
inline constexpr double kFieldGap = 14;
inline constexpr double kFieldLabelGap = 8;
inline constexpr double kFieldLabelMaxWidth = 104;
inline constexpr double kFieldLabelSize = 14;
inline constexpr double kFieldLinePadding = 6;
inline constexpr double kFieldPenSize = 21;
// The widest the card is laid out on the page; the page scales it down, never up.
inline constexpr double kCardMaxWidth = 900;
// The zoomed card's width limits.
inline constexpr double kZoomMinWidth = 420;
inline constexpr double kZoomMaxWidth = 1400;
// Below this shortest screen side the zoomed card is turned a quarter turn.
inline constexpr double kZoomUprightSide = 600;

// The four rows of a block and the sizes of their texts, for one column width.
struct PaperTableMetrics {
    int columns = 5;
    double columnWidth = 0;
    double labelSize = 8.5;
    double penSize = 15;
    double numberSize = 9;
    double numberRow = 0;
    double attemptsRow = 0;
    double zoneRow = 0;
    double topRow = 0;

    double blockHeight() const { return numberRow + attemptsRow + zoneRow + topRow; }
};

// One block of columns: boulders [first, first + count) of the card's order, at `rect` in the
// table's coordinates (left aligned, each column exactly columnWidth wide).
struct PaperBlock {
    int first = 0;
    int count = 0;
    QRectF rect;
};

struct PaperTableLayout {
    PaperTableMetrics metrics;
    std::vector<PaperBlock> blocks;
    double height = 0;
};

// Columns per block: clamp(boulders, 5, 10); the column width is the width over that, so a few
// boulders still get a fifth of the width each.
PaperTableMetrics paperTableMetrics(double width, int boulders);
PaperTableLayout layoutPaperTable(double width, int boulders);

// The header's fields: the name across the first row; category and signature sharing the second.
struct PaperSheetLayout {
    QSizeF size;
    QRectF nameField;
    QRectF categoryField;
    QRectF signatureField;
    // Where the table starts, in the sheet's coordinates.
    QRectF table;
    PaperTableLayout tableLayout;
    // Empty without the zoom mark.
    QRectF zoomMark;
};

double paperHeaderHeight();
PaperSheetLayout layoutPaperSheet(double width, int boulders, bool zoomMark);

// The card's scale in an area: the sheet shrinks to fit and never grows (the page) or fits either
// way (the zoom page).
double paperFitScale(QSizeF area, QSizeF sheet, bool mayGrow);

// How the zoom page places the card: turned a quarter turn clockwise when the screen's shortest
// side is under 600, laid out at the area's (turned) width clamped to 420..1400.
struct PaperZoomPlacement {
    bool quarterTurn = false;
    // The width the card is laid out at.
    double layoutWidth = kZoomMinWidth;
};
PaperZoomPlacement placePaperZoom(QSizeF area, QSizeF screen);

}  // namespace vrex::paper
