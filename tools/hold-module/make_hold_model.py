"""Writes the seeded hold-detection model: a fixed colour-contrast detector, no trained weights.

Usage: make_hold_model.py OUT_FILE

The model follows the contract of the host's detect call. Input "image": 3 planes (blue, green,
red) of H x W floats 0..255, no batch axis; any size (the app sends a short side up to 800 and a
long side up to 1333). Outputs, one detection per 16 x 16 pixel cell of the input (N cells):
  boxes   float [N, 4]      x1, y1, x2, y2 in input pixels: the 112 x 112 window round the cell
  classes int64 [N]         0 (hold)
  masks   float [N, 28, 28] 1 where the window shows the hold found in this cell, else 0
  scores  float [N]         0 for a cell without a hold, else 0.25 ... 1 (how thick the hold is)

How it finds holds, on a map of 4 x 4 pixel blocks:
 1. Contrast: each block's colour divided by the wall's colour round it (a wide average that
    leaves out what already looks like a hold), so uneven light and a tinted wall cancel out; a
    block is foreground when that ratio is colourful (channels differ) or clearly darker.
 2. Depth: how many 3 x 3 erosions each foreground block survives (its distance to the wall).
 3. Peaks: blocks whose smoothed depth is the highest within 9 x 9 blocks; one peak per hold.
 4. Regions: every peak gets a label that grows through the foreground level by level, deepest
    first, so two touching holds part at the neck between them (a watershed).
 5. Per cell: the label of the cell's peak; its 28 x 28 mask is where the window's labels equal
    it. Boxes come from running sums of ones (the cell's column and row).

Set HOLD_MODEL_DEBUG=1 to also name the intermediate maps (dbg_foreground, dbg_solid, dbg_depth,
dbg_peak, dbg_labels) for a look with OpenCV.

Only operators that OpenCV 4.6's importer takes with sizes unknown until the run: no Shape,
Gather, TopK, RoiAlign or linear Resize; every reshape keeps at most one inferred axis.

Finds: holds with colour or darkness against a pale wall, about 12 to 96 px across at the input
size (1.5 % to 12 % of the short side of an 800-pixel input). Misses: holds the colour of the wall
(white or grey holds on a white wall), holds larger than the window (their mask is cut at the
window), holds whose centres are closer than about 20 px (one of them wins).
"""

import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

BLOCK = 4            # input pixels per map block
CELL_BLOCKS = 4      # map blocks per detection cell (16 px)
WINDOW_BLOCKS = 28   # map blocks per window side = mask side (112 px)
PATCH_CELLS = WINDOW_BLOCKS // CELL_BLOCKS  # 7 cells per window side
WALL_BLOCKS = 31     # width of the wall-colour average (124 px)
WALL_OFFSET = 8.0    # keeps dark wall areas from blowing the ratio up
COLOUR_WEIGHT = 1.0
DARK_WEIGHT = 1.2
DARK_LEVEL = 0.72    # ratios of mean brightness below this count as darker than the wall
CONTRAST_THRESHOLD = 0.22
CONTRAST_GAIN = 25.0
EROSIONS = 14        # depth counted up to 14 blocks (56 px)
PEAK_BLOCKS = 9      # a peak is the highest within 9 x 9 blocks
MIN_PEAK_DEPTH = 1.0
LEVELS = [12.0, 10.0, 8.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0]  # depths are whole numbers; 1 is every solid block
STEPS_PER_LEVEL = 3
LABEL_ROW = 1024.0   # labels are column + 1024 x row (+1): exact in 32-bit floats
LABEL_FAR = 2.0 ** 20  # above every label


