"""Writes a small ONNX model that answers the same detections for any image, and a JSON file
holding those detections as the host sends them (32-bit floats, classes as integers).

Usage: make_detection_model.py WIDTH HEIGHT OUT_MODEL OUT_JSON

The model reads one image tensor [3, HEIGHT, WIDTH] (no batch axis), the detector's input, and
computes each output with a 1x1 convolution of zero weights over the image's channel means, so
the bias is the answer (OpenCV's importer refuses outputs fed straight from weights):
  boxes   float  [1, 4 N, 1, 1]    x1, y1, x2, y2 per detection, input pixels
  classes int64  [1, N, 1, 1]
  masks   float  [1, 784 N, 1, 1]  28 x 28 per detection, row-major
  scores  float  [1, N, 1, 1]
"""

import json
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

SIDE = 28


def disk(cy, cx, radius, inside=0.95, outside=0.05):
    m = np.full((SIDE, SIDE), outside, np.float32)
    for r in range(SIDE):
        for c in range(SIDE):
            if (r - cy) ** 2 + (c - cx) ** 2 < radius ** 2:
                m[r, c] = inside
    return m


def square(first, last, inside=0.9, outside=0.0):
    m = np.full((SIDE, SIDE), outside, np.float32)
    m[first:last, first:last] = inside
    return m


# (name, box x1 y1 x2 y2, class, score, mask); the kept ones have "kept" in their name.
DETECTIONS = [
    ("kept: disk", (100.0, 120.0, 260.0, 300.0), 0, 0.9, disk(13.5, 13.5, 10)),
    ("dropped: class 1", (300.0, 300.0, 400.0, 380.0), 1, 0.95, disk(13.5, 13.5, 10)),
    ("dropped: score 0.009", (420.0, 100.0, 500.0, 180.0), 0, 0.009, disk(13.5, 13.5, 10)),
    ("kept: score exactly 0.01", (520.0, 100.0, 600.0, 200.0), 0, 0.01, disk(12.0, 14.0, 9)),
    ("dropped: box 1.9 wide", (610.0, 100.0, 611.9, 180.0), 0, 0.8, disk(13.5, 13.5, 10)),
    ("kept: past the photo's corner", (1000.0, 700.0, 1150.0, 860.0), 0, 0.7, disk(13.5, 13.5, 13)),
    ("dropped: empty mask", (200.0, 500.0, 300.0, 600.0), 0, 0.8, np.full((SIDE, SIDE), 0.1, np.float32)),
    ("kept: square", (640.0, 380.0, 700.0, 430.0), 0, 0.5, square(4, 24)),
]


def constant_output(name, values, elem_type=None):
    """Nodes and weights computing `values` as [1, K, 1, 1] from the pooled image."""
    values = np.asarray(values, np.float32).reshape(-1)
    k = values.size
    weight = numpy_helper.from_array(np.zeros((k, 3, 1, 1), np.float32), name + "_w")
    bias = numpy_helper.from_array(values, name + "_b")
    target = name if elem_type is None else name + "_f"
    nodes = [helper.make_node("Conv", ["pooled", name + "_w", name + "_b"], [target], kernel_shape=[1, 1])]
    if elem_type is not None:
        nodes.append(helper.make_node("Cast", [target], [name], to=elem_type))
    out_type = TensorProto.FLOAT if elem_type is None else elem_type
    return nodes, [weight, bias], helper.make_tensor_value_info(name, out_type, [1, k, 1, 1])


def build(width, height):
    boxes = [v for d in DETECTIONS for v in d[1]]
    classes = [d[2] for d in DETECTIONS]
    masks = np.concatenate([d[4].reshape(-1) for d in DETECTIONS])
    scores = [d[3] for d in DETECTIONS]
    nodes = [
        helper.make_node("Unsqueeze", ["image"], ["batch"], axes=[0]),
        helper.make_node("GlobalAveragePool", ["batch"], ["pooled"]),
    ]
    initializers = []
    outputs = []
    for name, values, elem_type in [("boxes", boxes, None), ("classes", classes, TensorProto.INT64),
                                    ("masks", masks, None), ("scores", scores, None)]:
        n, w, o = constant_output(name, values, elem_type)
        nodes += n
        initializers += w
        outputs.append(o)
    inputs = [helper.make_tensor_value_info("image", TensorProto.FLOAT, [3, height, width])]
    graph = helper.make_graph(nodes, "fixed_detections", inputs, outputs, initializers)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    answer = {
        "width": width,
        "height": height,
        "names": [d[0] for d in DETECTIONS],
        # float() of a 32-bit float is exact, and JSON keeps a double exactly.
        "boxes": [float(np.float32(v)) for v in boxes],
        "classes": classes,
        "masks": [float(v) for v in masks],
        "scores": [float(np.float32(v)) for v in scores],
    }
    return model, answer


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    width, height, model_path, json_path = int(argv[1]), int(argv[2]), argv[3], argv[4]
    model, answer = build(width, height)
    onnx.save(model, model_path)
    with open(json_path, "w", encoding="utf-8") as f:
        json.dump(answer, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
