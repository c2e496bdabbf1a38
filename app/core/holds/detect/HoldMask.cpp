/*
 * Turns the small probability mask of one detection into a smoothed outline. The mask is resampled
 * onto a grid that follows the box's size, set cells are grouped into blobs, and the border of the
 * largest blob is walked cell by cell and smoothed. The steps share the grid and depend on their
 * order: sampling marks cells with -1, labelling replaces those marks in place, and tracing
 * follows the winning label from the first cell that labelling reported.
 */
#include "core/holds/detect/HoldMask.h"

#include "core/holds/detect/DetectionOutput.h"
#include "core/holds/geometry/OutlineGeometry.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace holdMaskLimits {
constexpr int minCells = 8;
constexpr int maxCells = 96;
constexpr double threshold = 0.5;
constexpr int minBlobCells = 4;
constexpr int minBorderPoints = 4;
constexpr int traceFactor = 32;
}  // namespace holdMaskLimits

namespace {

// Moore neighbourhood, y growing downwards: west, north-west, north, north-east, east, ...
constexpr int kHoldMaskDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Read together with kHoldMaskDx by one direction index. The clockwise order matters to the
// tracing, where d + 4 (mod 8) is the way back; labelling would work with any order.
constexpr int kHoldMaskDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int holdMaskCellCount(double boxSide)
{
    // Clamped as a real first: a huge or broken box side cannot overflow the conversion.
    const double r = std::round(boxSide);
    // Written as "not at least" so that a NaN side also ends up at the minimum. A side of 3.4
    // gives 8 cells, 40.6 gives 41 and 500 gives 96.
    if (!(r >= holdMaskLimits::minCells)) return holdMaskLimits::minCells;
    if (r > holdMaskLimits::maxCells) return holdMaskLimits::maxCells;
    return static_cast<int>(r);
}

}  // namespace

HoldMaskGrid holdMaskGrid(std::span<const double> mask, double boxWidth, double boxHeight)
{
    constexpr int side = DetectionOutput::maskSide;
    const int cw = holdMaskCellCount(boxWidth);
    const int ch = holdMaskCellCount(boxHeight);
    HoldMaskGrid grid;
    grid.width = cw + 2;
    grid.height = ch + 2;
    grid.cells.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);
    // A short mask leaves the grid empty, so no blob is found and the detection yields no outline.
    if (mask.size() < static_cast<std::size_t>(DetectionOutput::maskValues)) return grid;

    const auto value = [&mask](int y, int x) {
        // Positions outside the mask repeat its edge value, which the half-cell offsets below rely
        // on.
        return mask[static_cast<std::size_t>(std::clamp(y, 0, side - 1) * side + std::clamp(x, 0, side - 1))];
    };
    // The horizontal sample positions are the same on every row.
    std::vector<int> columns(static_cast<std::size_t>(cw));
    std::vector<double> fractions(static_cast<std::size_t>(cw));
    for (int c = 0; c < cw; ++c) {
        // Maps cell centres to mask centres. With 56 cells over 28 values, cell 0 lands at -0.25:
        // column -1 with fraction 0.75, where both neighbours clamp to column 0. Cell 1 lands at
        // 0.25.
        const double mx = (c + 0.5) / cw * side - 0.5;
        columns[static_cast<std::size_t>(c)] = static_cast<int>(std::floor(mx));
        fractions[static_cast<std::size_t>(c)] = mx - std::floor(mx);
    }
    for (int r = 0; r < ch; ++r) {
        const double my = (r + 0.5) / ch * side - 0.5;
        const int y0 = static_cast<int>(std::floor(my));
        const double fy = my - y0;
        // Skips the border row above and the border cell on the left, so row[c] is inner cell c.
        int* row = grid.cells.data() + static_cast<std::size_t>(r + 1) * grid.width + 1;
        for (int c = 0; c < cw; ++c) {
            const int x0 = columns[static_cast<std::size_t>(c)];
            const double fx = fractions[static_cast<std::size_t>(c)];
            const double v = value(y0, x0) * (1 - fx) * (1 - fy) + value(y0, x0 + 1) * fx * (1 - fy) +
                             value(y0 + 1, x0) * (1 - fx) * fy + value(y0 + 1, x0 + 1) * fx * fy;
            // A NaN sample fails the comparison and leaves the cell empty.
            if (v >= holdMaskLimits::threshold) row[c] = -1;
        }
    }
    return grid;
}

