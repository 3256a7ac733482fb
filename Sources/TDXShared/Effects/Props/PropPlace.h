#pragma once
// How each face prop sits on the tracked head: its layers of art in the face frame, the pose
// taken from the face landmarks, and the placement of art onto NV12 frames.

#include "FxFace.h"

#include <cstdint>

namespace tandro::fx::props {

enum LayerMode : int { Flat = 0, Wrap = 1, Tilt = 2, Upright = 3 };

// One placed piece of art. x, y, z: the anchor in eye distances along the eye line, down the
// face and into the picture; ax, ay: the anchor in art units; size: eye distances per 100 units.
struct Layer
{
    int art = 0;
    float x = 0, y = 0, z = 0;
    float ax = 0, ay = 0;
    int mode = Flat;
    float rx = 1, rz = 1; // Wrap: the cylinder's half-width and depth
    float tilt = 0;       // Tilt: hinged back about the eye line
    float roll = 0;       // Flat: turned in the face plane
    float size = 1;
    bool stretch = false; // the y offset follows the face's length
};

// Up to three layers of face prop 2..11 at animation time t seconds; 0 for other props.
int PropLayers(int prop, float t, Layer *layers);

// The face frame: origin M between the eyes, unit D (the eye distance in pixels), stretch k,
// eye axis e, the frame-plane part of the down axis and the depth axis n.
struct Pose
{
    float mx, my, D, k;
    float ex, ey, ez;
    float dx, dy;
    float nx, ny, nz;
};

// False for a face too small, wider than the frame, or with degenerate or absurd axes.
bool FacePose(const Face &face, int width, Pose &out);

// Draws one layer of art with the pose at opacity 0..256.
void DrawLayer(uint8_t *frame, int width, int height, const Layer &layer, const Pose &pose, int opacity);

// Art entry upright and unrotated, its art point (ax, ay) at frame point (px, py), `scale`
// frame pixels per art unit, opacity 0..1.
void BlendArt(uint8_t *frame, int width, int height, int art, float ax, float ay, float px, float py, float scale,
              float opacity);

} // namespace tandro::fx::props
