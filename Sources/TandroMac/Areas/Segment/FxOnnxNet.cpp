/*
 * Wraps the inference module's table of C functions in an object that owns one open net. Opening
 * copies the port names and shapes once, so later queries never go back to the module; a run
 * copies every result into the caller's vectors. Open and run failures come back as text through a
 * 512-byte buffer.
 */
#include "FxOnnxNet.h"

#include "FxInferModule.h"

struct FxOnnxNet::Impl
{
    const FxInferModule::Api *api = nullptr;
    tdx_infer_net *net = nullptr;
    std::vector<Port> inputs, outputs;
};

namespace {

// `output` picks the side, 0 for inputs and 1 for outputs, and the module's port order is kept.
std::vector<FxOnnxNet::Port> portsOf(const FxInferModule::Api &api, const tdx_infer_net *net, int output)
{
    std::vector<FxOnnxNet::Port> out;
    for (int i = 0, n = api.portCount(net, output); i < n; ++i) {
        FxOnnxNet::Port p;
        p.name = api.portName(net, output, i);
        for (int d = 0, rank = api.portRank(net, output, i); d < rank; ++d)
            p.dims.push_back(api.portDim(net, output, i, d));
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace

FxOnnxNet::FxOnnxNet()
    : d(std::make_unique<Impl>())
{
}

FxOnnxNet::~FxOnnxNet()
{
    // The table is stored before the net, so a set net implies a usable api.
    if (d->net)
        d->api->close(d->net);
}

std::unique_ptr<FxOnnxNet> FxOnnxNet::open(const std::string &path, std::string &error)
{
    const FxInferModule::Api *api = FxInferModule::api(error);
    if (!api)
        return nullptr;
    char why[512] = {};
    tdx_infer_net *net = api->open(path.c_str(), why, int(sizeof why));
    if (!net) {
        error = why;
        return nullptr;
    }
    std::unique_ptr<FxOnnxNet> n(new FxOnnxNet);
    n->d->api = api;
    // From here the destructor closes the net, even if reading the ports below throws.
    n->d->net = net;
    n->d->inputs = portsOf(*api, net, 0);
    n->d->outputs = portsOf(*api, net, 1);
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

std::string FxOnnxNet::engine() const
{
    return d->api->engine(d->net);
}

bool FxOnnxNet::run(const float *input, const std::vector<int> &shape, std::vector<std::vector<float>> &outs,
                    std::string &error)
{
    char why[512] = {};
    if (!d->api->run(d->net, input, shape.data(), int(shape.size()), why, int(sizeof why))) {
        error = why;
        return false;
    }
    outs.resize(size_t(d->api->resultCount(d->net)));
    for (size_t i = 0; i < outs.size(); ++i) {
        int64_t count = 0;
        // The pointer belongs to the module and holds only until the net's next run, hence the
        // copy.
        const float *p = d->api->result(d->net, int(i), &count);
        outs[i].assign(p, p + count);
    }
    return true;
}

void FxOnnxNet::setThreads(int count)
{
    std::string ignored;
    if (const FxInferModule::Api *api = FxInferModule::api(ignored))
        api->setThreads(count);
}

std::string FxOnnxNet::engineVersion()
{
    std::string error;
    const FxInferModule::Api *api = FxInferModule::api(error);
    // Without the module, the reason it could not be had is returned in place of a version.
    return api ? api->version() : error;
}
