/*
 * Runs the segmentation and face engines once for the effects self-test and turns each outcome
 * into figures or a readable reason. Every entry point first waits for the model loads to end, so
 * the states and reasons read afterwards are final ones. The face part tries the mesh tracker and
 * the box detector separately, and reports a result when just one of them works.
 */
#include "FxSegEngines.h"

#include "FxFaceTracker.h"
#include "FxOnnx.h"
#include "FxOnnxFace.h"
#include "FxOnnxSeg.h"

#include <algorithm>

namespace FxSegEngines {

namespace {

// Several runs each: the mean hides the first run's set-up.
constexpr int kPersonRuns = 8;
constexpr int kFaceRuns = 20;
// The tracker's self-test sleeps 33 ms after each frame, so 20 frames take at least 660 ms.
constexpr int kMeshFrames = 20;

} // namespace

QStringList models()
{
    FxOnnx::loadNow();
    return FxOnnx::report();
}

std::expected<FxSelfTest::Person, QString> person(FxOnnxSeg &segmenter, const FxSelfTest::Nv12 &nv12, int width,
                                                  int height)
{
    FxOnnx::loadNow();
    if (FxOnnx::segState() != FxOnnx::On)
        return std::unexpected(FxOnnx::segWhy());
    const auto t = segmenter.selfTest(nv12.data(), nv12.size(), width, height, kPersonRuns);
    if (!t)
        return std::unexpected(QStringLiteral("the segmentation made no matte of the sample picture"));
    return FxSelfTest::Person{t->person, t->ms};
}

std::expected<FxSelfTest::Face, QString> face(const FxSelfTest::Nv12 &nv12, int width, int height)
{
    FxOnnx::loadNow();
    std::optional<FxSelfTest::Face::Mesh> mesh;
    if (const auto t = FxOnnxFace::selfTest(nv12.data(), nv12.size(), width, height, kMeshFrames)) {
        mesh.emplace();
        mesh->found = t->found;
        // Only the first seven of the tracker's 27 probe values are reported.
        std::copy(t->probe.begin(), t->probe.begin() + 7, mesh->probe.begin());
        mesh->ms = t->meshMs;
    }
    // Without the mesh tracker the group is off and says which model it lacks.
    QString noMesh = mesh ? QString() : FxOnnx::faceWhy();
    // Drops the part of the reason about face boxes, since the detector is judged on its own
    // below: "A; face boxes B" becomes "A", and a text without that mark stays whole.
    noMesh = noMesh.section(QStringLiteral("; face boxes"), 0, 0);
    // An empty reason here means the group gave no fault, yet the tracker's self-test returned
    // nothing.
    if (!mesh && noMesh.isEmpty())
        noMesh = QStringLiteral("the face tracker stopped");
    // The mesh alone still makes a valid result, marked as having no detector, and its box figures
    // keep their defaults.
    if (!FxOnnx::has(FxOnnx::FaceDetector) && mesh) {
        FxSelfTest::Face f;
        f.mesh = mesh;
        f.detector = false;
        return f;
    }
    if (!FxOnnx::has(FxOnnx::FaceDetector)) {
        // Switched off or without a folder, the reason covers the detector too.
        if (FxOnnx::switchedOff() || FxOnnx::modelsDir().isEmpty())
            return std::unexpected(noMesh);
        return std::unexpected(noMesh + QStringLiteral("; no face detector: face_detection_short_range.onnx is "
                                                       "missing or was refused"));
    }
    const auto t = FxFaceTracker::selfTest(nv12.data(), nv12.size(), width, height, kFaceRuns);
    if (!t)
        return std::unexpected(noMesh + QStringLiteral("; the face detector did not run"));
    FxSelfTest::Face f;
    f.mesh = mesh;
    // Empty when the mesh ran; otherwise it explains why only the detector's figures are given.
    f.noMesh = noMesh;
    f.found = t->found;
    f.eyes = t->eyeDistance;
    f.roll = t->roll;
    f.ms = t->ms;
    return f;
}

} // namespace FxSegEngines
