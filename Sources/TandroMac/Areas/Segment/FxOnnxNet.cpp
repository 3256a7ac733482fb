#include "FxOnnxNet.h"

#include <onnx/onnx_pb.h>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <fstream>
#include <set>

struct FxOnnxNet::Impl
{
    cv::dnn::Net net;
    std::vector<Port> inputs, outputs;
    std::vector<cv::String> outNames;
};

namespace {

FxOnnxNet::Port portOf(const onnx::ValueInfoProto &v)
{
    FxOnnxNet::Port p;
    p.name = v.name();
    if (v.type().has_tensor_type() && v.type().tensor_type().has_shape())
        for (const auto &dim : v.type().tensor_type().shape().dim())
            p.dims.push_back(dim.has_dim_value() ? dim.dim_value() : -1);
    return p;
}

} // namespace

FxOnnxNet::FxOnnxNet()
    : d(std::make_unique<Impl>())
{
}

FxOnnxNet::~FxOnnxNet() = default;

std::unique_ptr<FxOnnxNet> FxOnnxNet::open(const std::string &path, std::string &error)
{
    std::unique_ptr<FxOnnxNet> n(new FxOnnxNet);
    {
        onnx::ModelProto model;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot be read";
            return nullptr;
        }
        if (!model.ParseFromIstream(&in) || !model.has_graph()) {
            error = "is not an ONNX model";
            return nullptr;
        }
        // Weights are listed among the graph's inputs by older writers; they are not inputs.
        std::set<std::string> weights;
        for (const auto &t : model.graph().initializer())
            weights.insert(t.name());
        for (const auto &v : model.graph().input())
            if (!weights.count(v.name()))
                n->d->inputs.push_back(portOf(v));
        for (const auto &v : model.graph().output())
            n->d->outputs.push_back(portOf(v));
    }
    try {
        n->d->net = cv::dnn::readNetFromONNX(path);
        if (n->d->net.empty()) {
            error = "the engine could not open it";
            return nullptr;
        }
        n->d->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        n->d->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    } catch (const cv::Exception &e) {
        error = "the engine refused it (" + std::string(e.err) + ")";
        return nullptr;
    } catch (const std::exception &e) {
        error = std::string("the engine refused it (") + e.what() + ")";
        return nullptr;
    }
    for (const auto &o : n->d->outputs)
        n->d->outNames.push_back(o.name);
    return n;
}

const std::vector<FxOnnxNet::Port> &FxOnnxNet::inputs() const
{
    return d->inputs;
}

const std::vector<FxOnnxNet::Port> &FxOnnxNet::outputs() const
{
    return d->outputs;
}

bool FxOnnxNet::run(const float *input, const std::vector<int> &shape, std::vector<std::vector<float>> &outs,
                    std::string &error)
{
    try {
        // The blob wraps the caller's floats; the engine copies them at setInput.
        const cv::Mat blob(int(shape.size()), shape.data(), CV_32F, const_cast<float *>(input));
        d->net.setInput(blob);
        std::vector<cv::Mat> results;
        d->net.forward(results, d->outNames);
        outs.resize(results.size());
        for (size_t i = 0; i < results.size(); ++i) {
            cv::Mat m = results[i].isContinuous() ? results[i] : results[i].clone();
            if (m.depth() != CV_32F) {
                error = "an output is not float";
                return false;
            }
            const auto *p = m.ptr<float>();
            outs[i].assign(p, p + m.total());
        }
        return true;
    } catch (const cv::Exception &e) {
        error = e.err;
    } catch (const std::exception &e) {
        error = e.what();
    }
    return false;
}

void FxOnnxNet::setThreads(int count)
{
    cv::setNumThreads(count);
}

std::string FxOnnxNet::engineVersion()
{
    return "OpenCV " CV_VERSION;
}
