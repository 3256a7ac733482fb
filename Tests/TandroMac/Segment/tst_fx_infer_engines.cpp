// The inference module's two engines on the same models and inputs: XNNPACK, which takes every
// graph it can rebuild, against OpenCV, output by output; a graph XNNPACK does not take, which
// stays on OpenCV and still gives its values; and a run on an input shape the XNNPACK net was not
// built for.
#include "LogSince.h"
#include "FxOnnx.h"
#include "FxOnnxNet.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kTestModels = QStringLiteral(TANDRO_TEST_MODELS);
const QString kAppModels = QStringLiteral(TANDRO_APP_MODELS);

// The photograph of a person at w x h, its R, G, B mapped to [lo, hi], channels-first or last;
// mirrored on request, for a second input that differs everywhere.
std::vector<float> photo(int w, int h, bool channelsLast, float lo, float hi, bool mirrored = false)
{
    QImage img(QStringLiteral(TANDRO_PHOTO));
    img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    if (mirrored)
        img = img.mirrored(true, false);
    std::vector<float> out(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = img.constScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const float v = lo + (hi - lo) * float(row[3 * x + c]) / 255.0f;
                const size_t at = channelsLast ? (size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)
                                               : (size_t(c) * size_t(h) + size_t(y)) * size_t(w) + size_t(x);
                out[at] = v;
            }
    }
    return out;
}

std::unique_ptr<FxOnnxNet> openOn(const QString &path, bool opencv, std::string &error)
{
    if (opencv)
        qputenv("TANDRO_INFER_ENGINE", "opencv");
    else
        qunsetenv("TANDRO_INFER_ENGINE");
    auto net = FxOnnxNet::open(path.toStdString(), error);
    qunsetenv("TANDRO_INFER_ENGINE");
    return net;
}

std::vector<int> shapeOf(const FxOnnxNet &net)
{
    std::vector<int> s;
    for (int64_t d : net.inputs().front().dims)
        s.push_back(int(d));
    return s;
}

// The largest difference and the size of the values `ref` spans (its range, or its largest
// magnitude for a single value).
std::pair<double, double> compare(const std::vector<float> &got, const std::vector<float> &ref)
{
    double diff = 0, lo = ref[0], hi = ref[0], mag = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        diff = std::max(diff, double(std::abs(got[i] - ref[i])));
        lo = std::min(lo, double(ref[i]));
        hi = std::max(hi, double(ref[i]));
        mag = std::max(mag, double(std::abs(ref[i])));
    }
    return {diff, ref.size() > 1 ? hi - lo : mag};
}

LogSince g_log;

// Lines of the log written since the test began that contain `text`.
int logLines(const QString &text)
{
    return g_log.lines(text);
}

} // namespace