class Graph:
    def __init__(self):
        self.nodes = []
        self.initializers = []
        self.count = 0

    def name(self, hint):
        self.count += 1
        return f"{hint}_{self.count}"

    def const(self, hint, array, dtype=np.float32):
        name = self.name(hint)
        self.initializers.append(numpy_helper.from_array(np.asarray(array, dtype), name))
        return name

    def mark(self, x, name):
        """Names a tensor for a look from outside (HOLD_MODEL_DEBUG=1 only)."""
        if os.environ.get("HOLD_MODEL_DEBUG"):
            self.op("Relu", [x], output=name)  # every marked tensor is non-negative

    def op(self, op_type, inputs, hint=None, output=None, **attributes):
        out = output or self.name(hint or op_type.lower())
        self.nodes.append(helper.make_node(op_type, inputs, [out], **attributes))
        return out

    # Arithmetic with a scalar: OpenCV turns these into its scale and shift layers.
    def scale(self, x, factor):
        return self.op("Mul", [x, self.const("k", np.float32(factor))])

    def shift(self, x, amount):
        return self.op("Add", [x, self.const("k", np.float32(amount))])

    def add(self, a, b):
        return self.op("Add", [a, b])

    def sub(self, a, b):
        return self.op("Sub", [a, b])

    def mul(self, a, b):
        return self.op("Mul", [a, b])

    def affine(self, x, factor, amount, channels):
        """factor x + amount in one pass over a tensor of `channels` channels (a batch norm)."""
        return self.op("BatchNormalization",
                       [x, self.const("scale", [factor] * channels), self.const("bias", [amount] * channels),
                        self.const("mean", [0.0] * channels), self.const("var", [1.0] * channels)],
                       "affine", epsilon=0.0)

    def relu(self, x):
        return self.op("Relu", [x])

    def unit(self, x):
        """Clamps to 0 ... 1 (relu(x) - relu(x - 1))."""
        return self.sub(self.relu(x), self.relu(self.shift(x, -1.0)))

    def conv(self, x, weights, stride=1, pads=(0, 0, 0, 0), group=1, bias=None):
        weights = np.asarray(weights, np.float32)
        inputs = [x, self.const("w", weights)]
        if bias is not None:
            inputs.append(self.const("b", bias))
        return self.op("Conv", inputs, "conv", kernel_shape=list(weights.shape[2:]), strides=[stride, stride],
                       pads=list(pads), group=group)

    def channels(self, x, matrix):
        """A 1 x 1 convolution: output channel o = sum over i of matrix[o][i] * input channel i."""
        matrix = np.asarray(matrix, np.float32)
        return self.conv(x, matrix.reshape(matrix.shape[0], matrix.shape[1], 1, 1))

    def box_average(self, x, size):
        """Mean over a size x size square round each block, counting only blocks inside the map."""
        half = size // 2
        rows = self.op("AveragePool", [x], "avg", kernel_shape=[size, 1], pads=[half, 0, half, 0],
                       count_include_pad=0)
        return self.op("AveragePool", [rows], "avg", kernel_shape=[1, size], pads=[0, half, 0, half],
                       count_include_pad=0)

    def max_pool(self, x, size):
        half = size // 2
        return self.op("MaxPool", [x], "max", kernel_shape=[size, size], pads=[half, half, half, half])

    def min_pool(self, x, size):
        return self.scale(self.max_pool(self.scale(x, -1.0), size), -1.0)

    def pad_end(self, x, amount):
        """Zeros after the last row and column, so that strided windows cover partial cells."""
        pads = self.const("pads", [0, 0, 0, 0, 0, 0, amount, amount], np.int64)
        return self.op("Pad", [x, pads], "pad", mode="constant")

    def columns_and_rows(self, ones):
        """1-based column and row numbers of a map of ones, as running sums along the last axis
        (OpenCV 4.6's CumSum reads freed memory when summing along any other axis)."""
        last = self.const("axis", np.int64(3), np.int64)
        column = self.op("CumSum", [ones, last], "column")
        turned = self.op("Transpose", [ones], "turned", perm=[0, 1, 3, 2])
        row = self.op("Transpose", [self.op("CumSum", [turned, last], "row")], "row", perm=[0, 1, 3, 2])
        return column, row

    def cells(self, x):
        """The largest value of each cell's 4 x 4 blocks; cells at the edge may be partial."""
        return self.op("MaxPool", [self.pad_end(x, CELL_BLOCKS - 1)], "cell", kernel_shape=[CELL_BLOCKS] * 2,
                       strides=[CELL_BLOCKS] * 2)


