#pragma once
// Local recording's sound mixing and frame composing on the CPU, as plain functions. Pictures
// are 8-bit RGBA rows with a stride in bytes; colours 0xRRGGBB.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Resamples mono floats from `rate` to 48 kHz linearly; the samples written (at most cap).
int32_t tdx_rc_resample(const float *in, int32_t n, int32_t rate, float *out, int32_t cap);
// Sums the two streams (a missing or short one counts as silence) into count 16-bit samples,
// clipped at full scale.
void tdx_rc_mix(const float *mic, int32_t micCount, const float *far, int32_t farCount, int16_t *out, int32_t count);

typedef struct tdx_rc_rect
{
    int32_t x, y, w, h;
} tdx_rc_rect;

typedef struct tdx_rc_image
{
    const uint8_t *rgba; // NULL: no picture
    int32_t width, height, stride;
} tdx_rc_image;

// One frame's content: a share, the speaker's camera and, for the avatar card and the name
// label, the initials and name already rendered as white text on transparent pixels.
typedef struct tdx_rc_scene
{
    tdx_rc_image share;
    int32_t speakerPresent;
    tdx_rc_image camera;
    tdx_rc_image initials;
    tdx_rc_image name;
    uint32_t avatarColor;
} tdx_rc_scene;

// Where each layer of a frame goes; zero-sized rectangles for layers not drawn.
typedef struct tdx_rc_layout
{
    tdx_rc_rect share;   // the share fitted into the frame
    tdx_rc_rect speaker; // the speaker's area: the whole frame, or the picture-in-picture
    tdx_rc_rect border;  // the picture-in-picture's frame
    tdx_rc_rect card;    // the avatar card when there is no camera
    int32_t cardRadius;
    int32_t initialsPx;
    int32_t labelPx;
    int32_t labelMargin;
} tdx_rc_layout;

tdx_rc_rect tdx_rc_fit_box(int32_t imageW, int32_t imageH, tdx_rc_rect box);
void tdx_rc_layout_of(int32_t w, int32_t h, const tdx_rc_scene *scene, tdx_rc_layout *out);
// The widest name label text, in pixels, for a label of that size in that area.
int32_t tdx_rc_label_max_width(int32_t areaW, int32_t px);
// Draws the scene into a w x h RGBA frame. 0 on success, -1 for a bad frame.
int tdx_rc_compose(const tdx_rc_scene *scene, uint8_t *frame, int32_t w, int32_t h, int32_t stride);
// Draws only the speaker's picture-in-picture of a scene with a share, over a frame that already
// holds the same share: the picture tdx_rc_compose would give. -1 when the scene has no
// picture-in-picture or for a bad frame.
int tdx_rc_compose_speaker(const tdx_rc_scene *scene, uint8_t *frame, int32_t w, int32_t h, int32_t stride);

#ifdef __cplusplus
}
#endif
