#!/usr/bin/python3
# Turns a TFLite model into an ONNX model that OpenCV's DNN engine runs: the flatbuffer is read
# field by field (no generated schema code), float16 weights are widened, and the graph is laid
# out channels-first, so the ONNX input is [1, 3, H, W] and 4-D outputs are [1, C, H, W].
# Only the operators the camera effects' models use are known; any other one stops the
# conversion with its name.
#
#   tflite_to_onnx.py SOURCE TARGET.onnx [--pack LOADER.js MEMBER] [--external NAME.data]
#       [--sha256 HASH] [--check HASH [HASH]]
#
# --pack reads MEMBER (a file name ending the loader script's "filename") out of SOURCE, a packed
# asset file, at the offsets the loader script lists. --external writes the weights into NAME.data
# beside TARGET. --sha256 checks the source model's bytes (after unpacking) against HASH; --check
# checks what was written (TARGET, then the weights file) and removes it when it differs.
import argparse
import hashlib
import os
import re
import sys

import flatbuffers
import numpy as np
import onnx
from flatbuffers import number_types as N
from flatbuffers.table import Table
from onnx import TensorProto, helper, numpy_helper

OPSET = 11


class Fb:
    """Reads tables of a flatbuffer by field index, as the TFLite schema numbers them."""

    def __init__(self, data):
        self.buf = bytearray(data)

    def root(self):
        return Table(self.buf, flatbuffers.encode.Get(flatbuffers.packer.uoffset, self.buf, 0))

    @staticmethod
    def off(t, i):
        return t.Offset(4 + 2 * i)

    def scalar(self, t, i, kind, default=0):
        o = self.off(t, i)
        return t.Get(kind, o + t.Pos) if o else default

    def string(self, t, i):
        o = self.off(t, i)
        return t.String(o + t.Pos).decode() if o else None

    def table(self, t, i):
        o = self.off(t, i)
        return Table(t.Bytes, t.Indirect(o + t.Pos)) if o else None

    def tables(self, t, i):
        o = self.off(t, i)
        if not o:
            return []
        start = t.Vector(o)
        return [Table(t.Bytes, t.Indirect(start + k * 4)) for k in range(t.VectorLen(o))]

    def ints(self, t, i):
        o = self.off(t, i)
        if not o:
            return []
        start = t.Vector(o)
        return [t.Get(N.Int32Flags, start + k * 4) for k in range(t.VectorLen(o))]

    def bytes_(self, t, i):
        o = self.off(t, i)
        if not o:
            return b""
        start = t.Vector(o)
        return bytes(self.buf[start:start + t.VectorLen(o)])


# TFLite builtin operator codes used here.
ADD, AVERAGE_POOL_2D, CONV_2D, DEPTHWISE_CONV_2D, DEQUANTIZE = 0, 1, 3, 4, 6
LOGISTIC, MAX_POOL_2D, MUL, RELU, RESIZE_BILINEAR = 14, 17, 18, 19, 23
CUSTOM, PAD, MEAN, PRELU, HARD_SWISH = 32, 34, 40, 54, 117
DTYPES = {0: np.float32, 1: np.float16, 2: np.int32, 4: np.int64}


