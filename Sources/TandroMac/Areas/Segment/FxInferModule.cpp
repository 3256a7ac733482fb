/*
 * Finds the inference library on disk, opens it with dlopen and turns its exported C functions
 * into a table of function pointers. A request first looks for an already opened module under each
 * candidate path, then loads the first candidate that is a file. The ABI number is compared before
 * the rest of the table is resolved, and just a complete table is kept. One mutex guards the kept
 * tables, so threads asking at the same moment share one load.
 */
#include "FxInferModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace {

std::mutex g_lock;
// One module per file: tests point TANDRO_MODULES_DIR elsewhere between cases. Never freed:
// models kept in other statics close their nets through it while the process exits.
std::map<std::string, FxInferModule::Api> &opened()
{
    static auto *modules = new std::map<std::string, FxInferModule::Api>;
    return *modules;
}

// When TANDRO_MODULES_DIR is set, its folder is the sole candidate and nothing falls back to the
// program's own. With no variable and no QCoreApplication the list is empty, which ends in the
// "not installed" error.
QStringList candidates()
{
    const QString file = QString::fromLatin1(FxInferModule::kFileName);
    const QString env = qEnvironmentVariable("TANDRO_MODULES_DIR");
    if (!env.isEmpty())
        return {QDir(env).absoluteFilePath(file)};
    QStringList out;
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        out << dir + QLatin1Char('/') + file << QDir::cleanPath(dir + QStringLiteral("/../lib/tandro/") + file);
    }
    return out;
}

template <typename F> bool resolve(void *handle, const char *name, F &out)
{
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

bool fill(void *h, FxInferModule::Api &a)
{
    return resolve(h, "tdx_infer_version", a.version) && resolve(h, "tdx_infer_set_threads", a.setThreads) &&
           resolve(h, "tdx_infer_open", a.open) && resolve(h, "tdx_infer_close", a.close) &&
           resolve(h, "tdx_infer_net_engine", a.engine) && resolve(h, "tdx_infer_port_count", a.portCount) &&
           resolve(h, "tdx_infer_port_name", a.portName) && resolve(h, "tdx_infer_port_rank", a.portRank) &&
           resolve(h, "tdx_infer_port_dim", a.portDim) && resolve(h, "tdx_infer_run", a.run) &&
           resolve(h, "tdx_infer_result_count", a.resultCount) && resolve(h, "tdx_infer_result", a.result);
}

} // namespace

const FxInferModule::Api *FxInferModule::api(std::string &error)
{
    const QStringList tries = candidates();
    std::lock_guard guard(g_lock);
    for (const QString &path : tries)
        if (auto it = opened().find(path.toStdString()); it != opened().end())
            return &it->second;
    QString path;
    for (const QString &t : tries)
        if (QFileInfo(t).isFile()) {
            path = t;
            break;
        }
    if (path.isEmpty()) {
        error = "the inference module " + std::string(kFileName) + " is not installed";
        return nullptr;
    }
    // RTLD_NOW makes an unresolved dependency fail here, with a reason, instead of at a later
    // call.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        error = "the inference module cannot be loaded (" + std::string(why ? why : "unknown error") + ")";
        return nullptr;
    }
    using AbiFn = int (*)();
    AbiFn abi = nullptr;
    Api a{};
    // The short-circuit order matters: the ABI number must match before other symbols are trusted
    // to have the signatures in Api.
    if (!resolve(handle, "tdx_infer_abi", abi) || abi() != TDX_INFER_ABI || !fill(handle, a)) {
        dlclose(handle);
        error = "the inference module " + path.toStdString() + " is of another version";
        return nullptr;
    }
    // Map nodes do not move on later inserts, so the returned pointer stays valid.
    return &opened().emplace(path.toStdString(), a).first->second;
}

bool FxInferModule::loaded()
{
    std::lock_guard guard(g_lock);
    return !opened().empty();
}
