// The inference module: ONNX files read with libonnx for their ports, run with XNNPACK where
// the graph rebuilds there (a third to a half less time a run on one core) and with OpenCV's
// DNN engine otherwise. Loaded by the app on first use; nothing but the plain C functions is visible.

#include "FxInferApi.h"
#include "FxXnnNet.h"

#include <onnx/onnx_pb.h>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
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
    std::string path;
    std::unique_ptr<FxXnnNet> xnn;
    // OpenCV's net, for a graph XNNPACK does not take, or opened on a run of an input shape the
    // XNNPACK net was not built for.
    cv::dnn::Net net;
    bool cvOpen = false;
    std::string engine;
    std::vector<Port> ports[2];
    std::vector<cv::String> outNames;
    std::vector<cv::Mat> results;
    // The last run's outputs, of whichever engine ran.
    std::vector<std::pair<const float *, int64_t>> out;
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

// Reads the file again for OpenCV: the model given to XNNPACK is not kept.
bool openCv(tdx_infer_net &n, std::string &why)
{
    if (n.cvOpen)
        return true;
    onnx::ModelProto model;
    tdx_infer_net scratch;
    bool external = false;
    if (!readPorts(scratch, model, n.path.c_str(), why) || !inlineExternal(model, n.path, external, why))
        return false;
    if (external) {
        const std::string whole = model.SerializeAsString();
        n.net = cv::dnn::readNetFromONNX(whole.data(), whole.size());
    } else {
        n.net = cv::dnn::readNetFromONNX(n.path);
    }
    if (n.net.empty()) {
        why = "the engine could not open it";
        return false;
    }
    n.net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    n.net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    n.cvOpen = true;
    return true;
}

bool wantXnn()
{
    const char *choice = std::getenv("TANDRO_INFER_ENGINE");
    return !choice || std::strcmp(choice, "opencv") != 0;
}

} // namespace

extern "C" {

int tdx_infer_abi(void)
{
    return TDX_INFER_ABI;
}

const char *tdx_infer_version(void)
{
    return "XNNPACK " TANDRO_XNNPACK_VERSION ", OpenCV " CV_VERSION;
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
        n->path = path;
        if (readPorts(*n, model, path, why) && inlineExternal(model, path, external, why)) {
            for (const auto &o : n->ports[1])
                n->outNames.push_back(o.name);
            std::string xnnWhy = "switched off: TANDRO_INFER_ENGINE=opencv";
            if (wantXnn())
                n->xnn = FxXnnNet::build(model, xnnWhy);
            if (n->xnn) {
                const int own = n->xnn->ownSteps();
                n->engine = own == 0   ? std::string("XNNPACK")
                            : own == 1 ? std::string("XNNPACK and 1 kernel of its own")
                                       : "XNNPACK and " + std::to_string(own) + " kernels of its own";
                return n;
            }
            model.Clear();
            if (openCv(*n, why)) {
                n->engine = "OpenCV (not XNNPACK: " + xnnWhy + ")";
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

const char *tdx_infer_net_engine(const tdx_infer_net *net)
{
    return net ? net->engine.c_str() : "";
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
    net->out.clear();
    try {
        if (net->xnn) {
            const auto &built = net->xnn->inputShape();
            bool same = size_t(rank) == built.size();
            for (int i = 0; same && i < rank; ++i)
                same = shape[i] == built[size_t(i)];
            if (same) {
                std::string why;
                if (!net->xnn->run(input, why)) {
                    tell(error, errorSize, why);
                    return 0;
                }
                for (const auto &r : net->xnn->results())
                    net->out.emplace_back(r.data(), int64_t(r.size()));
                return 1;
            }
            if (std::string why; !openCv(*net, why)) {
                tell(error, errorSize, why);
                return 0;
            }
        }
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
            net->out.emplace_back(m.ptr<float>(), int64_t(m.total()));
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
    net->out.clear();
    return 0;
}

int tdx_infer_result_count(const tdx_infer_net *net)
{
    return net ? int(net->out.size()) : 0;
}

const float *tdx_infer_result(const tdx_infer_net *net, int index, int64_t *count)
{
    if (!net || index < 0 || size_t(index) >= net->out.size()) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = net->out[size_t(index)].second;
    return net->out[size_t(index)].first;
}

} // extern "C"
