// The face detector through the model store next to the same model run straight on the engine,
// one camera frame's person mask at 720p (model on a 256 x 144 input, motion and stabilisation,
// then the refinement), on one core, and the face tracker's cost on the camera thread. Prints
// its figures and their targets.
#include "FaceDetect.h"
#include "FaceSmooth.h"
#include "FaceTracker.h"
#include "FxOnnx.h"
#include "FxOnnxSeg.h"
#include "OnnxSeg.h"
#include "PictureConvert.h"
#include "SampleFace.h"
#include "SegRefine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Median of `runs` timed calls after a few untimed ones.
double medianMs(int runs, const std::function<void()> &call)
{
    for (int i = 0; i < 5; ++i)
        call();
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double t0 = nowMs();
        call();
        t.push_back(nowMs() - t0);
    }
    std::nth_element(t.begin(), t.begin() + runs / 2, t.end());
    return t[size_t(runs / 2)];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    cv::setNumThreads(1);
    const int w = 1280, h = 720;
    std::vector<uint8_t> nv12(size_t(w) * h * 3 / 2), bgra(size_t(w) * h * 4);
    tdx_fx_sample_face(nv12.data(), w, h);
    tandro::video::nv12PlanesToBgra(nv12.data(), w, nv12.data() + size_t(w) * h, w, w, h, bgra.data(), w * 4);

    FxOnnx::installRunner();
    if (!FxOnnx::install(FxOnnx::FaceDetector, QStringLiteral(TANDRO_FACE_DETECTOR), {1, 128, 128, 3}, 1)) {
        std::fprintf(stderr, "the face detector model did not load\n");
        return 1;
    }
    cv::setNumThreads(1);
    tandro::face::Detector detector;
    detector.fill(nv12.data(), w, nv12.data() + size_t(w) * h, w, w, h);
    const double adapter = medianMs(200, [&] { (void)detector.detect(nullptr); });

    cv::dnn::Net net = cv::dnn::readNetFromONNX(TANDRO_FACE_DETECTOR);
    const int shape[] = {1, 128, 128, 3};
    const std::vector<cv::String> outs = net.getUnconnectedOutLayersNames();
    const double direct = medianMs(200, [&] {
        net.setInput(cv::Mat(4, shape, CV_32F, const_cast<float *>(detector.input().data())));
        std::vector<cv::Mat> results;
        net.forward(results, outs);
    });
    std::printf(
        "face detector 128: %.3f ms through the store, %.3f ms on the engine directly: %.2fx (target <= 1.10)\n",
        adapter, direct, adapter / direct);

    // The person mask: the generated model of the real one's input size.
    QTemporaryDir models;
    const QString landscape = QStringLiteral("selfie_segmentation_landscape.onnx");
    if (!QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/") + landscape, models.filePath(landscape))) {
        std::fprintf(stderr, "no generated segmentation model\n");
        return 1;
    }
    qputenv("TANDRO_MODELS_DIR", models.path().toUtf8());
    FxOnnx::wantSeg();
    FxOnnx::waitIdle();
    if (FxOnnx::segState() != FxOnnx::On) {
        std::fprintf(stderr, "%s\n", qPrintable(FxOnnx::report().value(0)));
        return 1;
    }
    cv::setNumThreads(1);
    std::vector<uint8_t> matte(size_t(w) * h);
    // The whole front: the frame packed as NV12, then the driver (model, mask update with motion,
    // stabilisation, guided refinement, matte and fine pass).
    const double frame = medianMs(100, [&] { (void)FxOnnxSeg::shared().run(bgra.data(), w, h, w * 4); });
    const double driver = medianMs(100, [&] { (void)tdx_fx_oseg_frame(nv12.data(), w, h, 1, 0, 0, matte.data()); });
    std::vector<float> in(3 * 256 * 144, 0.5f), out(256 * 144);
    const double run = medianMs(100, [&] {
        if (!FxOnnx::runModel(FxOnnx::Segmentation, in.data(), int(in.size()), out.data(), int(out.size()), nullptr, 0))
            std::fprintf(stderr, "the model failed\n");
    });
    std::printf("person matte per 720p frame (256x144 model, motion, stabilisation, guided refinement, matte, fine "
                "pass): %.2f ms = %.2f of the 33.3 ms frame interval (target <= 0.35)\n",
                frame, frame / (1000.0 / 30.0));
    std::printf("  of which the driver on NV12 %.2f ms, the model's run %.2f ms\n", driver, run);

    // The face tracker on the camera thread, tracking the sample face with the generated mesh
    // (a fixed face: its run costs far less than the real mesh model's).
    for (const char *file : {"face_landmark_detector.onnx", "face_landmark_detector.data"})
        QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/face_mesh/") + QLatin1String(file),
                    models.filePath(QLatin1String(file)));
    QFile::copy(QStringLiteral(TANDRO_FACE_DETECTOR),
                models.filePath(QStringLiteral("face_detection_short_range.onnx")));
    FxOnnx::wantFace();
    FxOnnx::waitIdle();
    if (!tdx_fx_oface_ready()) {
        std::fprintf(stderr, "%s\n", qPrintable(FxOnnx::report().value(1)));
        return 1;
    }
    const uint8_t *chroma = nv12.data() + size_t(w) * h;
    for (int i = 0; i < 30 && tdx_fx_oface_track(nv12.data(), w, chroma, w, w, h, 0, 0, 1) != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    const double track = medianMs(100, [&] { (void)tdx_fx_oface_track(nv12.data(), w, chroma, w, w, h, 0, 0, 1); });
    tandro::face::Smoother smoother;
    tandro::fx::Face face;
    tandro::onnxFaceCurrent(face);
    double t = 0;
    const double smooth = medianMs(200, [&] {
        t += 33;
        smoother.ingest(face.x, face.y, face.z, t);
        smoother.output(t + 10);
    });
    std::printf("face tracker per 720p frame on the camera thread: %.2f ms = %.2f of the frame interval, with the "
                "same-frame wait for a %.2f ms mesh run; smoothing, prediction and measures %.3f ms\n",
                track, track / (1000.0 / 30.0), tdx_fx_oface_mesh_ms(), smooth);
    return 0;
}
