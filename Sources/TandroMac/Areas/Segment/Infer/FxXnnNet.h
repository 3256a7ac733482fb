#pragma once
// An ONNX graph rebuilt as XNNPACK subgraphs (with a few kernels of its own between them), run on
// the calling thread. XNNPACK lays tensors out channels-last; the net takes and gives the graph's
// own layouts, so its callers see what the file says. Built only for a graph of one input with
// fixed dimensions whose operators it knows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace onnx {
class ModelProto;
}

class FxXnnNet
{
public:
    // None, with the reason, for a graph it cannot rebuild; XNNPACK's weights are copied out of
    // `model`, which may go once this returns.
    static std::unique_ptr<FxXnnNet> build(const onnx::ModelProto &model, std::string &why);
    ~FxXnnNet();

    // The input's dimensions it was built for.
    const std::vector<int64_t> &inputShape() const;
    // How many of its steps are kernels of its own rather than XNNPACK's.
    int ownSteps() const;
    bool run(const float *input, std::string &error);
    // Each output of the graph, in its order and layout, until the next run.
    const std::vector<std::vector<float>> &results() const;

    struct Impl; // filled by the graph's builder

private:
    FxXnnNet();
    std::unique_ptr<Impl> d;
};
