#!/usr/bin/python3
# Joins the face detector's two heads into the two outputs the face tracker reads: 896 x 16
# regressions and 896 scores, anchors of the 16 x 16 layer first.
import sys

import onnx
from onnx import helper

source, target = sys.argv[1], sys.argv[2]
model = onnx.load(source)
graph = model.graph
by_size = {}
for out in graph.output:
    dims = [d.dim_value for d in out.type.tensor_type.shape.dim]
    by_size[(dims[1], dims[2])] = out.name
scores = [by_size[(512, 1)], by_size[(384, 1)]]
boxes = [by_size[(512, 16)], by_size[(384, 16)]]
graph.node.extend([
    helper.make_node("Concat", boxes, ["regressors"], axis=1),
    helper.make_node("Concat", scores, ["classificators"], axis=1),
])
del graph.output[:]
graph.output.extend([
    helper.make_tensor_value_info("regressors", onnx.TensorProto.FLOAT, [1, 896, 16]),
    helper.make_tensor_value_info("classificators", onnx.TensorProto.FLOAT, [1, 896, 1]),
])
onnx.checker.check_model(model)
onnx.save(model, target)
