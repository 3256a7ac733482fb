#include "DfModel.h"

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace tandro::noise {

struct DfModel::Api
{
    tdx_df_model *(*open)(const char *, const int *, const int *, int, const char *const *, int, char *, int);
    void (*close)(tdx_df_model *);
    int (*reset)(tdx_df_model *, char *, int);
    int (*run)(tdx_df_model *, const tdx_df_input *, int, char *, int);
    int (*output)(const tdx_df_model *, const char *, const float **, int *, int *, int64_t *);
};

namespace {

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::vector<std::string> candidates()
{
    const std::string file = DfModel::kModuleFile;
    if (const char *env = std::getenv("TANDRO_MODULES_DIR"); env && *env)
        return {std::string(env) + '/' + file};
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    const std::string dir = folderOf(std::string(exe, std::size_t(n)));
    return {dir + '/' + file, folderOf(dir) + "/lib/tandro/" + file};
}

template <typename F> bool resolve(void *handle, const char *name, F &out)
{
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

std::mutex g_lock;

// One module per file (tests point TANDRO_MODULES_DIR elsewhere). Never closed: models in
// other statics close through it while the process exits.
std::expected<const DfModel::Api *, std::string> module()
{
    static auto *opened = new std::map<std::string, DfModel::Api>;
    const std::vector<std::string> tries = candidates();
    std::lock_guard guard(g_lock);
    for (const std::string &path : tries)
        if (auto it = opened->find(path); it != opened->end())
            return &it->second;
    std::string path;
    for (const std::string &t : tries)
        if (access(t.c_str(), R_OK) == 0) {
            path = t;
            break;
        }
    if (path.empty())
        return std::unexpected("the deep filter's engine " + std::string(DfModel::kModuleFile) + " is not installed");
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        return std::unexpected("the deep filter's engine cannot be loaded (" + std::string(why ? why : "unknown error") +
                               ")");
    }
    int (*abi)() = nullptr;
    DfModel::Api a{};
    if (!resolve(handle, "tdx_df_abi", abi) || abi() != TDX_DF_ABI || !resolve(handle, "tdx_df_open", a.open) ||
        !resolve(handle, "tdx_df_close", a.close) || !resolve(handle, "tdx_df_reset", a.reset) ||
        !resolve(handle, "tdx_df_run", a.run) || !resolve(handle, "tdx_df_output", a.output)) {
        dlclose(handle);
        return std::unexpected("the deep filter's engine " + path + " is of another version");
    }
    return &opened->emplace(path, a).first->second;
}

} // namespace

std::expected<std::unique_ptr<DfModel>, std::string> DfModel::open(const std::string &path,
                                                                   std::vector<std::vector<int>> stateShapes,
                                                                   std::vector<std::string> outputs)
{
    auto api = module();
    if (!api)
        return std::unexpected(api.error());
    std::vector<int> ranks, dims;
    for (const auto &shape : stateShapes) {
        ranks.push_back(int(shape.size()));
        dims.insert(dims.end(), shape.begin(), shape.end());
    }
    std::vector<const char *> names;
    for (const std::string &o : outputs)
        names.push_back(o.c_str());
    char error[512] = {};
    tdx_df_model *model = (*api)->open(path.c_str(), ranks.data(), dims.data(), int(ranks.size()), names.data(),
                                       int(names.size()), error, int(sizeof error));
    if (!model)
        return std::unexpected(std::string(error));
    std::unique_ptr<DfModel> m(new DfModel);
    m->m_api = *api;
    m->m_model = model;
    return m;
}

DfModel::~DfModel()
{
    if (m_model)
        m_api->close(m_model);
}

std::expected<void, std::string> DfModel::reset()
{
    char error[512] = {};
    if (!m_api->reset(m_model, error, int(sizeof error)))
        return std::unexpected(std::string(error));
    return {};
}

std::expected<void, std::string> DfModel::run(std::initializer_list<DfInput> inputs)
{
    std::vector<tdx_df_input> in;
    in.reserve(inputs.size());
    for (const DfInput &i : inputs)
        in.push_back({i.name, i.shape.data(), i.dims, i.data});
    char error[512] = {};
    if (!m_api->run(m_model, in.data(), int(in.size()), error, int(sizeof error)))
        return std::unexpected(std::string(error));
    return {};
}

bool DfModel::has(const std::string &name) const
{
    const float *data = nullptr;
    int shape[4];
    int dims = 0;
    int64_t count = 0;
    return m_api->output(m_model, name.c_str(), &data, shape, &dims, &count) != 0;
}

DfInput DfModel::input(const char *name) const
{
    DfInput in{name, {1, 1, 1, 1}, 0, nullptr};
    int64_t count = 0;
    m_api->output(m_model, name, &in.data, in.shape.data(), &in.dims, &count);
    return in;
}

std::expected<void, std::string> DfModel::copy(const std::string &name, const std::string &label, float *to,
                                               int count) const
{
    const float *data = nullptr;
    int shape[4];
    int dims = 0;
    int64_t total = 0;
    if (!m_api->output(m_model, name.c_str(), &data, shape, &dims, &total) || total < count)
        return std::unexpected("the model's " + label + " is too short");
    std::memcpy(to, data, sizeof(float) * std::size_t(count));
    return {};
}

} // namespace tandro::noise