class Converter:
    def __init__(self, data):
        self.fb = Fb(data)
        fb = self.fb
        model = fb.root()
        self.codes = []
        for oc in fb.tables(model, 1):
            code = max(fb.scalar(oc, 3, N.Int32Flags), fb.scalar(oc, 0, N.Int8Flags))
            self.codes.append((code, fb.string(oc, 1)))
        graphs = fb.tables(model, 2)
        if len(graphs) != 1:
            raise SystemExit("one subgraph expected, found %d" % len(graphs))
        self.graph = graphs[0]
        self.buffers = fb.tables(model, 4)
        self.tensors = fb.tables(self.graph, 0)
        self.nodes, self.inits, self.consts = [], [], {}
        self.names = {}
        self.counter = 0

    # Tensors -----------------------------------------------------------------------------
    def shape(self, i):
        return self.fb.ints(self.tensors[i], 0)

    def name(self, i):
        if i not in self.names:
            raw = self.fb.string(self.tensors[i], 3) or "t%d" % i
            self.names[i] = re.sub(r"[^A-Za-z0-9_]", "_", raw) + "_%d" % i
        return self.names[i]

    def data(self, i):
        """The constant behind tensor i (TFLite layout), or None for an activation."""
        if i in self.consts:
            return self.consts[i]
        t = self.tensors[i]
        raw = self.fb.bytes_(self.buffers[self.fb.scalar(t, 2, N.Uint32Flags)], 0)
        if not raw:
            return None
        kind = self.fb.scalar(t, 1, N.Int8Flags)
        if kind not in DTYPES:
            raise SystemExit("tensor %s has an unknown type %d" % (self.name(i), kind))
        if self.fb.table(t, 4) is not None:
            q = self.fb.table(t, 4)
            if self.fb.off(q, 2):
                raise SystemExit("quantised tensor %s is not supported" % self.name(i))
        arr = np.frombuffer(raw, dtype=DTYPES[kind]).reshape(self.shape(i) or [])
        return arr

    def fresh(self, stem):
        self.counter += 1
        return "%s_%d" % (stem, self.counter)

    def const(self, array, stem):
        name = self.fresh(stem)
        self.inits.append(numpy_helper.from_array(np.ascontiguousarray(array), name))
        return name

    def node(self, op, inputs, outputs, **attrs):
        self.nodes.append(helper.make_node(op, inputs, outputs, name=self.fresh(op), **attrs))

    # Operators ---------------------------------------------------------------------------
    def activation(self, kind, value, out):
        """Applies a fused activation to `value`, leaving it in `out`."""
        if kind == 0:
            # No activation: the producing node writes `out` itself, one layer fewer.
            for node in reversed(self.nodes):
                if list(node.output) == [value]:
                    node.output[0] = out
                    return
            self.node("Identity", [value], [out])
        elif kind == 1:
            self.node("Relu", [value], [out])
        elif kind == 3:
            # relu6(x) = 6 * hard_sigmoid(x / 6): OpenCV reads no Clip with its bounds as inputs.
            gate = self.fresh("relu6")
            self.node("HardSigmoid", [value], [gate], alpha=1.0 / 6.0, beta=0.0)
            self.node("Mul", [gate, self.const(np.array(6, np.float32), "six")], [out])
        else:
            raise SystemExit("fused activation %d is not supported" % kind)

    @staticmethod
    def same_pads(size, kernel, stride, dilation=1):
        out = -(-size // stride)
        total = max((out - 1) * stride + (kernel - 1) * dilation + 1 - size, 0)
        return total // 2, total - total // 2

    def pads(self, padding, in_shape, kh, kw, sh, sw, dh=1, dw=1):
        if padding == 1:  # VALID
            return [0, 0, 0, 0]
        top, bottom = self.same_pads(in_shape[1], kh, sh, dh)
        left, right = self.same_pads(in_shape[2], kw, sw, dw)
        return [top, left, bottom, right]

    def depthwise5(self, source, target, w, bias, padding, sh, sw):
        """A 5 x 5 depthwise convolution as four 3 x 3 ones on the quarters of its kernel, summed:
        OpenCV's engine has a fast path for 3 x 3 depthwise kernels only, and runs a 5 x 5 one
        many times slower than the four together."""
        in_shape, out_shape = self.shape(source), self.shape(target)
        top, left, _, _ = self.pads(padding, in_shape, 5, 5, sh, sw)
        ho, wo = out_shape[1], out_shape[2]
        # Rows and columns the quarters read, the kernel's sixth (zero) row and column included.
        need_h, need_w = (ho - 1) * sh + 6, (wo - 1) * sw + 6
        bottom, right = max(need_h - in_shape[1] - top, 0), max(need_w - in_shape[2] - left, 0)
        padded = self.fresh("pad5")
        self.node("Pad", [self.name(source), self.const(np.array([0, 0, top, left, 0, 0, bottom, right], np.int64),
                                                         "pads")], [padded], mode="constant")
        parts = []
        for qa in (0, 3):
            for qb in (0, 3):
                k = np.zeros((w.shape[0], 1, 3, 3), np.float32)
                part = w[:, :, qa:qa + 3, qb:qb + 3]
                k[:, :, :part.shape[2], :part.shape[3]] = part
                window = self.fresh("quarter")
                starts = np.array([qa, qb], np.int64)
                ends = np.array([qa + (ho - 1) * sh + 3, qb + (wo - 1) * sw + 3], np.int64)
                self.node("Slice", [padded, self.const(starts, "starts"), self.const(ends, "ends"),
                                    self.const(np.array([2, 3], np.int64), "axes")], [window])
                inputs = [window, self.const(k, "weights")]
                if bias is not None and not parts:
                    inputs.append(self.const(bias.astype(np.float32), "bias"))
                value = self.fresh("conv")
                self.node("Conv", inputs, [value], kernel_shape=[3, 3], strides=[sh, sw], dilations=[1, 1],
                          pads=[0, 0, 0, 0], group=w.shape[0])
                parts.append(value)
        first, second = self.fresh("sum"), self.fresh("sum")
        self.node("Add", [parts[0], parts[1]], [first])
        self.node("Add", [parts[2], parts[3]], [second])
        total = self.fresh("sum")
        self.node("Add", [first, second], [total])
        return total

    def dense(self, source, w, bias):
        """A convolution whose kernel covers its whole input as one matrix product, shaped back to
        [1, O, 1, 1]: OpenCV's engine runs it as a fully connected layer, about three times faster
        than the convolution (the face mesh's 1404-value head)."""
        flat, product, value = self.fresh("flat"), self.fresh("dense"), self.fresh("conv")
        self.node("Flatten", [self.name(source)], [flat], axis=1)
        b = bias.astype(np.float32) if bias is not None else np.zeros(w.shape[0], np.float32)
        self.node("Gemm", [flat, self.const(w.reshape(w.shape[0], -1), "weights"), self.const(b, "bias")], [product],
                  transB=1)
        self.node("Reshape", [product, self.const(np.array([1, w.shape[0], 1, 1], np.int64), "shape")], [value])
        return value

    def operand(self, i):
        """An elementwise operand: activations by name, constants laid out channels-first."""
        value = self.data(i)
        if value is None:
            return self.name(i)
        value = value.astype(np.float32)
        if value.ndim == 4:
            value = value.transpose(0, 3, 1, 2)
        elif value.ndim in (1, 3) and value.size > 1:
            value = value.reshape(-1, 1, 1)
        return self.const(value, "operand")

    def convert_op(self, op):
        fb = self.fb
        code, custom = self.codes[fb.scalar(op, 0, N.Uint32Flags)]
        ins = fb.ints(op, 1)
        outs = fb.ints(op, 2)
        opts = fb.table(op, 4)
        out = self.name(outs[0])

        def opt(i, kind=N.Int32Flags, default=0):
            return fb.scalar(opts, i, kind, default) if opts is not None else default

        if code == DEQUANTIZE:
            value = self.data(ins[0])
            if value is None:
                raise SystemExit("DEQUANTIZE of an activation is not supported")
            self.consts[outs[0]] = value.astype(np.float32)
            return
        if code in (CONV_2D, DEPTHWISE_CONV_2D):
            weights = self.data(ins[1])
            bias = self.data(ins[2]) if len(ins) > 2 and ins[2] >= 0 else None
            if weights is None:
                raise SystemExit("convolution weights must be constant")
            weights = weights.astype(np.float32)
            in_shape = self.shape(ins[0])
            if code == CONV_2D:
                padding, sw, sh, act = opt(0, N.Uint8Flags), opt(1), opt(2), opt(3, N.Uint8Flags)
                dw, dh = opt(4, default=1), opt(5, default=1)
                w = weights.transpose(0, 3, 1, 2)  # [O, KH, KW, I] -> [O, I, KH, KW]
                group = 1
            else:
                padding, sw, sh = opt(0, N.Uint8Flags), opt(1), opt(2)
                act, dw, dh = opt(4, N.Uint8Flags), opt(5, default=1), opt(6, default=1)
                w = weights.transpose(3, 0, 1, 2)  # [1, KH, KW, C*M] -> [C*M, 1, KH, KW]
                group = in_shape[3]
            kh, kw = w.shape[2], w.shape[3]
            if code == DEPTHWISE_CONV_2D and kh == 5 and kw == 5 and (dh, dw) == (1, 1) and w.shape[0] == group:
                value = self.depthwise5(ins[0], outs[0], w, bias, padding, sh, sw)
                self.activation(act, value, out)
                return
            if code == CONV_2D and kh * kw > 1 and (kh, kw) == (in_shape[1], in_shape[2]) and \
                    self.pads(padding, in_shape, kh, kw, sh, sw, dh, dw) == [0, 0, 0, 0]:
                value = self.dense(ins[0], w, bias)
                self.activation(act, value, out)
                return
            inputs = [self.name(ins[0]), self.const(w, "weights")]
            if bias is not None:
                inputs.append(self.const(bias.astype(np.float32), "bias"))
            value = self.fresh("conv")
            self.node("Conv", inputs, [value], kernel_shape=[kh, kw], strides=[sh, sw], dilations=[dh, dw],
                      pads=self.pads(padding, in_shape, kh, kw, sh, sw, dh, dw), group=group)
            self.activation(act, value, out)
            return
        if code == CUSTOM and custom == "Convolution2DTransposeBias":
            # MediaPipe's transposed convolution with bias: padding (1 same, 2 valid), stride w, h.
            params = np.frombuffer(fb.bytes_(op, 5)[:12], dtype=np.int32)
            padding, sw, sh = int(params[0]), int(params[1]), int(params[2])
            weights = self.data(ins[1]).astype(np.float32)  # [O, KH, KW, I]
            bias = self.data(ins[2]).astype(np.float32)
            w = weights.transpose(3, 0, 1, 2)  # -> [I, O, KH, KW]
            kh, kw = w.shape[2], w.shape[3]
            in_shape, out_shape = self.shape(ins[0]), self.shape(outs[0])
            pads = [0, 0, 0, 0]
            if padding == 1:
                th = max((in_shape[1] - 1) * sh + kh - out_shape[1], 0)
                tw = max((in_shape[2] - 1) * sw + kw - out_shape[2], 0)
                pads = [th // 2, tw // 2, th - th // 2, tw - tw // 2]
            self.node("ConvTranspose", [self.name(ins[0]), self.const(w, "weights"), self.const(bias, "bias")], [out],
                      kernel_shape=[kh, kw], strides=[sh, sw], pads=pads)
            return
        if code in (AVERAGE_POOL_2D, MAX_POOL_2D):
            padding, sw, sh = opt(0, N.Uint8Flags), opt(1), opt(2)
            fw, fh, act = opt(3), opt(4), opt(5, N.Uint8Flags)
            in_shape = self.shape(ins[0])
            value = self.fresh("pool")
            if code == AVERAGE_POOL_2D and padding == 1 and fh == in_shape[1] and fw == in_shape[2]:
                self.node("GlobalAveragePool", [self.name(ins[0])], [value])
            else:
                attrs = dict(kernel_shape=[fh, fw], strides=[sh, sw],
                             pads=self.pads(padding, in_shape, fh, fw, sh, sw))
                self.node("AveragePool" if code == AVERAGE_POOL_2D else "MaxPool", [self.name(ins[0])], [value],
                          **attrs)
            self.activation(act, value, out)
            return
        if code == MEAN:
            axes = sorted(int(a) % 4 for a in self.data(ins[1]).reshape(-1))
            if axes != [1, 2] or not opt(0, N.Uint8Flags) or len(self.shape(ins[0])) != 4:
                raise SystemExit("MEAN is supported over the two spatial axes, dimensions kept")
            self.node("GlobalAveragePool", [self.name(ins[0])], [out])
            return
        if code in (ADD, MUL):
            value = self.fresh("sum" if code == ADD else "product")
            self.node("Add" if code == ADD else "Mul", [self.operand(ins[0]), self.operand(ins[1])], [value])
            self.activation(opt(0, N.Uint8Flags), value, out)
            return
        if code == RELU:
            self.node("Relu", [self.name(ins[0])], [out])
            return
        if code == LOGISTIC:
            self.node("Sigmoid", [self.name(ins[0])], [out])
            return
        if code == HARD_SWISH:
            # x * relu6(x + 3) / 6 = x * hard_sigmoid(x): HardSwish needs a later opset.
            x = self.name(ins[0])
            gate = self.fresh("hswish")
            self.node("HardSigmoid", [x], [gate], alpha=1.0 / 6.0, beta=0.5)
            self.node("Mul", [x, gate], [out])
            return
        if code == PRELU:
            alpha = self.data(ins[1])
            if alpha is None:
                raise SystemExit("PRELU slopes must be constant")
            self.node("PRelu", [self.name(ins[0]), self.const(alpha.astype(np.float32).reshape(-1, 1, 1), "slope")],
                      [out])
            return
        if code == PAD:
            paddings = self.data(ins[1]).reshape(4, 2).astype(np.int64)
            order = [0, 3, 1, 2]  # NHWC -> NCHW
            begin = [int(paddings[a][0]) for a in order]
            end = [int(paddings[a][1]) for a in order]
            self.node("Pad", [self.name(ins[0]), self.const(np.array(begin + end, np.int64), "pads")], [out],
                      mode="constant")
            return
        if code == RESIZE_BILINEAR:
            align, half = opt(2, N.Uint8Flags), opt(3, N.Uint8Flags)
            in_shape, size = self.shape(ins[0]), self.data(ins[1]).reshape(-1)
            scales = np.array([1, 1, size[0] / in_shape[1], size[1] / in_shape[2]], np.float32)
            mode = "align_corners" if align else "half_pixel" if half else "asymmetric"
            self.node("Resize", [self.name(ins[0]), self.const(np.zeros(0, np.float32), "roi"),
                                 self.const(scales, "scales")], [out], mode="linear",
                      coordinate_transformation_mode=mode)
            return
        raise SystemExit("operator %s is not supported" % (custom or code))

    def value_info(self, i):
        shape = list(self.shape(i))
        if len(shape) == 4:
            shape = [shape[0], shape[3], shape[1], shape[2]]
        return helper.make_tensor_value_info(self.name(i), TensorProto.FLOAT, shape)

    def convert(self, graph_name):
        fb = self.fb
        for op in fb.tables(self.graph, 3):
            self.convert_op(op)
        inputs = [self.value_info(i) for i in fb.ints(self.graph, 1)]
        outputs = [self.value_info(i) for i in fb.ints(self.graph, 2)]
        graph = helper.make_graph(self.nodes, graph_name, inputs, outputs, self.inits)
        model = helper.make_model(graph, producer_name="tandro-tflite-to-onnx",
                                  opset_imports=[helper.make_opsetid("", OPSET)])
        model.ir_version = 7
        onnx.checker.check_model(model)
        return model


def unpack(data_path, loader_path, member):
    """The bytes of `member` from a packed asset file, at the offsets its loader script lists."""
    text = open(loader_path, encoding="utf-8").read()
    for entry in re.finditer(r'\{\s*"filename"\s*:\s*"([^"]+)"\s*,\s*"start"\s*:\s*(\d+)\s*,\s*"end"\s*:\s*(\d+)',
                             text):
        name, start, end = entry.group(1), int(entry.group(2)), int(entry.group(3))
        if name == member or name.endswith("/" + member):
            with open(data_path, "rb") as f:
                f.seek(start)
                data = f.read(end - start)
            if len(data) != end - start:
                raise SystemExit("%s is shorter than its loader says" % data_path)
            return data
    raise SystemExit("%s lists no %s" % (loader_path, member))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--pack", nargs=2, metavar=("LOADER", "MEMBER"))
    parser.add_argument("--external")
    parser.add_argument("--sha256")
    parser.add_argument("--check", nargs="+", default=[])
    args = parser.parse_args()
    data = unpack(args.source, *args.pack) if args.pack else open(args.source, "rb").read()
    if args.sha256 and hashlib.sha256(data).hexdigest() != args.sha256:
        raise SystemExit("%s has another hash than the pinned one" % args.source)
    model = Converter(data).convert(os.path.splitext(os.path.basename(args.target))[0])
    target_dir = os.path.dirname(os.path.abspath(args.target))
    os.makedirs(target_dir, exist_ok=True)
    if args.external:
        external = os.path.join(target_dir, args.external)
        if os.path.exists(external):
            os.remove(external)
        onnx.save_model(model, args.target, save_as_external_data=True, all_tensors_to_one_file=True,
                        location=args.external, size_threshold=0)
    else:
        external = None
        onnx.save_model(model, args.target)
    written = [args.target] + ([external] if external else [])
    for path, pinned in zip(written, args.check):
        digest = hashlib.sha256(open(path, "rb").read()).hexdigest()
        if digest != pinned:
            for p in written:
                os.remove(p)
            raise SystemExit("%s came out with the hash %s, not the pinned %s" % (path, digest, pinned))


if __name__ == "__main__":
    sys.exit(main())
