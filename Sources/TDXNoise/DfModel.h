#pragma once
// One of the deep filter's models over the engine module (DfEngineApi.h; OpenCV's DNN module
// runs the ONNX file there): named float inputs, the wanted outputs, and the state tensors
// carried from one run to the next. The module is opened with the first model. It is looked for
// in TANDRO_MODULES_DIR when set, else beside the program and in ../lib/tandro from it.

#include "DfEngineApi.h"

#include <array>
#include <expected>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tandro::noise {

struct DfInput
{
    const char *name;
    std::array<int, 4> shape; // dims used from the front
    int dims;
    const float *data;
};

class DfModel
{
public:
    static constexpr const char *kModuleFile = "libtandro-df.so";

    static std::expected<std::unique_ptr<DfModel>, std::string> open(const std::string &path,
                                                                      std::vector<std::vector<int>> stateShapes,
                                                                      std::vector<std::string> outputs);
    // Zeroed states.
    std::expected<void, std::string> reset();
    std::expected<void, std::string> run(std::initializer_list<DfInput> inputs);

    bool has(const std::string &name) const;
    // An output of the last run, as another model's input of the same name.
    DfInput input(const char *name) const;
    // Copies `count` floats of an output; too few is an error naming `label`.
    std::expected<void, std::string> copy(const std::string &name, const std::string &label, float *to, int count) const;

    ~DfModel();
    DfModel(const DfModel &) = delete;
    DfModel &operator=(const DfModel &) = delete;

    struct Api;

private:
    DfModel() = default;

    const Api *m_api = nullptr;
    tdx_df_model *m_model = nullptr;
};

} // namespace tandro::noise
