// The deep filter's engine module: each model is an OpenCV DNN net with its state tensors,
// carried from one run to the next, behind DfEngineApi.h.

#include "DfEngineApi.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/dnn/dnn.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

struct tdx_df_model
{
    cv::dnn::Net net;
    std::vector<std::vector<int>> shapes;
    std::vector<cv::Mat> states;
    std::vector<std::string> inNames, outNames, wanted;
    std::vector<cv::Mat> results; // in the order of `wanted`
};

namespace {

void say(char *error, int size, const std::string &why)
{
    if (error && size > 0)
        std::snprintf(error, std::size_t(size), "%s", why.c_str());
}

const cv::Mat *result(const tdx_df_model *m, const char *name)
{
    const auto it = std::find(m->wanted.begin(), m->wanted.end(), name);
    const std::size_t at = std::size_t(it - m->wanted.begin());
    if (it == m->wanted.end() || at >= m->results.size() || m->results[at].empty())
        return nullptr;
    return &m->results[at];
}

} // namespace

extern "C" {

int tdx_df_abi(void)
{
    return TDX_DF_ABI;
}

tdx_df_model *tdx_df_open(const char *path, const int *stateRanks, const int *stateDims, int stateCount,
                          const char *const *outputs, int outputCount, char *error, int errorSize)
{
    try {
        auto *m = new tdx_df_model;
        try {
            m->net = cv::dnn::readNetFromONNX(path);
            m->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
            m->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        } catch (const cv::Exception &e) {
            say(error, errorSize, e.what());
            delete m;
            return nullptr;
        }
        if (m->net.empty()) {
            say(error, errorSize, std::string(path) + " holds no model");
            delete m;
            return nullptr;
        }
        for (int i = 0; i < outputCount; ++i)
            m->wanted.emplace_back(outputs[i]);
        const int *dims = stateDims;
        for (int i = 0; i < stateCount; ++i) {
            m->shapes.emplace_back(dims, dims + stateRanks[i]);
            dims += stateRanks[i];
            m->inNames.push_back("s" + std::to_string(i) + "_in");
            m->outNames.push_back("s" + std::to_string(i) + "_out");
            m->wanted.push_back(m->outNames.back());
        }
        if (!tdx_df_reset(m, error, errorSize)) {
            delete m;
            return nullptr;
        }
        return m;
    } catch (const std::exception &) {
        say(error, errorSize, "no memory");
        return nullptr;
    }
}

void tdx_df_close(tdx_df_model *model)
{
    delete model;
}

int tdx_df_reset(tdx_df_model *m, char *error, int errorSize)
{
    try {
        std::vector<cv::Mat> states;
        for (const auto &shape : m->shapes)
            states.emplace_back(int(shape.size()), shape.data(), CV_32F, cv::Scalar(0));
        m->states = std::move(states);
    } catch (const std::exception &) {
        say(error, errorSize, "no memory");
        return 0;
    }
    return 1;
}

int tdx_df_run(tdx_df_model *m, const tdx_df_input *inputs, int count, char *error, int errorSize)
{
    try {
        for (int i = 0; i < count; ++i)
            m->net.setInput(cv::Mat(inputs[i].dims, inputs[i].shape, CV_32F, const_cast<float *>(inputs[i].data)),
                            inputs[i].name);
        for (std::size_t i = 0; i < m->states.size(); ++i)
            m->net.setInput(m->states[i], m->inNames[i]);
        std::vector<cv::Mat> outs;
        m->net.forward(outs, m->wanted);
        if (outs.size() != m->wanted.size()) {
            say(error, errorSize, "the model returned no " + m->wanted.back());
            return 0;
        }
        const std::size_t first = m->wanted.size() - m->states.size();
        for (std::size_t i = 0; i < m->states.size(); ++i) {
            const cv::Mat &s = outs[first + i];
            if (s.empty() || s.total() != m->states[i].total()) {
                say(error, errorSize, "the model returned no " + m->outNames[i]);
                return 0;
            }
        }
        // The engine reuses its blobs on the next run: keep copies.
        m->results.resize(outs.size());
        for (std::size_t i = 0; i < outs.size(); ++i)
            outs[i].copyTo(m->results[i]);
        for (std::size_t i = 0; i < m->states.size(); ++i)
            m->results[first + i].reshape(1, int(m->shapes[i].size()), m->shapes[i].data()).copyTo(m->states[i]);
    } catch (const cv::Exception &e) {
        say(error, errorSize, e.what());
        return 0;
    } catch (const std::exception &) {
        say(error, errorSize, "no memory");
        return 0;
    }
    return 1;
}

int tdx_df_output(const tdx_df_model *m, const char *name, const float **data, int *shape, int *dims, int64_t *count)
{
    const cv::Mat *r = result(m, name);
    if (!r || r->type() != CV_32F)
        return 0;
    *data = r->ptr<float>();
    *dims = std::min(r->dims, 4);
    for (int d = 0; d < *dims; ++d)
        shape[d] = r->size[d];
    *count = int64_t(r->total());
    return 1;
}

} // extern "C"
