#pragma once
// Local recording's naming core and its two audio helpers as plain functions. Texts are
// NUL-terminated UTF-8 in and out; results go into caller buffers; no failure crosses the
// interface (-1 for texts, 0 for tests, NULL for a gate).

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int tdx_rc_meeting_folder_name(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                               const char *topic, char *out, size_t size);
int tdx_rc_with_counter(const char *name, int32_t n, char *out, size_t size);
int tdx_rc_parse_folder_name(const char *name, int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                             int32_t *minute, int32_t *second, char *topic, size_t topicSize);
int tdx_rc_video_name(int32_t n, char *out, size_t size);
int32_t tdx_rc_video_number(const char *name);
int tdx_rc_info_text(const char *topic, const char *meetingId, int32_t year, int32_t month, int32_t day, int32_t hour,
                     int32_t minute, int32_t second, char *out, size_t size);
int tdx_rc_add_root(const char *list, const char *root, size_t max, char *out, size_t size);
int tdx_rc_same_path(const char *a, const char *b);
int tdx_rc_initials(const char *name, char *out, size_t size);

typedef struct tdx_rc_gate tdx_rc_gate;
// Whether the local user is the speaker shown: switches after 500 ms of local-only voice and
// back after 800 ms of far-only voice; times are milliseconds on one clock, 0 or less is never.
tdx_rc_gate *tdx_rc_gate_new(void);
void tdx_rc_gate_free(tdx_rc_gate *gate);
int tdx_rc_gate_update(tdx_rc_gate *gate, int64_t now, int64_t localVoice, int64_t farVoice);

// RMS level of float samples (full scale 1.0) in dBFS, never below -100.
float tdx_rc_dbfs(const float *samples, int32_t count);

#ifdef __cplusplus
}
#endif
