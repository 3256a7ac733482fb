// The sound server's client calls the app makes, each forwarding to libpulse (or libpulse-simple)
// opened on the first call. Linking libpulse itself had the loader map it, libpulsecommon and a
// dozen codec libraries behind them at every start, before any sound is played or asked about.
// Without the library the calls that open something (a main loop, a simple stream) answer null,
// so every caller takes its "no sound server" path before it makes any other call.

#include "LazyLibrary.h"

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

namespace {

// The .0 at the end is the runtime soname, which is present where only the library is installed;
// the unversioned name usually comes with development packages. The first word of each entry is
// the handle that the forwarding entries below refer to, so a call has to be listed under the
// library that exports it: the pa_simple_* functions under pulseSimple, the main loop, context,
// operation, volume and property list functions under pulse. libpulse-simple itself depends on
// libpulse, so loading it maps both, while a question asked through PulseLink needs pulse alone.
TANDRO_LAZY_LIBRARY(pulse, "libpulse.so.0")
TANDRO_LAZY_LIBRARY(pulseSimple, "libpulse-simple.so.0")

} // namespace

// An entry gives the handle, return type, function, typed parameters, then the same parameters as
// bare names. The bare list is what gets passed on, so its order must match the typed one:
// swapping name and argument in pa_context_load_module, both const char *, would still compile and
// ask for the wrong module. PulseLink tests the result of pa_mainloop_new before using the loop,
// which keeps the later entries unreached without the library. Calls returning pa_operation * only
// start a request: the callback runs out of pa_mainloop_dispatch, so userdata must live until
// then, and the caller drops the operation with pa_operation_unref.
TANDRO_LAZY_CALL(pulse, pa_mainloop *, pa_mainloop_new, (void), ())
TANDRO_LAZY_CALL(pulse, void, pa_mainloop_free, (pa_mainloop * m), (m))
TANDRO_LAZY_CALL(pulse, pa_mainloop_api *, pa_mainloop_get_api, (pa_mainloop * m), (m))
TANDRO_LAZY_CALL(pulse, int, pa_mainloop_prepare, (pa_mainloop * m, int timeout), (m, timeout))
TANDRO_LAZY_CALL(pulse, int, pa_mainloop_poll, (pa_mainloop * m), (m))
TANDRO_LAZY_CALL(pulse, int, pa_mainloop_dispatch, (pa_mainloop * m), (m))

TANDRO_LAZY_CALL(pulse, pa_context *, pa_context_new, (pa_mainloop_api * api, const char *name), (api, name))
TANDRO_LAZY_CALL(pulse, int, pa_context_connect,
                 (pa_context * c, const char *server, pa_context_flags_t flags, const pa_spawn_api *api),
                 (c, server, flags, api))
TANDRO_LAZY_CALL(pulse, void, pa_context_disconnect, (pa_context * c), (c))
TANDRO_LAZY_CALL(pulse, void, pa_context_unref, (pa_context * c), (c))
TANDRO_LAZY_CALL(pulse, pa_context_state_t, pa_context_get_state, (const pa_context *c), (c))

TANDRO_LAZY_CALL(pulse, pa_operation_state_t, pa_operation_get_state, (const pa_operation *o), (o))
TANDRO_LAZY_CALL(pulse, void, pa_operation_unref, (pa_operation * o), (o))

TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_get_server_info,
                 (pa_context * c, pa_server_info_cb_t cb, void *userdata), (c, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_get_module_info_list,
                 (pa_context * c, pa_module_info_cb_t cb, void *userdata), (c, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_load_module,
                 (pa_context * c, const char *name, const char *argument, pa_context_index_cb_t cb, void *userdata),
                 (c, name, argument, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_unload_module,
                 (pa_context * c, uint32_t idx, pa_context_success_cb_t cb, void *userdata), (c, idx, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_get_sink_info_list,
                 (pa_context * c, pa_sink_info_cb_t cb, void *userdata), (c, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_get_sink_info_by_name,
                 (pa_context * c, const char *name, pa_sink_info_cb_t cb, void *userdata), (c, name, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_get_source_info_by_name,
                 (pa_context * c, const char *name, pa_source_info_cb_t cb, void *userdata), (c, name, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_get_sink_input_info_list,
                 (pa_context * c, pa_sink_input_info_cb_t cb, void *userdata), (c, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_move_sink_input_by_name,
                 (pa_context * c, uint32_t idx, const char *sinkName, pa_context_success_cb_t cb, void *userdata),
                 (c, idx, sinkName, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_set_sink_mute_by_name,
                 (pa_context * c, const char *name, int mute, pa_context_success_cb_t cb, void *userdata),
                 (c, name, mute, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_set_sink_volume_by_name,
                 (pa_context * c, const char *name, const pa_cvolume *volume, pa_context_success_cb_t cb,
                  void *userdata),
                 (c, name, volume, cb, userdata))
TANDRO_LAZY_CALL(pulse, pa_operation *, pa_context_set_source_volume_by_name,
                 (pa_context * c, const char *name, const pa_cvolume *volume, pa_context_success_cb_t cb,
                  void *userdata),
                 (c, name, volume, cb, userdata))

TANDRO_LAZY_CALL(pulse, pa_volume_t, pa_cvolume_avg, (const pa_cvolume *a), (a))
TANDRO_LAZY_CALL(pulse, pa_cvolume *, pa_cvolume_set, (pa_cvolume * a, unsigned channels, pa_volume_t v),
                 (a, channels, v))
TANDRO_LAZY_CALL(pulse, const char *, pa_proplist_gets, (const pa_proplist *p, const char *key), (p, key))

TANDRO_LAZY_CALL(pulseSimple, pa_simple *, pa_simple_new,
                 (const char *server, const char *name, pa_stream_direction_t dir, const char *dev,
                  const char *streamName, const pa_sample_spec *ss, const pa_channel_map *map,
                  const pa_buffer_attr *attr, int *error),
                 (server, name, dir, dev, streamName, ss, map, attr, error))
TANDRO_LAZY_CALL(pulseSimple, int, pa_simple_write, (pa_simple * s, const void *data, size_t bytes, int *error),
                 (s, data, bytes, error))
TANDRO_LAZY_CALL(pulseSimple, int, pa_simple_drain, (pa_simple * s, int *error), (s, error))
TANDRO_LAZY_CALL(pulseSimple, void, pa_simple_free, (pa_simple * s), (s))
