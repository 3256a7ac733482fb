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

# A graph the XNNPACK engine does not rebuild (it has no Slice of channels) and OpenCV runs: the
# person probability is the sigmoid of the green channel.
x = helper.make_tensor_value_info("input_1", TensorProto.FLOAT, [1, 3, 144, 256])
y = helper.make_tensor_value_info("activation_10", TensorProto.FLOAT, [1, 1, 144, 256])
cut = [numpy_helper.from_array(np.array(v, np.int64), n) for v, n in (([1], "starts"), ([2], "ends"), ([1], "axes"))]
save(helper.make_model(helper.make_graph([helper.make_node("Slice", ["input_1", "starts", "ends", "axes"], ["g"]),
                                          helper.make_node("Sigmoid", ["g"], ["activation_10"])],
                                         "channel_slice", [x], [y], cut),
                       opset_imports=[helper.make_opsetid("", 12)]), "channel_slice.onnx")

# Values whose memory a planner may share or overwrite only at the right moment: an elementwise
# operator's input read again after it (PRelu of r, Sigmoid of s), an output that later operators
# read (p), a Relu made by the operator before it, a flattening, and outputs of three layouts.
rng = np.random.default_rng(5)
x = helper.make_tensor_value_info("input_1", TensorProto.FLOAT, [1, 3, 144, 256])
outs = [helper.make_tensor_value_info("p", TensorProto.FLOAT, [1, 8, 144, 256]),
        helper.make_tensor_value_info("t", TensorProto.FLOAT, [1, 8, 144, 256]),
        helper.make_tensor_value_info("f", TensorProto.FLOAT, [1, 4])]
weights = [numpy_helper.from_array(a.astype(np.float32), n) for a, n in (
    (rng.normal(0, 0.4, (8, 3, 3, 3)), "w1"), (rng.normal(0, 0.1, 8), "b1"),
    (rng.uniform(0.1, 0.3, (8, 1, 1)), "slope"),
    (rng.normal(0, 0.3, (8, 1, 3, 3)), "wd"), (rng.normal(0, 0.1, 8), "bd"),
    (rng.normal(0, 0.5, (4, 8)), "wf"), (rng.uniform(0.5, 1.0, 4), "bf"))]
