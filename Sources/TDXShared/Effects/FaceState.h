#pragma once
// The library's one live face: landmark sets come in at the tracker's pace, are smoothed in a
// face-normalised frame and predicted forward to the drawing time. Guarded by its own lock.

#include "FaceMesh.h"

#include <mutex>

namespace tandro::fx {

struct FaceState
{
    std::mutex lock;
    bool hasTrack = false;
    double tLast = 0;
    double lastIngest = -1e12;
    double lastSeen = -1e12;
    float center[2] = {}, logSize = 0, angle = 0;
    float rawCenter[2] = {}, rawLogSize = 0, rawAngle = 0;
    float vel[4] = {};
    float sx[kFacePoints] = {}, sy[kFacePoints] = {};
    float rx[kFacePoints] = {}, ry[kFacePoints] = {};
    float speed[kFacePoints] = {};
    float pose[2] = {}, posePrev[2] = {}, poseVel[2] = {};
    float eyeBase[2] = {0.3f, 0.3f};
    PoseCal cal;
    uint64_t predictions = 0;
    Face predicted;
    bool resetPending = false;
    int width = 0, height = 0;

    // All below are called with `lock` held.
    void clear();
    void ingest(const RawFace &raw, double t);
    void output(double now);
    void timeout();
};

// The live face state, created on first use.
FaceState &faceState();

// A face built from one landmark set alone, apart from the live one; not valid when the
// landmarks make no face.
Face stillFace(const float *points, const int32_t *counts, int w, int h);

} // namespace tandro::fx
