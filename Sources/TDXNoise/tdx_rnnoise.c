#include "tdx_rnnoise.h"

#include "rnnoise_wasm.h"
#include "wasm-rt-impl.h"

#include <string.h>

/* The module's exports are minified: c memory, d constructors, f create, g malloc, h destroy,
   i free, j process_frame. Its two imports are the heap growth and the large copy below. */
struct Z_a_instance_t
{
    Z_rnnoise_instance_t *module;
};

static Z_rnnoise_instance_t g_module;
static struct Z_a_instance_t g_env = {&g_module};
/* 0 not started, 1 running, -1 broken: after a trap the module's own state is not trusted. */
static int g_started;

static const uint32_t kBufferBytes = TDX_RNNOISE_FRAME * sizeof(float);

u32 Z_aZ_a(struct Z_a_instance_t *env, u32 requested)
{
    wasm_rt_memory_t *mem = &env->module->w2c_c;
    if (requested <= mem->size)
        return 1;
    const uint64_t delta = ((uint64_t)requested - mem->size + 65535u) / 65536u;
    if (delta > mem->max_pages - mem->pages)
        return 0;
    return wasm_rt_grow_memory(mem, (uint32_t)delta) == (uint32_t)-1 ? 0 : 1;
}

void Z_aZ_b(struct Z_a_instance_t *env, u32 dest, u32 src, u32 n)
{
    wasm_rt_memory_t *mem = &env->module->w2c_c;
    if ((uint64_t)dest + n > mem->size || (uint64_t)src + n > mem->size)
        wasm_rt_trap(WASM_RT_TRAP_OOB);
    memmove(mem->data + dest, mem->data + src, n);
}

static int start(void)
{
    if (g_started != 0)
        return g_started;
    wasm_rt_init();
    Z_rnnoise_init_module();
    Z_rnnoise_instantiate(&g_module, &g_env);
    if (wasm_rt_impl_try() != WASM_RT_TRAP_NONE) {
        g_started = -1;
        return -1;
    }
    Z_rnnoiseZ_d(&g_module);
    g_started = 1;
    return 1;
}

int tdx_rnnoise_create(tdx_rnnoise *out)
{
    out->state = 0;
    out->buffers = 0;
    if (start() != 1)
        return -1;
    if (wasm_rt_impl_try() != WASM_RT_TRAP_NONE) {
        g_started = -1;
        return -1;
    }
    const uint32_t state = Z_rnnoiseZ_f(&g_module, 0);
    if (state == 0)
        return -1;
    const uint32_t buffers = Z_rnnoiseZ_g(&g_module, 2 * kBufferBytes);
    if (buffers == 0) {
        Z_rnnoiseZ_h(&g_module, state);
        return -1;
    }
    out->state = state;
    out->buffers = buffers;
    return 0;
}

void tdx_rnnoise_destroy(tdx_rnnoise *st)
{
    if (st->state == 0 || g_started != 1)
        return;
    if (wasm_rt_impl_try() != WASM_RT_TRAP_NONE) {
        g_started = -1;
        return;
    }
    Z_rnnoiseZ_i(&g_module, st->buffers);
    Z_rnnoiseZ_h(&g_module, st->state);
    st->state = 0;
    st->buffers = 0;
}

float tdx_rnnoise_process(const tdx_rnnoise *st, float *out, const float *in)
{
    if (st->state == 0 || g_started != 1)
        return -1.0f;
    const uint32_t inAt = st->buffers;
    const uint32_t outAt = st->buffers + kBufferBytes;
    if (wasm_rt_impl_try() != WASM_RT_TRAP_NONE) {
        g_started = -1;
        return -1.0f;
    }
    /* The memory may move when it grows, so its address is taken afresh each call. */
    memcpy(g_module.w2c_c.data + inAt, in, kBufferBytes);
    const float vad = Z_rnnoiseZ_j(&g_module, st->state, outAt, inAt);
    memcpy(out, g_module.w2c_c.data + outAt, kBufferBytes);
    return vad;
}