nodes = [
    helper.make_node("Conv", ["input_1", "w1", "b1"], ["c"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
    helper.make_node("Relu", ["c"], ["r"]),
    helper.make_node("PRelu", ["r", "slope"], ["p"]),
    helper.make_node("Conv", ["r", "wd", "bd"], ["d"], kernel_shape=[3, 3], pads=[1, 1, 1, 1], group=8),
    helper.make_node("Add", ["r", "d"], ["s"]),
    helper.make_node("Sigmoid", ["s"], ["q"]),
    helper.make_node("Mul", ["q", "s"], ["m"]),
    helper.make_node("Add", ["p", "m"], ["t"]),
    helper.make_node("GlobalAveragePool", ["m"], ["g"]),
    helper.make_node("Flatten", ["g"], ["gf"]),
    helper.make_node("Gemm", ["gf", "wf", "bf"], ["fg"], transB=1),
    helper.make_node("Relu", ["fg"], ["f"]),
]
save(helper.make_model(helper.make_graph(nodes, "reuse", [x], outs, weights),
                       opset_imports=[helper.make_opsetid("", 12)]), "memory_reuse.onnx")

# The mesh's operator patterns at sizes that leave remainders everywhere: a first convolution
# that alone reads the picture (stride 2, padded at the end, 24 channels, then Relu6); residual
# blocks (depthwise 3x3, 1x1 back to the channels, the input added) with one PRelu slope a
# channel, with a single slope, and with the sum only clamped, on rows of 22 pixels; the halving
# blocks (depthwise 3x3 with stride 2 and a 1x1, beside a 2x2 max pooling) to more channels, the
# pooling padded with zero channels, and to as many; a residual block small enough to be made in
# one pass; then a large matrix, clamped, of 330 rows.
rng = np.random.default_rng(11)
x = helper.make_tensor_value_info("input_1", TensorProto.FLOAT, [1, 3, 32, 44])
outs = [helper.make_tensor_value_info("b3", TensorProto.FLOAT, [1, 24, 16, 22]),
        helper.make_tensor_value_info("q3", TensorProto.FLOAT, [1, 40, 4, 5]),
        helper.make_tensor_value_info("fc", TensorProto.FLOAT, [1, 330])]
weights = [numpy_helper.from_array(np.asarray(a, np.float32), n) for a, n in (
    (rng.normal(0, 1.5, (24, 3, 3, 3)), "w0"), (rng.normal(0, 0.1, 24), "b0"),
    (rng.normal(0, 0.3, (24, 1, 3, 3)), "d1"), (rng.normal(0, 0.1, 24), "db1"),
    (rng.normal(0, 0.2, (24, 24, 1, 1)), "p1"), (rng.normal(0, 0.1, 24), "pb1"),
    (rng.uniform(0.1, 0.3, (24, 1, 1)), "s1"),
    (rng.normal(0, 0.3, (24, 1, 3, 3)), "d2"), (rng.normal(0, 0.2, (24, 24, 1, 1)), "p2"),
    ([0.2], "s2"),
    (rng.normal(0, 0.3, (24, 1, 3, 3)), "d3"), (rng.normal(0, 0.1, 24), "db3"),
    (rng.normal(0, 0.2, (24, 24, 1, 1)), "p3"), (rng.normal(0, 0.1, 24), "pb3"),
    (rng.normal(0, 0.3, (24, 1, 3, 3)), "d4"), (rng.normal(0, 0.1, 24), "db4"),
    (rng.normal(0, 0.2, (40, 24, 1, 1)), "p4"), (rng.normal(0, 0.1, 40), "pb4"),
    (rng.uniform(0.1, 0.3, (40, 1, 1)), "s4"),
    (rng.normal(0, 0.3, (40, 1, 3, 3)), "d5"), (rng.normal(0, 0.2, (40, 40, 1, 1)), "p5"),
    ([0.3], "s5"),
    (rng.normal(0, 0.3, (40, 1, 3, 3)), "d6"), (rng.normal(0, 0.1, 40), "db6"),
    (rng.normal(0, 0.2, (40, 40, 1, 1)), "p6"), (rng.uniform(0.1, 0.3, (40, 1, 1)), "s6"),
    (rng.normal(0, 0.05, (330, 40 * 4 * 5)), "wf"), (rng.normal(0, 0.1, 330), "bf"))]
nodes = [
    helper.make_node("Conv", ["input_1", "w0", "b0"], ["c0"], kernel_shape=[3, 3], pads=[0, 0, 1, 1],
                     strides=[2, 2]),
    helper.make_node("Clip", ["c0"], ["a0"], min=0.0, max=6.0),
    helper.make_node("Conv", ["a0", "d1", "db1"], ["e1"], kernel_shape=[3, 3], pads=[1, 1, 1, 1], group=24),
    helper.make_node("Conv", ["e1", "p1", "pb1"], ["f1"], kernel_shape=[1, 1]),
    helper.make_node("Add", ["a0", "f1"], ["g1"]),
    helper.make_node("PRelu", ["g1", "s1"], ["b1"]),
    helper.make_node("Conv", ["b1", "d2"], ["e2"], kernel_shape=[3, 3], pads=[1, 1, 1, 1], group=24),
    helper.make_node("Conv", ["e2", "p2"], ["f2"], kernel_shape=[1, 1]),
    helper.make_node("Add", ["f2", "b1"], ["g2"]),
    helper.make_node("PRelu", ["g2", "s2"], ["b2"]),
    helper.make_node("Conv", ["b2", "d3", "db3"], ["e3"], kernel_shape=[3, 3], pads=[1, 1, 1, 1], group=24),
    helper.make_node("Conv", ["e3", "p3", "pb3"], ["f3"], kernel_shape=[1, 1]),
    helper.make_node("Add", ["b2", "f3"], ["g3"]),
    helper.make_node("Clip", ["g3"], ["b3"], min=-1.0, max=1.0),
    helper.make_node("Conv", ["b3", "d4", "db4"], ["e4"], kernel_shape=[3, 3], pads=[0, 0, 1, 1], strides=[2, 2],
                     group=24),
    helper.make_node("MaxPool", ["b3"], ["m4"], kernel_shape=[2, 2], strides=[2, 2]),
    helper.make_node("Conv", ["e4", "p4", "pb4"], ["f4"], kernel_shape=[1, 1]),
    helper.make_node("Pad", ["m4"], ["n4"], pads=[0, 0, 0, 0, 0, 16, 0, 0]),
    helper.make_node("Add", ["f4", "n4"], ["g4"]),
    helper.make_node("PRelu", ["g4", "s4"], ["q1"]),
    helper.make_node("Conv", ["q1", "d5"], ["e5"], kernel_shape=[3, 3], pads=[0, 0, 1, 1], strides=[2, 2],
                     group=40),
    helper.make_node("Conv", ["e5", "p5"], ["f5"], kernel_shape=[1, 1]),
    helper.make_node("MaxPool", ["q1"], ["m5"], kernel_shape=[2, 2], strides=[2, 2]),
    helper.make_node("Add", ["m5", "f5"], ["g5"]),
    helper.make_node("PRelu", ["g5", "s5"], ["q2"]),
    helper.make_node("Conv", ["q2", "d6", "db6"], ["e6"], kernel_shape=[3, 3], pads=[1, 1, 1, 1], group=40),
    helper.make_node("Conv", ["e6", "p6"], ["f6"], kernel_shape=[1, 1]),
    helper.make_node("Add", ["q2", "f6"], ["g6"]),
    helper.make_node("PRelu", ["g6", "s6"], ["q3"]),
    helper.make_node("Flatten", ["q3"], ["flat"]),
    helper.make_node("Gemm", ["flat", "wf", "bf"], ["fg"], transB=1),
    helper.make_node("Relu", ["fg"], ["fc"]),
]
save(helper.make_model(helper.make_graph(nodes, "own_kernels", [x], outs, weights),
                       opset_imports=[helper.make_opsetid("", 10)]), "own_kernels.onnx")

# A file cut short.
with open(os.path.join(out, "selfie_segmentation_landscape.onnx"), "rb") as f:
    whole = f.read()
with open(os.path.join(out, "truncated.onnx"), "wb") as f:
    f.write(whole[: len(whole) // 2])

# A stand-in for the 468-point face mesh model, with the mesh model's input (1x3x192x192, R, G, B
# in 0..1), its two outputs (1404 floats: 468 points x (x, y, z) in model pixels, and one presence
# logit) and its weights in a data file beside it. It finds nothing: the mesh is one fixed frontal
# face filling the middle two thirds of the region it is shown, and the presence is the region's
# contrast, so that a flat region has no face. Landmarks the face code reads (eyes 33/133/263/362
# and their lids, nose 1, chin 152, forehead 10, mouth 13/14/61/291/82/87/312/317, cheeks 21/251 ...)
# sit where a face has them.
CANON = {
    10: (0, 8.2618, 4.4815), 151: (0, 6.5454, 5.0273), 9: (0, 4.886, 5.3853), 8: (0, 4.019, 5.2848),
    168: (0, 3.271, 5.236), 6: (0, 2.4733, 5.7886), 197: (0, 1.7284, 6.3167), 195: (0, 1.0594, 6.7746),
    5: (0, 0.3657, 7.2429), 4: (0, -0.4632, 7.5866), 1: (0, -1.1269, 7.4756), 19: (0, -1.5011, 7.1122),
    33: (-4.4459, 2.664, 3.1734), 133: (-1.8564, 2.5852, 3.7579), 127: (-7.7431, 2.365, -2.0052),
    234: (-7.6642, 0.6731, -2.4359), 93: (-7.5422, -1.0493, -2.4313), 116: (-6.4652, 0.9371, 1.6899),
    123: (-6.3381, -0.5293, 1.8812), 50: (-4.7655, -0.7016, 3.5346), 98: (-1.4056, -1.7142, 5.2411),
    129: (-1.7858, -0.9783, 4.8505), 67: (-3.524, 8.006, 3.7292), 109: (-1.8914, 8.2364, 4.275),
    103: (-5.1332, 7.4856, 2.6604), 54: (-6.2793, 6.6154, 1.4259), 21: (-7.088, 5.4348, 0.0996),
    118: (-4.4323, 0.7221, 3.5226),
}
for i, j in [(33, 263), (133, 362), (127, 356), (234, 454), (93, 323), (116, 345), (123, 352), (50, 280),
             (98, 327), (129, 358), (67, 297), (109, 338), (103, 332), (54, 284), (21, 251), (118, 347)]:
    x, y, z = CANON[i]
    CANON[j] = (-x, y, z)


def face_points():
    pts = {}
    # Eye lids: an open eye, lid gap a third of the corner distance.
    for outer, inner, lids in [(33, 133, [(160, 144), (159, 145), (158, 153)]),
                               (263, 362, [(387, 373), (386, 374), (385, 380)])]:
        (ox, oy, oz), (ix, iy, iz) = CANON[outer], CANON[inner]
        for k, (up, down) in enumerate(lids):
            t = (k + 1) / 4
            x, y, z = ox + t * (ix - ox), oy + t * (iy - oy), oz + t * (iz - oz) + 0.3
            gap = abs(ix - ox) * 0.3 / 2
            pts[up], pts[down] = (x, y + gap, z), (x, y - gap, z)
    # A closed mouth and the chin.
    pts[13], pts[14] = (0, -3.3, 6.2), (0, -3.45, 6.15)
    for a, b, x in [(82, 87, -0.8), (312, 317, 0.8)]:
        pts[a], pts[b] = (x, -3.25, 6.0), (x, -3.4, 5.95)
    pts[61], pts[291] = (-2.6, -3.4, 5.0), (2.6, -3.4, 5.0)
    pts[152] = (0, -7.6, 4.5)
    pts.update(CANON)
    # Every other point on the face's oval, so the mesh has the face's outline.
    rest = [i for i in range(468) if i not in pts]
    for k, i in enumerate(rest):
        a = 2 * np.pi * k / len(rest)
        pts[i] = (7.7 * np.sin(a), 0.35 + 7.95 * np.cos(a), 0.0)
    return pts


def face_mesh(folder, side=192, outputs=2, cut_data=False):
    os.makedirs(os.path.join(out, folder), exist_ok=True)
    pts = face_points()
    # 16 face units across two thirds of the region, the middle of the face at its centre.
    q = side * 2 / 3 / 16.0
    mesh = np.zeros((1, 1404), np.float32)
    for i, (x, y, z) in pts.items():
        mesh[0, 3 * i:3 * i + 3] = (96 + q * x, 96 - q * (y - 0.35), -q * z)
    x = helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, side, side])
    lm = helper.make_tensor_value_info("landmarks", TensorProto.FLOAT, [1, 1404])
    sc = helper.make_tensor_value_info("presence", TensorProto.FLOAT, [1, 1])
    inits = [
        numpy_helper.from_array(mesh, "mesh"),
        numpy_helper.from_array(np.zeros((1, 3, 1, 1), np.float32), "zero"),
        numpy_helper.from_array(np.ones((1,), np.float32), "one"),
        # Logit 1500 x (mean variance of R, G, B - 0.002): flat is no face, a face's shading is one.
        numpy_helper.from_array(np.full((1, 3, 1, 1), 500.0, np.float32), "gain"),
        numpy_helper.from_array(np.array([-3.0], np.float32), "bias"),
        numpy_helper.from_array(np.array([1, 1], np.int64), "shape11"),
    ]
    nodes = [
        helper.make_node("GlobalAveragePool", ["input"], ["m"]),
        helper.make_node("Mul", ["input", "input"], ["sq"]),
        helper.make_node("GlobalAveragePool", ["sq"], ["m2"]),
        helper.make_node("Mul", ["m", "m"], ["mm"]),
        helper.make_node("Sub", ["m2", "mm"], ["var"]),
        helper.make_node("Conv", ["var", "gain", "bias"], ["logit"], kernel_shape=[1, 1]),
        helper.make_node("Reshape", ["logit", "shape11"], ["presence"]),
        helper.make_node("Conv", ["m", "zero", "one"], ["unit"], kernel_shape=[1, 1]),
        helper.make_node("Reshape", ["unit", "shape11"], ["unit11"]),
        helper.make_node("MatMul", ["unit11", "mesh"], ["landmarks"]),
    ]
    outs = [lm, sc][:outputs]
    if outputs < 2:
        nodes = nodes[:1] + nodes[-3:]
        inits = [inits[k] for k in (0, 1, 2, 5)]
    graph = helper.make_graph(nodes, "face_mesh", [x], outs, inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 12)])
    onnx.checker.check_model(model)
    # The writer appends to a data file that is there already.
    data = os.path.join(out, folder, "face_landmark_detector.data")
    if os.path.exists(data):
        os.remove(data)
    onnx.save(model, os.path.join(out, folder, "face_landmark_detector.onnx"), save_as_external_data=True,
              all_tensors_to_one_file=True, location="face_landmark_detector.data", size_threshold=1024)
    if cut_data:
        with open(data, "rb") as f:
            whole = f.read()
        with open(data, "wb") as f:
            f.write(whole[: len(whole) // 2])


face_mesh("face_mesh")
face_mesh("face_mesh_wrong_side", side=128)
face_mesh("face_mesh_one_output", outputs=1)
face_mesh("face_mesh_cut_data", cut_data=True)
