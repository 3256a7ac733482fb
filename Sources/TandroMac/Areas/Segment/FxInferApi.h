#pragma once
// The plain C interface of the inference module (libtandro-infer.so), which the app opens on
// the first model load so that the engine's libraries stay out of its start. Failures are return
// values with a reason; no exception leaves the module. One net is run by one thread at a time.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TDX_INFER_ABI 2
#define TDX_INFER_EXPORT __attribute__((visibility("default")))

typedef struct tdx_infer_net tdx_infer_net;

// TDX_INFER_ABI of the module, checked before anything else is called.
TDX_INFER_EXPORT int tdx_infer_abi(void);
TDX_INFER_EXPORT const char *tdx_infer_version(void);
// The engines and their versions.
// OpenCV's worker threads for every net of the process; an XNNPACK net runs on the caller's.
TDX_INFER_EXPORT void tdx_infer_set_threads(int count);

// Null, with the reason in `error`, for a file that cannot be read or that the engine refuses.
TDX_INFER_EXPORT tdx_infer_net *tdx_infer_open(const char *path, char *error, int errorSize);
TDX_INFER_EXPORT void tdx_infer_close(tdx_infer_net *net);
// The engine that runs the net: "XNNPACK", or "OpenCV (not XNNPACK: <why>)" for a graph XNNPACK
// is not given. TANDRO_INFER_ENGINE=opencv at open keeps every net on OpenCV.
TDX_INFER_EXPORT const char *tdx_infer_net_engine(const tdx_infer_net *net);

// Ports in the file's order; `output` 0 names the inputs, 1 the outputs. A dimension the file
// leaves open is -1.
TDX_INFER_EXPORT int tdx_infer_port_count(const tdx_infer_net *net, int output);
TDX_INFER_EXPORT const char *tdx_infer_port_name(const tdx_infer_net *net, int output, int index);
TDX_INFER_EXPORT int tdx_infer_port_rank(const tdx_infer_net *net, int output, int index);
TDX_INFER_EXPORT int64_t tdx_infer_port_dim(const tdx_infer_net *net, int output, int index, int dim);

// Runs on `input` laid out as `shape`; the results stay readable until the next run.
TDX_INFER_EXPORT int tdx_infer_run(tdx_infer_net *net, const float *input, const int *shape, int rank, char *error,
                                   int errorSize);
TDX_INFER_EXPORT int tdx_infer_result_count(const tdx_infer_net *net);
TDX_INFER_EXPORT const float *tdx_infer_result(const tdx_infer_net *net, int index, int64_t *count);

#ifdef __cplusplus
}
#endif
