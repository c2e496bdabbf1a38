"""Writes the small ONNX models the hold-detection tests and benchmark run.

Usage: make_models.py OUT_DIR             the test models (see MODELS below)
       make_models.py --size W H OUT_FILE one full model for a W x H input

Every model reads one image tensor of shape [3, H, W] (no batch axis) and computes its outputs
from it with operators OpenCV's importer takes (static shapes, explicit attributes):
  boxes   Conv 1x1 (4 channels)                 float  [1, 4, H, W]
  classes Cast(GlobalMaxPool(image)) to INT64   int64  [1, 3, 1, 1]
  masks   Sigmoid(Conv 1x1 (2 channels))        float  [1, 2, H, W]
  scores  Sigmoid(GlobalAveragePool(boxes))     float  [1, 4, 1, 1]
The weights and shapes go to a JSON file next to the full model, so tests can compute the
expected outputs themselves.
"""

import json
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

BOX_WEIGHTS = np.array([[1.0, 0.0, 0.0], [0.5, -1.0, 0.25], [-0.75, 0.5, 2.0], [0.125, 0.25, -0.5]], np.float32)
BOX_BIAS = np.array([0.5, -0.5, 1.0, 0.0], np.float32)
MASK_WEIGHTS = np.array([[1.0, -1.0, 0.5], [0.25, 0.25, -2.0]], np.float32)
MASK_BIAS = np.array([0.1, -0.1], np.float32)


def value(name, elem_type, shape):
    return helper.make_tensor_value_info(name, elem_type, shape)


def weights(name, array):
    return numpy_helper.from_array(np.asarray(array, np.float32), name)


def conv_weights(matrix):
    return matrix.reshape(matrix.shape[0], matrix.shape[1], 1, 1)


def build(width, height, with_masks=True, declare_input=True, initializer_first_input=False):
    nodes = [
        helper.make_node("Unsqueeze", ["image"], ["batch"], axes=[0]),
        helper.make_node("Conv", ["batch", "box_w", "box_b"], ["boxes"], kernel_shape=[1, 1]),
        helper.make_node("GlobalMaxPool", ["batch"], ["peaks"]),
        helper.make_node("Cast", ["peaks"], ["classes"], to=TensorProto.INT64),
        helper.make_node("GlobalAveragePool", ["boxes"], ["box_means"]),
        helper.make_node("Sigmoid", ["box_means"], ["scores"]),
    ]
    initializers = [weights("box_w", conv_weights(BOX_WEIGHTS)), weights("box_b", BOX_BIAS)]
    outputs = [
        value("boxes", TensorProto.FLOAT, [1, 4, height, width]),
        value("classes", TensorProto.INT64, [1, 3, 1, 1]),
    ]
    if with_masks:
        nodes += [
            helper.make_node("Conv", ["batch", "mask_w", "mask_b"], ["mask_logits"], kernel_shape=[1, 1]),
            helper.make_node("Sigmoid", ["mask_logits"], ["masks"]),
        ]
        initializers += [weights("mask_w", conv_weights(MASK_WEIGHTS)), weights("mask_b", MASK_BIAS)]
        outputs.append(value("masks", TensorProto.FLOAT, [1, 2, height, width]))
    outputs.append(value("scores", TensorProto.FLOAT, [1, 4, 1, 1]))

    inputs = [value("image", TensorProto.FLOAT, [3, height, width])] if declare_input else []
    if initializer_first_input:
        # Files written for IR version 3 also list their weights as graph inputs.
        inputs.insert(0, value("box_w", TensorProto.FLOAT, [4, 3, 1, 1]))
    graph = helper.make_graph(nodes, "holds", inputs, outputs, initializers)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    model.ir_version = 7
    return model


def describe(width, height, with_masks=True):
    shapes = {"boxes": [1, 4, height, width], "classes": [1, 3, 1, 1], "scores": [1, 4, 1, 1]}
    if with_masks:
        shapes["masks"] = [1, 2, height, width]
    return {
        "width": width,
        "height": height,
        "boxWeights": BOX_WEIGHTS.tolist(),
        "boxBias": BOX_BIAS.tolist(),
        "maskWeights": MASK_WEIGHTS.tolist(),
        "maskBias": MASK_BIAS.tolist(),
        "outputShapes": shapes,
    }


def save(model, path, check=True):
    if check:
        onnx.checker.check_model(model)
    onnx.save(model, path)


MODELS = {
    # name: (builder arguments, checked by the ONNX checker)
    "full.onnx": (dict(width=4, height=3), True),
    "no-masks.onnx": (dict(width=4, height=3, with_masks=False), True),
    "weights-as-inputs.onnx": (dict(width=4, height=3, initializer_first_input=True), True),
    # Not a valid graph for the checker (a node reads an undeclared tensor); OpenCV refuses it too.
    "no-inputs.onnx": (dict(width=4, height=3, declare_input=False), False),
    "large.onnx": (dict(width=256, height=256), True),
}


def main(argv):
    if len(argv) == 5 and argv[1] == "--size":
        width, height, path = int(argv[2]), int(argv[3]), argv[4]
        save(build(width, height), path)
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (arguments, check) in MODELS.items():
        save(build(**arguments), os.path.join(out, name), check)
    with open(os.path.join(out, "full.json"), "w", encoding="utf-8") as f:
        json.dump(describe(4, 3), f, indent=1)
    with open(os.path.join(out, "invalid.onnx"), "wb") as f:
        f.write(b"this file holds no network\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