class TestFxInferEngines : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::isolateHome();
        FxOnnx::resetForTests();
        qunsetenv("TANDRO_INFER_ENGINE");
        TdxLog::flush();
        g_log.mark();
    }

    void enginesAgree_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("channelsLast");
        QTest::addColumn<float>("lo");
        QTest::addColumn<float>("hi");
        // How many steps run on the net's own kernels where the processor has AVX2, FMA and F16C:
        // a block its matcher stopped finding would run on XNNPACK alone and still agree.
        QTest::addColumn<int>("ownKernels");
        QTest::newRow("face mesh") << kAppModels + QStringLiteral("/face_landmark_detector.onnx") << false << 0.0f
                                   << 1.0f << 22;
        QTest::newRow("person segmentation")
            << kAppModels + QStringLiteral("/selfie_segmentation_landscape.onnx") << false << 0.0f << 1.0f << 1;
        QTest::newRow("face detector") << kAppModels + QStringLiteral("/face_detection_short_range.onnx") << true
                                       << -1.0f << 1.0f << 5;
        QTest::newRow("generated segmentation")
            << kTestModels + QStringLiteral("/selfie_segmentation_landscape.onnx") << false << 0.0f << 1.0f << 0;
        QTest::newRow("generated matting")
            << kTestModels + QStringLiteral("/matting_512x288.onnx") << false << 0.0f << 1.0f << 0;
        QTest::newRow("generated face mesh, weights beside it")
            << kTestModels + QStringLiteral("/face_mesh/face_landmark_detector.onnx") << false << 0.0f << 1.0f << 0;
        QTest::newRow("generated values sharing memory")
            << kTestModels + QStringLiteral("/memory_reuse.onnx") << false << 0.0f << 1.0f << 1;
        QTest::newRow("generated blocks of the net's own kernels")
            << kTestModels + QStringLiteral("/own_kernels.onnx") << false << 0.0f << 1.0f << 8;
    }

    // Both engines sum the same products in other orders (XNNPACK's kernels block the channels
    // differently, and the split 5 x 5 convolutions are one again); float rounding then stays
    // near 1e-6 of an output's range through these networks. 1e-3 of the range leaves room for
    // other processors' kernels, while a weight turned the wrong way, a pad on the wrong side or
    // another resize rule moves values by a sizeable part of it.
    void enginesAgree()
    {
        QFETCH(QString, file);
        QFETCH(bool, channelsLast);
        QFETCH(float, lo);
        QFETCH(float, hi);
        QFETCH(int, ownKernels);
        std::string error;
        const auto xnn = openOn(file, false, error);
        QVERIFY2(xnn, error.c_str());
        const auto cv = openOn(file, true, error);
        QVERIFY2(cv, error.c_str());
        const QString engine = QString::fromStdString(xnn->engine());
        QVERIFY2(engine.startsWith(QStringLiteral("XNNPACK")), qPrintable(engine));
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("f16c"))
            QCOMPARE(engine, ownKernels == 0 ? QStringLiteral("XNNPACK")
                             : ownKernels == 1
                                 ? QStringLiteral("XNNPACK and 1 kernel of its own")
                                 : QStringLiteral("XNNPACK and %1 kernels of its own").arg(ownKernels));
        QCOMPARE(QString::fromStdString(cv->engine()),
                 QStringLiteral("OpenCV (not XNNPACK: switched off: TANDRO_INFER_ENGINE=opencv)"));
        // The ports are the file's, whichever engine runs it.
        QCOMPARE(xnn->inputs().size(), size_t(1));
        QCOMPARE(xnn->inputs().front().dims, cv->inputs().front().dims);
        QCOMPARE(xnn->outputs().size(), cv->outputs().size());
        for (size_t i = 0; i < xnn->outputs().size(); ++i) {
            QCOMPARE(xnn->outputs()[i].name, cv->outputs()[i].name);
            QCOMPARE(xnn->outputs()[i].dims, cv->outputs()[i].dims);
        }
        const std::vector<int> shape = shapeOf(*xnn);
        const int h = channelsLast ? shape[1] : shape[2], w = channelsLast ? shape[2] : shape[3];
        // Two inputs one after the other: nothing of the first run may stay in the second.
        for (bool mirrored : {false, true}) {
            const auto in = photo(w, h, channelsLast, lo, hi, mirrored);
            std::vector<std::vector<float>> a, b;
            QVERIFY2(xnn->run(in.data(), shape, a, error), error.c_str());
            QVERIFY2(cv->run(in.data(), shape, b, error), error.c_str());
            QCOMPARE(a.size(), xnn->outputs().size());
            QCOMPARE(a.size(), b.size());
            for (size_t o = 0; o < a.size(); ++o) {
                int64_t count = 1;
                for (int64_t d : xnn->outputs()[o].dims)
                    count *= d;
                QCOMPARE(int64_t(a[o].size()), count);
                QCOMPARE(a[o].size(), b[o].size());
                const auto [diff, span] = compare(a[o], b[o]);
                // An output that does not move with the picture would compare nothing.
                QVERIFY2(span > 0, qPrintable(QStringLiteral("output %1 is flat").arg(o)));
                QVERIFY2(diff <= 1e-3 * span, qPrintable(QStringLiteral("output %1%2: differs by %3, spans %4")
                                                             .arg(o)
                                                             .arg(mirrored ? QStringLiteral(" (mirrored)") : QString())
                                                             .arg(diff)
                                                             .arg(span)));
            }
        }
    }

    // A graph with an operator XNNPACK is not given runs on OpenCV, says so once in the log,
    // and gives the graph's values: the sigmoid of the green channel.
    void unmappedGraphStaysOnOpenCv()
    {
        const QString file = kTestModels + QStringLiteral("/channel_slice.onnx");
        const std::vector<int> shape{1, 3, 144, 256};
        QVERIFY(FxOnnx::install(FxOnnx::Segmentation, file, shape, 1));
        QCOMPARE(logLines(QStringLiteral("effects: channel_slice.onnx runs on ")), 1);
        QCOMPARE(logLines(QStringLiteral("effects: channel_slice.onnx runs on OpenCV (not XNNPACK: a Slice of "
                                         "channels)")),
                 1);
        const int plane = 144 * 256;
        const auto in = photo(256, 144, false, -4.0f, 4.0f);
        std::vector<float> out(size_t(plane), -1.0f);
        QVERIFY(FxOnnx::runModel(FxOnnx::Segmentation, in.data(), int(in.size()), out.data(), plane, nullptr, 0));
        double diff = 0;
        for (int i = 0; i < plane; ++i)
            diff = std::max(diff, std::abs(double(out[size_t(i)]) - 1.0 / (1.0 + std::exp(-in[size_t(plane + i)]))));
        QVERIFY2(diff < 1e-5, qPrintable(QString::number(diff)));
        // The shipped models are XNNPACK's, and the log says so.
        QVERIFY(FxOnnx::install(FxOnnx::FaceMesh, kAppModels + QStringLiteral("/face_landmark_detector.onnx"),
                                {1, 3, 192, 192}, 1));
        QCOMPARE(logLines(QStringLiteral("effects: face_landmark_detector.onnx runs on XNNPACK")), 1);
    }

    // The XNNPACK net is built for the file's input shape; a run of another shape goes to OpenCV
    // and gives what OpenCV gives, and the next run of the file's shape is XNNPACK's again.
    void otherInputShape()
    {
        const QString file = kTestModels + QStringLiteral("/selfie_segmentation_landscape.onnx");
        std::string error;
        const auto xnn = openOn(file, false, error);
        QVERIFY2(xnn, error.c_str());
        const auto cv = openOn(file, true, error);
        QVERIFY2(cv, error.c_str());
        QVERIFY(QString::fromStdString(xnn->engine()).startsWith(QStringLiteral("XNNPACK")));
        for (const std::vector<int> &shape : {std::vector<int>{1, 3, 72, 128}, std::vector<int>{1, 3, 144, 256}}) {
            const auto in = photo(shape[3], shape[2], false, 0.0f, 1.0f);
            std::vector<std::vector<float>> a, b;
            QVERIFY2(xnn->run(in.data(), shape, a, error), error.c_str());
            QVERIFY2(cv->run(in.data(), shape, b, error), error.c_str());
            QCOMPARE(a.size(), size_t(1));
            QCOMPARE(a[0].size(), size_t(shape[2] * shape[3]));
            QCOMPARE(a[0].size(), b[0].size());
            const auto [diff, span] = compare(a[0], b[0]);
            QVERIFY(span > 0);
            QVERIFY2(diff <= 1e-3 * span, qPrintable(QString::number(diff)));
        }
    }
};

QTEST_GUILESS_MAIN(TestFxInferEngines)
#include "tst_fx_infer_engines.moc"
