#pragma once

#include <QList>

#include <optional>
#include <span>
#include <vector>

namespace vrex {

// One detection's mask resampled onto a grid of cells over its box, with a one-cell empty border on
// every side. A cell holds 0 when empty, -1 when set and not yet labelled, else its blob's label.
struct HoldMaskGrid {
    int width = 0;   // including the border
    int height = 0;  // including the border
    std::vector<int> cells;

    int at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
};

// The largest 8-connected blob of a grid: its label, number of cells and first cell in scan order
// (index y * width + x).
struct HoldMaskBlob {
    int label = 0;
    int size = 0;
    int firstCell = 0;
};

// The grid of a box bw x bh input pixels: round(bw) x round(bh) inner cells, each side clamped to
// 8 ... 96; a cell is set where the bilinear sample of the 28 x 28 mask is at least 0.5.
HoldMaskGrid holdMaskGrid(std::span<const double> mask, double boxWidth, double boxHeight);

// Labels the set cells into 8-connected blobs (1, 2, ... in scan order) and answers the largest;
// on a tie the one met first stays. None when no cell is set.
std::optional<HoldMaskBlob> labelHoldMaskBlobs(HoldMaskGrid& grid);

// The border of the blob `label` traced by Moore neighbour tracing from its first cell: cell
// coordinates x0, y0, x1, y1, ... clockwise on screen, the start not repeated, at most
// 32 (width + height) cells after the start.
QList<double> traceHoldMaskBorder(const HoldMaskGrid& grid, int label, int firstCell);

// The outline of one detection in fractions of its box, or none when its largest blob has fewer than
// 4 cells or its border fewer than 4 points.
std::optional<QList<double>> holdMaskOutline(std::span<const double> mask, double boxWidth, double boxHeight);

}  // namespace vrex
