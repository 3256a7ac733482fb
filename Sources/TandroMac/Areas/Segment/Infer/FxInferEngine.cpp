// The inference module: ONNX files read with libonnx for their ports, run with OpenCV's DNN
// engine. Loaded by the app on first use; nothing but the plain C functions is visible.

#include "FxInferApi.h"

#include <onnx/onnx_pb.h>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

struct tdx_infer_net
{
    struct Port
    {
        std::string name;
        std::vector<int64_t> dims;
    };
    cv::dnn::Net net;
    std::vector<Port> ports[2];
    std::vector<cv::String> outNames;
    std::vector<cv::Mat> results;
};

namespace {

void tell(char *error, int size, const std::string &text)
{
    if (error && size > 0)
        std::snprintf(error, size_t(size), "%s", text.c_str());
}

tdx_infer_net::Port portOf(const onnx::ValueInfoProto &v)
{
    tdx_infer_net::Port p;
    p.name = v.name();
    if (v.type().has_tensor_type() && v.type().tensor_type().has_shape())
        for (const auto &dim : v.type().tensor_type().shape().dim())
            p.dims.push_back(dim.has_dim_value() ? dim.dim_value() : -1);
    return p;
}

const tdx_infer_net::Port *portAt(const tdx_infer_net *net, int output, int index)
{
    if (!net || output < 0 || output > 1 || index < 0 || size_t(index) >= net->ports[output].size())
        return nullptr;
    return &net->ports[output][size_t(index)];
}

// Weights kept in a file beside the model are read into it, so that the engine gets one whole
// model. Only a plain file name in the model's own folder is read: the model names the file.
bool inlineExternal(onnx::ModelProto &model, const std::string &path, bool &changed, std::string &error)
{
    changed = false;
    const std::string dir = path.find('/') == std::string::npos ? std::string(".") : path.substr(0, path.rfind('/'));
    for (auto &t : *model.mutable_graph()->mutable_initializer()) {
        if (t.data_location() != onnx::TensorProto::EXTERNAL)
            continue;
        std::string location;
        long long offset = 0, length = -1;
        for (const auto &e : t.external_data()) {
            try {
                if (e.key() == "location")
                    location = e.value();
                else if (e.key() == "offset")
                    offset = std::stoll(e.value());
                else if (e.key() == "length")
                    length = std::stoll(e.value());
            } catch (...) {
                error = "weights of " + t.name() + " at an unreadable place";
                return false;
            }
        }
        if (location.empty() || location.find('/') != std::string::npos || location == "." || location == ".." ||
            offset < 0) {
            error = "weights of " + t.name() + " outside the model's folder";
            return false;
        }
        std::ifstream data(dir + "/" + location, std::ios::binary | std::ios::ate);
        if (!data) {
            error = "weights file " + location + " cannot be read";
            return false;
        }
        const long long size = static_cast<long long>(data.tellg());
        if (length < 0)
            length = size - offset;
        if (length < 0 || offset + length > size) {
            error = "weights file " + location + " is truncated";
            return false;
        }
        std::string bytes(static_cast<size_t>(length), '\0');
        data.seekg(offset);
        if (!data.read(bytes.data(), length)) {
            error = "weights file " + location + " is truncated";
            return false;
        }
        t.set_raw_data(std::move(bytes));
        t.clear_external_data();
        t.set_data_location(onnx::TensorProto::DEFAULT);
        changed = true;
    }
    return true;
}

// The ports from the file itself; false with the reason for a file that is not a model.
bool readPorts(tdx_infer_net &n, onnx::ModelProto &model, const char *path, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    if (!model.ParseFromIstream(&in) || !model.has_graph()) {
        error = "is not an ONNX model";
        return false;
    }
    // Weights are listed among the graph's inputs by older writers; they are not inputs.
    std::set<std::string> weights;
    for (const auto &t : model.graph().initializer())
        weights.insert(t.name());
    for (const auto &v : model.graph().input())
        if (!weights.count(v.name()))
            n.ports[0].push_back(portOf(v));
    for (const auto &v : model.graph().output())
        n.ports[1].push_back(portOf(v));
    return true;
}

} // namespace