std::optional<HoldMaskBlob> labelHoldMaskBlobs(HoldMaskGrid& grid)
{
    std::optional<HoldMaskBlob> best;
    std::vector<int> stack;
    int nextLabel = 1;
    const int cellCount = grid.width * grid.height;
    for (int start = 0; start < cellCount; ++start) {
        if (grid.cells[static_cast<std::size_t>(start)] != -1) continue;
        const int label = nextLabel++;
        int size = 0;
        // Cells are labelled when pushed, not when popped, so none enters the stack twice and
        // `size` counts each once.
        grid.cells[static_cast<std::size_t>(start)] = label;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            ++size;
            const int x = cell % grid.width;
            const int y = cell / grid.width;
            for (int d = 0; d < 8; ++d) {
                const int nx = x + kHoldMaskDx[d];
                const int ny = y + kHoldMaskDy[d];
                if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height) continue;
                const int neighbour = ny * grid.width + nx;
                if (grid.cells[static_cast<std::size_t>(neighbour)] != -1) continue;
                grid.cells[static_cast<std::size_t>(neighbour)] = label;
                stack.push_back(neighbour);
            }
        }
        // Strictly larger only: on a tie the blob met first in scan order stays.
        if (!best || size > best->size) best = HoldMaskBlob{label, size, start};
    }
    return best;
}

QList<double> traceHoldMaskBorder(const HoldMaskGrid& grid, int label, int firstCell)
{
    QList<double> traced;
    if (grid.width <= 0 || firstCell < 0 || firstCell >= grid.width * grid.height) return traced;
    const int sx = firstCell % grid.width;
    const int sy = firstCell / grid.width;
    traced << sx << sy;
    int x = sx;
    int y = sy;
    // East, as if the start had been entered from the west. Scan order guarantees that its west,
    // north-west, north and north-east neighbours are not in the blob.
    int direction = 4;
    // Ends the walk even if it never comes back to the start; a 42 x 32 grid allows 2368 further
    // cells.
    const int maxAppended = holdMaskLimits::traceFactor * (grid.width + grid.height);
    for (int appended = 0; appended < maxAppended; ++appended) {
        bool found = false;
        for (int j = 0; j < 8; ++j) {
            // Starts one step clockwise from the cell just left and tries that cell last, so a
            // spur one cell wide is walked out and back. After a move east (4) the search begins
            // at north-west (1) and ends at west (0).
            const int d = (direction + 5 + j) % 8;
            const int nx = x + kHoldMaskDx[d];
            const int ny = y + kHoldMaskDy[d];
            if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height) continue;
            if (grid.at(nx, ny) != label) continue;
            x = nx;
            y = ny;
            direction = d;
            found = true;
            break;
        }
        // Nothing is found for a blob of a single cell, which leaves just the start point. A 2 x 2
        // blob returns to its start after 4 points.
        if (!found || (x == sx && y == sy)) break;
        traced << x << y;
    }
    return traced;
}

std::optional<QList<double>> holdMaskOutline(std::span<const double> mask, double boxWidth, double boxHeight)
{
    HoldMaskGrid grid = holdMaskGrid(mask, boxWidth, boxHeight);
    const std::optional<HoldMaskBlob> blob = labelHoldMaskBlobs(grid);
    if (!blob || blob->size < holdMaskLimits::minBlobCells) return std::nullopt;
    const QList<double> traced = traceHoldMaskBorder(grid, blob->label, blob->firstCell);
    const qsizetype points = traced.size() / 2;
    if (points < holdMaskLimits::minBorderPoints) return std::nullopt;
    // The centre is the mean of the traced points, so a cell passed twice counts twice.
    double cx = 0;
    double cy = 0;
    for (qsizetype i = 0; i < points; ++i) {
        cx += traced[2 * i];
        cy += traced[2 * i + 1];
    }
    cx /= static_cast<double>(points);
    cy /= static_cast<double>(points);
    // Points, centre and size are all in cells of the bordered grid and have to stay in that same
    // frame.
    return smoothRing(traced, grid.width, grid.height, cx, cy);
}

}  // namespace vrex
