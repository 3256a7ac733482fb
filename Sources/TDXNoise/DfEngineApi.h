#pragma once
// The plain C interface of the deep filter's engine module (libtandro-df.so): OpenCV's DNN
// module runs the models in it, so that its libraries are loaded with the first deep-filter
// model and not at the start of every program that links the noise engine. Failures are return
// values with a reason; no exception leaves the module. One model is run by one thread at a time.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TDX_DF_ABI 1
#define TDX_DF_EXPORT __attribute__((visibility("default")))

typedef struct tdx_df_model tdx_df_model;

typedef struct tdx_df_input
{
    const char *name;
    const int *shape; // `dims` sizes
    int dims;
    const float *data;
} tdx_df_input;

// TDX_DF_ABI of the module, checked before anything else is called.
TDX_DF_EXPORT int tdx_df_abi(void);
// The model in `path` with its state tensors (`stateCount` shapes, their ranks in `stateRanks`
// and their sizes one after the other in `stateDims`, named s<i>_in / s<i>_out) and the outputs
// wanted after each run besides the states. Null, with the reason in `error`, when the file
// cannot be read or the engine refuses it.
TDX_DF_EXPORT tdx_df_model *tdx_df_open(const char *path, const int *stateRanks, const int *stateDims, int stateCount,
                                        const char *const *outputs, int outputCount, char *error, int errorSize);
TDX_DF_EXPORT void tdx_df_close(tdx_df_model *model);
// Zeroes the states; 0 with the reason in `error` when their memory cannot be had.
TDX_DF_EXPORT int tdx_df_reset(tdx_df_model *model, char *error, int errorSize);
// One run on the named inputs and the states; 1 when every wanted output came back.
TDX_DF_EXPORT int tdx_df_run(tdx_df_model *model, const tdx_df_input *inputs, int count, char *error, int errorSize);
// An output of the last run: its floats, up to four sizes and its element count. 0 when the
// last run gave none of that name or it is not of floats.
TDX_DF_EXPORT int tdx_df_output(const tdx_df_model *model, const char *name, const float **data, int *shape,
                                int *dims, int64_t *count);

#ifdef __cplusplus
}
#endif
