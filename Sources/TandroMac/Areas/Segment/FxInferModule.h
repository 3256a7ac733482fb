#pragma once
// Opens the inference module on first use and hands out its functions. The module is looked
// for in TANDRO_MODULES_DIR when set, else beside the program and in ../lib/tandro from it.
// Any thread.

#include "FxInferApi.h"

#include <string>

class FxInferModule
{
public:
    struct Api
    {
        const char *(*version)();
        void (*setThreads)(int);
        tdx_infer_net *(*open)(const char *, char *, int);
        void (*close)(tdx_infer_net *);
        const char *(*engine)(const tdx_infer_net *);
        int (*portCount)(const tdx_infer_net *, int);
        const char *(*portName)(const tdx_infer_net *, int, int);
        int (*portRank)(const tdx_infer_net *, int, int);
        int64_t (*portDim)(const tdx_infer_net *, int, int, int);
        int (*run)(tdx_infer_net *, const float *, const int *, int, char *, int);
        int (*resultCount)(const tdx_infer_net *);
        const float *(*result)(const tdx_infer_net *, int, int64_t *);
    };

    static constexpr const char *kFileName = "libtandro-infer.so";

    // The module's functions, or null with the reason in `error`. An opened module stays open;
    // a failure is tried again on the next call.
    static const Api *api(std::string &error);
    // Whether the module is mapped into the process (the start keeps it out).
    static bool loaded();
};