extern "C" {

int tdx_infer_abi(void)
{
    return TDX_INFER_ABI;
}

const char *tdx_infer_version(void)
{
    return "OpenCV " CV_VERSION;
}

void tdx_infer_set_threads(int count)
{
    try {
        cv::setNumThreads(count);
    } catch (...) {
    }
}

tdx_infer_net *tdx_infer_open(const char *path, char *error, int errorSize)
{
    if (!path) {
        tell(error, errorSize, "no file");
        return nullptr;
    }
    auto *n = new (std::nothrow) tdx_infer_net;
    if (!n) {
        tell(error, errorSize, "out of memory");
        return nullptr;
    }
    std::string why;
    try {
        onnx::ModelProto model;
        bool external = false;
        if (readPorts(*n, model, path, why) && inlineExternal(model, path, external, why)) {
            if (external) {
                const std::string whole = model.SerializeAsString();
                n->net = cv::dnn::readNetFromONNX(whole.data(), whole.size());
            } else {
                n->net = cv::dnn::readNetFromONNX(path);
            }
            if (n->net.empty()) {
                why = "the engine could not open it";
            } else {
                n->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
                n->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
                for (const auto &o : n->ports[1])
                    n->outNames.push_back(o.name);
                return n;
            }
        }
    } catch (const cv::Exception &e) {
        why = "the engine refused it (" + std::string(e.err) + ")";
    } catch (const std::exception &e) {
        why = std::string("the engine refused it (") + e.what() + ")";
    } catch (...) {
        why = "the engine refused it";
    }
    delete n;
    tell(error, errorSize, why);
    return nullptr;
}

void tdx_infer_close(tdx_infer_net *net)
{
    delete net;
}

int tdx_infer_port_count(const tdx_infer_net *net, int output)
{
    return net && output >= 0 && output <= 1 ? int(net->ports[output].size()) : 0;
}

const char *tdx_infer_port_name(const tdx_infer_net *net, int output, int index)
{
    const auto *p = portAt(net, output, index);
    return p ? p->name.c_str() : "";
}

int tdx_infer_port_rank(const tdx_infer_net *net, int output, int index)
{
    const auto *p = portAt(net, output, index);
    return p ? int(p->dims.size()) : 0;
}

int64_t tdx_infer_port_dim(const tdx_infer_net *net, int output, int index, int dim)
{
    const auto *p = portAt(net, output, index);
    return p && dim >= 0 && size_t(dim) < p->dims.size() ? p->dims[size_t(dim)] : -1;
}

int tdx_infer_run(tdx_infer_net *net, const float *input, const int *shape, int rank, char *error, int errorSize)
{
    if (!net || !input || !shape || rank < 1) {
        tell(error, errorSize, "no input");
        return 0;
    }
    try {
        // The blob wraps the caller's floats; the engine copies them at setInput into its own
        // input, which it keeps while the shape stays.
        const cv::Mat blob(rank, shape, CV_32F, const_cast<float *>(input));
        net->net.setInput(blob);
        // The outputs are headers on the engine's own buffers, valid until the next run.
        net->net.forward(net->results, net->outNames);
        for (cv::Mat &m : net->results) {
            if (m.depth() != CV_32F) {
                net->results.clear();
                tell(error, errorSize, "an output is not float");
                return 0;
            }
            if (!m.isContinuous())
                m = m.clone();
        }
        return 1;
    } catch (const cv::Exception &e) {
        tell(error, errorSize, e.err);
    } catch (const std::exception &e) {
        tell(error, errorSize, e.what());
    } catch (...) {
        tell(error, errorSize, "the engine failed");
    }
    net->results.clear();
    return 0;
}

int tdx_infer_result_count(const tdx_infer_net *net)
{
    return net ? int(net->results.size()) : 0;
}

const float *tdx_infer_result(const tdx_infer_net *net, int index, int64_t *count)
{
    if (!net || index < 0 || size_t(index) >= net->results.size()) {
        if (count)
            *count = 0;
        return nullptr;
    }
    const cv::Mat &m = net->results[size_t(index)];
    if (count)
        *count = int64_t(m.total());
    return m.ptr<float>();
}

} // extern "C"