def build():
    g = Graph()
    # 1. The block map: the mean colour of every 4 x 4 pixel block (of its pixels inside the image,
    #    for the last, partial blocks).
    batch = g.op("Unsqueeze", ["image"], "batch", axes=[0])
    blocks = g.op("AveragePool", [batch], "blocks", kernel_shape=[BLOCK] * 2, strides=[BLOCK] * 2, ceil_mode=1,
                  count_include_pad=0)

    def contrast_of(wall):
        ratio = g.op("Div", [blocks, g.shift(wall, WALL_OFFSET)], "ratio")
        # max - min of three values is half the sum of their pairwise distances.
        pairs = g.op("Abs", [g.channels(ratio, [[1, -1, 0], [0, 1, -1], [-1, 0, 1]])])
        colour = g.channels(pairs, [[0.5, 0.5, 0.5]])
        darkness = g.relu(g.shift(g.channels(ratio, [[-1 / 3, -1 / 3, -1 / 3]]), DARK_LEVEL))
        score = g.add(g.scale(colour, COLOUR_WEIGHT), g.scale(darkness, DARK_WEIGHT))
        return g.op("Sigmoid", [g.scale(g.shift(score, -CONTRAST_THRESHOLD), CONTRAST_GAIN)], "fg")

    first = contrast_of(g.box_average(blocks, WALL_BLOCKS))
    # The wall's colour again, now leaving out the blocks that look like holds.
    wallness = g.shift(g.scale(first, -1.0), 1.0)
    wallness3 = g.channels(wallness, [[1], [1], [1]])
    wall_sum = g.box_average(g.mul(blocks, wallness3), WALL_BLOCKS)
    wall_weight = g.channels(g.shift(g.box_average(wallness, WALL_BLOCKS), 1e-3), [[1], [1], [1]])
    wall = g.op("Div", [wall_sum, wall_weight], "wall")
    foreground = contrast_of(wall)
    # Near binary, and a majority of each 3 x 3 blocks, so speckles neither make nor break a hold.
    solid = g.unit(g.scale(g.shift(foreground, -0.5), 50.0))
    majority = g.op("AveragePool", [solid], "avg", kernel_shape=[3, 3], pads=[1, 1, 1, 1], count_include_pad=0)
    solid = g.unit(g.scale(g.shift(majority, -0.5), 50.0))

    g.mark(foreground, "dbg_foreground")
    g.mark(solid, "dbg_solid")

    # 2. Depth: the number of erosions a block survives.
    depth = solid
    eroded = solid
    for _ in range(EROSIONS - 1):
        eroded = g.min_pool(eroded, 3)
        depth = g.add(depth, eroded)

    # Running sums of ones give every block its column and row (1-based).
    ones = g.shift(g.scale(depth, 0.0), 1.0)
    column, row = g.columns_and_rows(ones)

    # 3. Peaks: smoothed depth, a small slope so that flat tops have one highest block.
    smooth = g.op("AveragePool", [depth], "avg", kernel_shape=[3, 3], pads=[1, 1, 1, 1], count_include_pad=0)
    smooth = g.op("AveragePool", [smooth], "avg", kernel_shape=[3, 3], pads=[1, 1, 1, 1], count_include_pad=0)
    slope = g.add(g.scale(column, 1e-3), g.scale(row, 0.37e-3))
    height = g.add(smooth, slope)
    below_top = g.sub(g.max_pool(height, PEAK_BLOCKS), height)
    is_top = g.relu(g.shift(g.scale(below_top, -1e5), 1.0))
    deep_enough = g.unit(g.scale(g.shift(depth, -MIN_PEAK_DEPTH + 0.5), 2.0))
    # Made exactly 0 or 1, so that the labels grown from the peaks stay whole numbers.
    peak = g.unit(g.scale(g.shift(g.mul(is_top, deep_enough), -0.5), 1e6))

    g.mark(depth, "dbg_depth")
    g.mark(peak, "dbg_peak")

    # 4. Labels grow from the peaks through the foreground, deepest blocks first. A block takes the
    #    largest label round it when it has none yet and is deep enough for the level: the smallest
    #    of that label, "no label yet" and "deep enough", each of the latter two 0 or far above
    #    every label.
    label_of_block = g.add(column, g.scale(g.shift(row, -1.0), LABEL_ROW))
    labels = g.mul(peak, label_of_block)
    for level in LEVELS:
        deep = g.scale(g.unit(g.scale(g.shift(g.mul(depth, solid), -level + 0.5), 50.0)), LABEL_FAR)
        for _ in range(STEPS_PER_LEVEL):
            unlabelled = g.relu(g.affine(labels, -LABEL_FAR, LABEL_FAR, 1))
            reach = g.max_pool(labels, 3)
            labels = g.add(labels, g.op("Min", [reach, unlabelled, deep]))

    g.mark(labels, "dbg_labels")

    # 5. Per cell: its peak's label, its score, its window of labels.
    # The cell's peak label as a sum over the cell (peaks are at least 5 blocks apart, so a cell
    # has at most one), made the way the window is, so that OpenCV sees at import that both have
    # the same size and subtracts them directly instead of through its much slower broadcast.
    one_block = np.ones((1, 1, CELL_BLOCKS, CELL_BLOCKS), np.float32)
    cell_label = g.conv(g.pad_end(g.mul(peak, label_of_block), CELL_BLOCKS - 1), one_block, stride=CELL_BLOCKS)
    strength = g.mul(peak, g.shift(g.scale(g.unit(g.scale(depth, 0.25)), 0.75), 0.25))
    cell_score = g.cells(strength)

    # Space to depth: channel 4 dy + dx holds block (dy, dx) of every cell.
    picks = np.zeros((CELL_BLOCKS * CELL_BLOCKS, 1, CELL_BLOCKS, CELL_BLOCKS), np.float32)
    for dy in range(CELL_BLOCKS):
        for dx in range(CELL_BLOCKS):
            picks[dy * CELL_BLOCKS + dx, 0, dy, dx] = 1.0
    by_cell = g.conv(g.pad_end(labels, CELL_BLOCKS - 1), picks, stride=CELL_BLOCKS)
    # The 7 x 7 cells round each cell, per block position, gathered in two steps (a row of 7, then
    # 7 of those rows): channel ((4 dy + dx) 7 + cx) 7 + cy.
    groups = CELL_BLOCKS * CELL_BLOCKS
    along_row = np.zeros((groups * PATCH_CELLS, 1, 1, PATCH_CELLS), np.float32)
    along_column = np.zeros((groups * PATCH_CELLS * PATCH_CELLS, 1, PATCH_CELLS, 1), np.float32)
    for offset in range(PATCH_CELLS):
        along_row[offset::PATCH_CELLS, 0, 0, offset] = 1.0
        along_column[offset::PATCH_CELLS, 0, offset, 0] = 1.0
    half = PATCH_CELLS // 2
    rows_round = g.conv(by_cell, along_row, pads=[0, half, 0, half], group=groups)
    window = g.conv(rows_round, along_column, pads=[half, 0, half, 0], group=groups * PATCH_CELLS)
    mask_values = WINDOW_BLOCKS * WINDOW_BLOCKS
    own = g.conv(cell_label, np.ones((mask_values, 1, 1, 1), np.float32))
    # Labels are whole numbers: 1 - |a - b| is 1 when they are equal and at most 0 otherwise.
    distance = g.op("Abs", [g.sub(window, own)])
    same = g.relu(g.affine(distance, -1.0, 1.0, mask_values))
    # Channel ((4 dy + dx) 7 + cx) 7 + cy of cell n becomes mask row 4 cy + dy, column 4 cx + dx.
    split = g.op("Reshape", [same, g.const("shape", [CELL_BLOCKS, CELL_BLOCKS, PATCH_CELLS, PATCH_CELLS, -1],
                                           np.int64)], "split")
    ordered = g.op("Transpose", [split], "ordered", perm=[4, 3, 0, 2, 1])
    g.op("Reshape", [ordered, g.const("shape", [-1, WINDOW_BLOCKS, WINDOW_BLOCKS], np.int64)], output="masks")

    # Boxes: the window of cell (cx, cy), 1-based from the running sums: x from 16 cx - 64 to 16 cx + 48.
    cell_ones = g.shift(g.scale(cell_score, 0.0), 1.0)
    cell_column, cell_row = g.columns_and_rows(cell_ones)
    cell_px = BLOCK * CELL_BLOCKS
    lead = cell_px * (half + 1)                 # 64: from the cell's 1-based column to the window's start
    trail = BLOCK * WINDOW_BLOCKS - lead        # 48
    corners = g.op("Concat", [g.shift(g.scale(cell_column, cell_px), -lead), g.shift(g.scale(cell_row, cell_px), -lead),
                              g.shift(g.scale(cell_column, cell_px), trail), g.shift(g.scale(cell_row, cell_px), trail)],
                   "corners", axis=1)
    corners = g.op("Transpose", [corners], "corner_rows", perm=[0, 2, 3, 1])
    g.op("Reshape", [corners, g.const("shape", [-1, 4], np.int64)], output="boxes")
    g.op("Reshape", [cell_score, g.const("shape", [-1], np.int64)], output="scores")
    zeros = g.scale(cell_score, 0.0)
    g.op("Cast", [g.op("Reshape", [zeros, g.const("shape", [-1], np.int64)], "class_values")], output="classes",
         to=TensorProto.INT64)

    graph = helper.make_graph(
        g.nodes, "hold_detect_colour",
        [helper.make_tensor_value_info("image", TensorProto.FLOAT, [3, "height", "width"])],
        [helper.make_tensor_value_info("boxes", TensorProto.FLOAT, ["detections", 4]),
         helper.make_tensor_value_info("classes", TensorProto.INT64, ["detections"]),
         helper.make_tensor_value_info("masks", TensorProto.FLOAT, ["detections", WINDOW_BLOCKS, WINDOW_BLOCKS]),
         helper.make_tensor_value_info("scores", TensorProto.FLOAT, ["detections"])],
        g.initializers)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)], producer_name="vrex")
    model.ir_version = 7
    model.model_version = 1
    onnx.checker.check_model(model)
    return model


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    onnx.save(build(), argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
