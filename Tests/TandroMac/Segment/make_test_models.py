#!/usr/bin/python3
# Small ONNX models of the real segmentation model's input and output, and faulty ones, for the
# model store's tests and the benchmark. Usage: make_test_models.py <folder>
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def save(model, name, check=True):
    if check:
        onnx.checker.check_model(model)
    onnx.save(model, os.path.join(out, name))


def segmentation(h, w, name, out_size=None):
    """Person probability from the picture: bright is person. A smoothed brightness step, plus a
    small learned-looking part of two 3x3 convolutions so the model costs like a small network."""
    x = helper.make_tensor_value_info("input_1", TensorProto.FLOAT, [1, 3, h, w])
    oh, ow = out_size or (h, w)
    y = helper.make_tensor_value_info("activation_10", TensorProto.FLOAT, [1, 1, oh, ow])
    rng = np.random.default_rng(7)
    w1 = numpy_helper.from_array(rng.normal(0, 0.3, (8, 3, 3, 3)).astype(np.float32), "w1")
    w2 = numpy_helper.from_array(rng.normal(0, 0.03, (1, 8, 3, 3)).astype(np.float32), "w2")
    wd = numpy_helper.from_array(np.full((1, 3, 3, 3), 20.0 / 27.0, np.float32), "wd")
    bd = numpy_helper.from_array(np.array([-10.0], np.float32), "bd")
    nodes = [
        helper.make_node("Conv", ["input_1", "w1"], ["c1"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
        helper.make_node("Relu", ["c1"], ["r1"]),
        helper.make_node("Conv", ["r1", "w2"], ["c2"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
        helper.make_node("Conv", ["input_1", "wd", "bd"], ["d"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
        helper.make_node("Add", ["c2", "d"], ["s"]),
    ]
    inits = [w1, w2, wd, bd]
    if out_size:
        nodes.append(helper.make_node("MaxPool", ["s"], ["p2"], kernel_shape=[2, 2], strides=[2, 2]))
        last = "p2"
    else:
        last = "s"
    nodes.append(helper.make_node("Sigmoid", [last], ["activation_10"]))
    graph = helper.make_graph(nodes, "segmentation", [x], [y], inits)
    save(helper.make_model(graph, opset_imports=[helper.make_opsetid("", 12)]), name)


def middle_person(h, w, name):
    """Calls the middle of the picture the person whatever it shows: a box from a fifth of the way
    down, across the middle third (the app tests' person on a generated camera)."""
    x = helper.make_tensor_value_info("input_1", TensorProto.FLOAT, [1, 3, h, w])
    y = helper.make_tensor_value_info("activation_10", TensorProto.FLOAT, [1, 1, h, w])
    box = np.full((1, 1, h, w), -10.0, np.float32)
    box[:, :, int(0.2 * h):, int(0.35 * w):int(0.65 * w)] = 10.0
    zw = numpy_helper.from_array(np.zeros((1, 3, 1, 1), np.float32), "zw")
    nodes = [
        helper.make_node("Conv", ["input_1", "zw"], ["z"], kernel_shape=[1, 1]),
        helper.make_node("Add", ["z", "box"], ["s"]),
        helper.make_node("Sigmoid", ["s"], ["activation_10"]),
    ]
    graph = helper.make_graph(nodes, "middle", [x], [y], [zw, numpy_helper.from_array(box, "box")])
    save(helper.make_model(graph, opset_imports=[helper.make_opsetid("", 12)]), name)


segmentation(144, 256, "selfie_segmentation_landscape.onnx")
middle_person(144, 256, "middle_person.onnx")
# The edge (matting) model's input and output.
segmentation(288, 512, "matting_512x288.onnx")
segmentation(256, 256, "selfie_segmentation.onnx")
segmentation(128, 128, "wrong_shape.onnx")
segmentation(144, 256, "wrong_output.onnx", out_size=(72, 128))

# Two inputs where one is expected.
a = helper.make_tensor_value_info("a", TensorProto.FLOAT, [1, 3, 144, 256])
b = helper.make_tensor_value_info("b", TensorProto.FLOAT, [1, 3, 144, 256])
s = helper.make_tensor_value_info("s", TensorProto.FLOAT, [1, 3, 144, 256])
save(helper.make_model(helper.make_graph([helper.make_node("Add", ["a", "b"], ["s"])], "two", [a, b], [s]),
                       opset_imports=[helper.make_opsetid("", 12)]), "two_inputs.onnx")

# An operator the engine does not know: it refuses the model when it builds it.
x = helper.make_tensor_value_info("input_1", TensorProto.FLOAT, [1, 3, 144, 256])
y = helper.make_tensor_value_info("y", TensorProto.FLOAT, [1, 1, 144, 256])
odd = helper.make_node("Mystery", ["input_1"], ["y"], domain="tandro.test")
save(helper.make_model(helper.make_graph([odd], "odd", [x], [y]),
                       opset_imports=[helper.make_opsetid("", 12), helper.make_opsetid("tandro.test", 1)]),
     "throws.onnx", check=False)

# A file cut short.
with open(os.path.join(out, "selfie_segmentation_landscape.onnx"), "rb") as f:
    whole = f.read()
with open(os.path.join(out, "truncated.onnx"), "wb") as f:
    f.write(whole[: len(whole) // 2])
