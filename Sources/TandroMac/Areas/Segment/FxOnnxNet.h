#pragma once
// The one adapter over the inference engine: opens an ONNX file, tells its input and output
// names and shapes (read from the file itself) and runs it on float buffers. Nothing outside
// this file sees the engine. One object is run by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FxOnnxNet
{
public:
    struct Port
    {
        std::string name;
        std::vector<int64_t> dims; // -1 where the file leaves a dimension open
    };

    // None, with the reason in `error`, for a file that cannot be read or that the engine refuses.
    static std::unique_ptr<FxOnnxNet> open(const std::string &path, std::string &error);
    ~FxOnnxNet();

    const std::vector<Port> &inputs() const;
    const std::vector<Port> &outputs() const;
    // The engine that runs this model, with the reason when it is not the first choice.
    std::string engine() const;
    // Runs on `input` laid out as `shape`; `outs` gets every output in the file's order.
    bool run(const float *input, const std::vector<int> &shape, std::vector<std::vector<float>> &outs,
             std::string &error);
    // The engine's worker threads for every model of the process.
    static void setThreads(int count);
    static std::string engineVersion();

private:
    FxOnnxNet();
    struct Impl;
    std::unique_ptr<Impl> d;
};
