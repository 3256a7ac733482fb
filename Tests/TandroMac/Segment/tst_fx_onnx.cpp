// The model store and the loading of the model groups, on small generated models: what a
// faulty file does to the store, and which model the loading picks from a models folder.
#include "LogSince.h"
#include "FaceTracker.h"
#include "FxInferModule.h"
#include "FxOnnx.h"
#include "FxOnnxSeg.h"
#include "OnnxRunner.h"
#include "SegBudget.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kModels = QStringLiteral(TANDRO_TEST_MODELS);
const std::vector<int> kLandscape{1, 3, 144, 256};

QString model(const QString &name)
{
    return kModels + QLatin1Char('/') + name;
}

LogSince g_log;

// Lines of the log written since the test began that contain `text`.
int logLines(const QString &text)
{
    return g_log.lines(text);
}

// The newest line of the log, for a failure's message.
QString lastLine()
{
    TdxLog::flush();
    QFile log(TdxPaths::logFile());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll().trimmed().split('\n').value(-1));
}

} // namespace

class TestFxOnnx : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::isolateHome();
        FxOnnx::resetForTests();
        // The choice between models follows their trial time; a loaded machine must not change it.
        FxOnnx::setTrialTimeForTests(1.0);
        qunsetenv("TANDRO_FX_ONNX");
        qunsetenv("TANDRO_MODELS_DIR");
        qunsetenv("TANDRO_MODULES_DIR");
        TdxLog::flush();
        g_log.mark();
    }

    void generatedModelRuns()
    {
        QVERIFY(FxOnnx::install(FxOnnx::Segmentation, model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                                kLandscape, 1));
        FxOnnx::installRunner();
        std::vector<float> in(3 * 144 * 256, 0.5f), out(144 * 256, -1.0f);
        QVERIFY(tandro::onnxRun(0, in.data(), int(in.size()), out.data(), int(out.size())));
        // A sigmoid's output: every value a probability.
        QVERIFY(std::all_of(out.begin(), out.end(), [](float p) { return p > 0 && p < 1; }));
        // A wrong input size or a wrong output size is a failed run, not a partial one.
        QVERIFY(!tandro::onnxRun(0, in.data(), int(in.size()) - 1, out.data(), int(out.size())));
        QVERIFY(!tandro::onnxRun(0, in.data(), int(in.size()), out.data(), int(out.size()) - 1));
        QVERIFY(!tandro::onnxRun(0, nullptr, int(in.size()), out.data(), int(out.size())));
        QVERIFY(!tandro::onnxRun(0, in.data(), int(in.size()), nullptr, int(out.size())));
        QVERIFY(!tandro::onnxRun(FxOnnx::Veto, in.data(), int(in.size()), out.data(), int(out.size())));
    }

    void faultyModelIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("two inputs") << QStringLiteral("two_inputs.onnx") << QStringLiteral("2 inputs, 1 expected");
        QTest::newRow("another input shape")
            << QStringLiteral("wrong_shape.onnx") << QStringLiteral("input input_1 has another shape");
        QTest::newRow("output of another size")
            << QStringLiteral("wrong_output.onnx") << QStringLiteral("outputs of unexpected sizes");
        QTest::newRow("truncated file") << QStringLiteral("truncated.onnx") << QStringLiteral("is not an ONNX model");
        QTest::newRow("throws inside the engine")
            << QStringLiteral("throws.onnx") << QStringLiteral("the engine refused it");
        QTest::newRow("no such file") << QStringLiteral("absent.onnx") << QStringLiteral("cannot be read");
    }

    void faultyModelIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);
        QVERIFY(FxOnnx::install(FxOnnx::Segmentation, model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                                kLandscape, 1));
        QVERIFY(!FxOnnx::install(FxOnnx::Segmentation, model(file), kLandscape, 1));
        QCOMPARE(logLines(QStringLiteral("effects: model refused: ") + file), 1);
        QVERIFY2(logLines(QStringLiteral("effects: model refused: ") + file + QStringLiteral(" (") + why) == 1,
                 qPrintable(lastLine()));
        // The model installed before stays in use.
        QCOMPARE(FxOnnx::shapeOf(FxOnnx::Segmentation), kLandscape);
        std::vector<float> in(3 * 144 * 256, 0.5f), out(144 * 256);
        QVERIFY(FxOnnx::runModel(0, in.data(), int(in.size()), out.data(), int(out.size()), nullptr, 0));
    }

    void selection_data()
    {
        QTest::addColumn<QStringList>("files"); // "name" or "name=source" to copy another model under it
        QTest::addColumn<QString>("onnxSwitch");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        const QString landscape = QStringLiteral("selfie_segmentation_landscape.onnx");
        const QString square = QStringLiteral("selfie_segmentation.onnx");
        QTest::newRow("switched off") << QStringList{landscape} << QStringLiteral("0") << true << int(FxOnnx::Off)
                                      << QStringLiteral("switched off: TANDRO_FX_ONNX=0") << 0;
        QTest::newRow("switch other than 0")
            << QStringList{landscape} << QStringLiteral("00") << true << int(FxOnnx::On) << landscape << 144;
        QTest::newRow("no models folder")
            << QStringList{} << QString() << false << int(FxOnnx::Off) << QStringLiteral("no models folder") << 0;
        QTest::newRow("empty folder") << QStringList{} << QString() << true << int(FxOnnx::Off)
                                      << QStringLiteral("model missing: selfie_segmentation_landscape.onnx in ") << 0;
        QTest::newRow("landscape only") << QStringList{landscape} << QString() << true << int(FxOnnx::On) << landscape
                                        << 144;
        QTest::newRow("square first") << QStringList{landscape, square} << QString() << true << int(FxOnnx::On)
                                      << square << 256;
        QTest::newRow("broken square, landscape taken")
            << QStringList{landscape, square + QStringLiteral("=throws.onnx")} << QString() << true << int(FxOnnx::On)
            << landscape << 144;
        QTest::newRow("nothing runs") << QStringList{landscape + QStringLiteral("=truncated.onnx")} << QString() << true
                                      << int(FxOnnx::Off)
                                      << QStringLiteral("the segmentation models could not run: "
                                                        "selfie_segmentation_landscape.onnx")
                                      << 0;
        QTest::newRow("a folder in the file's place")
            << QStringList{landscape + QStringLiteral("=/")} << QString() << true << int(FxOnnx::Off)
            << QStringLiteral("model missing") << 0;
    }

    void selection()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, onnxSwitch);
        QFETCH(bool, folder);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(int, height);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &f : files) {
            const QString name = f.section(QLatin1Char('='), 0, 0);
            const QString source = f.contains(QLatin1Char('=')) ? f.section(QLatin1Char('='), 1) : name;
            if (source == QLatin1String("/"))
                QVERIFY(QDir(dir.path()).mkdir(name));
            else
                QVERIFY(QFile::copy(model(source), dir.filePath(name)));
        }
        qputenv("TANDRO_MODELS_DIR", (folder ? dir.path() : dir.filePath(QStringLiteral("absent"))).toUtf8());
        if (!onnxSwitch.isEmpty())
            qputenv("TANDRO_FX_ONNX", onnxSwitch.toUtf8());
        FxOnnx::wantSeg();
        FxOnnx::wantSeg();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), state);
        const QString seg = FxOnnx::report().value(0);
        QVERIFY2(seg.contains(text), qPrintable(seg));
        QCOMPARE(FxOnnx::has(FxOnnx::Segmentation), state == FxOnnx::On);
        if (height)
            QCOMPARE(FxOnnx::shapeOf(FxOnnx::Segmentation), (std::vector<int>{1, 3, height, 256}));
        // One outcome per run: the second request queued nothing.
        QCOMPARE(logLines(QStringLiteral("effects: person mask - ")), 1);
    }

    // The veto and edge models beside the segmentation model, as the files present decide.
    void vetoAndEdgeSelection_data()
    {
        QTest::addColumn<bool>("veto");
        QTest::addColumn<bool>("edge");
        QTest::addColumn<QString>("text");
        QTest::newRow("veto") << true << false
                              << QStringLiteral("letterboxed, veto CPU, 1.0 ms, edge off (no model file)");
        QTest::newRow("edge without the veto")
            << false << true << QStringLiteral("squashed, veto off (no model file), edge off (needs the veto)");
        QTest::newRow("both") << true << true
                              << QStringLiteral("letterboxed, veto CPU, 1.0 ms, edge ppmattingv2_512x288.onnx CPU, 1.0 ms");
    }
    void vetoAndEdgeSelection()
    {
        QFETCH(bool, veto);
        QFETCH(bool, edge);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                            dir.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        if (veto)
            QVERIFY(QFile::copy(model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                                dir.filePath(QStringLiteral("pphumanseg_v2_lite_256x144.onnx"))));
        if (edge)
            QVERIFY(QFile::copy(model(QStringLiteral("matting_512x288.onnx")),
                                dir.filePath(QStringLiteral("ppmattingv2_512x288.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        FxOnnx::wantSeg();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::On));
        // The loader's outcome is logged once; the report carries the core's live status.
        QVERIFY2(logLines(QStringLiteral("effects: person mask - ONNX models, ready - ")) == 1 && logLines(text) == 1,
                 qPrintable(lastLine()));
        const QString seg = FxOnnx::report().value(0);
        QVERIFY2(seg.contains(veto ? QStringLiteral(", veto CPU ") : QStringLiteral(", veto off, ")), qPrintable(seg));
        QVERIFY2(seg.contains(veto && edge ? QStringLiteral(", edge CPU ") : QStringLiteral(", edge off, ")),
                 qPrintable(seg));
        QCOMPARE(FxOnnx::has(FxOnnx::Veto), veto);
        QCOMPARE(FxOnnx::has(FxOnnx::Edge), veto && edge);
    }

    // The report's mask line is the core's live status; a core that gave up after loading is
    // reported off, not as the models it loaded.
    void reportFollowsTheCore()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                            dir.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        FxOnnx::wantSeg();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::On));
        const QString seg = FxOnnx::report().value(0);
        QVERIFY2(seg.startsWith(QStringLiteral("person mask: ONNX models - selfie_segmentation_landscape.onnx 256x144 "
                                               "CPU 1.0 ms, veto off, edge off, fine pass ")) &&
                     seg.endsWith(QStringLiteral(" ms per frame (model + matte)")),
                 qPrintable(seg));
        // Every model run fails from now on: the fifth failed frame ends the person mask.
        FxOnnx::remove(FxOnnx::Segmentation);
        const int w = 640, h = 360;
        std::vector<uint8_t> bgra(size_t(w) * h * 4, 120);
        FxOnnxSeg source;
        for (int i = 0; i < 5; ++i)
            source.run(bgra.data(), w, h, w * 4);
        QVERIFY(!FxOnnxSeg::ready());
        QCOMPARE(FxOnnx::report().value(0), QStringLiteral("person mask: off (gave up after 5 failed runs)"));
        QCOMPARE(logLines(QStringLiteral("failed five times in a row")), 1);
    }

    void slowModelsAreRefused()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                            dir.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        FxOnnx::setTrialTimeForTests(500.0);
        FxOnnx::wantSeg();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::Off));
        const QString seg = FxOnnx::report().value(0);
        QVERIFY2(seg.contains(QStringLiteral("too slow on this computer: 500.0 ms")), qPrintable(seg));
        QVERIFY(!FxOnnx::has(FxOnnx::Segmentation));
        // The trial may have met a busy moment: asked for again, the mask is timed once more, but
        // not before a few seconds have passed.
        FxOnnx::setTrialTimeForTests(1.0);
        FxOnnx::askSegAgain();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::Off));
        FxOnnx::setSegRetryForTests(0);
        FxOnnx::askSegAgain();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::On));
        QVERIFY(FxOnnxSeg::ready());
    }

    // A model that does not run is not tried again on request.
    void brokenModelIsNotRetried()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(model(QStringLiteral("truncated.onnx")),
                            dir.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        FxOnnx::wantSeg();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::Off));
        const int refusals = logLines(QStringLiteral("effects: person mask - off"));
        FxOnnx::setSegRetryForTests(0);
        FxOnnx::askSegAgain();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::Off));
        QCOMPARE(logLines(QStringLiteral("effects: person mask - off")), refusals);
    }

    void maskSourceRunsTheModel()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                            dir.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        // A picture with a bright middle on a dark ground.
        const int w = 640, h = 360;
        std::vector<uint8_t> bgra(size_t(w) * h * 4, 30);
        for (int y = h / 4; y < 3 * h / 4; ++y)
            std::fill(bgra.begin() + (y * w + w / 3) * 4, bgra.begin() + (y * w + 2 * w / 3) * 4, uint8_t(220));
        FxOnnxSeg source;
        QVERIFY(!source.sameFrame());
        // No mask until the model group is on; the first frame asks for it.
        QVERIFY(!source.run(bgra.data(), w, h, w * 4));
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::On));
        const auto mask = source.run(bgra.data(), w, h, w * 4);
        QVERIFY(mask);
        // The matte comes at the frame's size.
        QCOMPARE(mask->width, w);
        QCOMPARE(mask->height, h);
        QCOMPARE(mask->bytes.size(), size_t(w * h));
        // The test model calls the bright middle a person and the dark ground not.
        QCOMPARE(int(mask->bytes[size_t(h / 2 * w + w / 2)]), 255);
        QCOMPARE(int(mask->bytes[size_t(10 * w + 10)]), 0);
        // A still picture gives the same mask again; a frame it cannot read gives none.
        QCOMPARE(source.run(bgra.data(), w, h, w * 4)->bytes, mask->bytes);
        QVERIFY(!source.run(bgra.data(), w, h, w * 2));
        QVERIFY(!source.run(nullptr, w, h, w * 4));
        // A fast model runs on the camera's own frame, except on the Low tier.
        QVERIFY(source.sameFrame());
        tandro::segSetTier(0);
        QVERIFY(!source.sameFrame());
        tandro::segSetTier(1);
        // Odd or small frames give nothing; a frame of another size gets a matte of its size.
        QVERIFY(!source.run(bgra.data(), w, h - 1, w * 4));
        QVERIFY(!source.run(bgra.data(), 62, 64, w * 4));
        const auto smaller = source.run(bgra.data(), w / 2, h / 2, w * 4);
        QVERIFY(smaller);
        QCOMPARE(smaller->width, w / 2);
        QCOMPARE(smaller->bytes.size(), size_t(w / 2 * h / 2));
        // Framing alone makes no matte: the model's mask grid is new every third frame, and the
        // grid itself comes from maskGrid().
        const MtMaskWant framing{false, false, true};
        const auto first = source.runFor(bgra.data(), w, h, w * 4, framing);
        QVERIFY(first);
        QVERIFY(first->bytes.empty());
        QVERIFY(first->gridNew);
        const auto grid = source.maskGrid();
        QVERIFY(grid);
        QCOMPARE(grid->width, 256);
        QCOMPARE(grid->height, 144);
        QCOMPARE(grid->bytes.size(), size_t(256 * 144));
        QCOMPARE(int(grid->bytes[size_t(72 * 256 + 128)]), 255);
        QCOMPARE(int(grid->bytes[size_t(5 * 256 + 5)]), 0);
        int grids = 0;
        for (int i = 0; i < 6; ++i) {
            const auto r = source.runFor(bgra.data(), w, h, w * 4, framing);
            QVERIFY(r && r->bytes.empty());
            grids += r->gridNew ? 1 : 0;
        }
        QCOMPARE(grids, 2);
    }

    // The self-test of the mask: the share of the picture the matte calls person, and nothing
    // while the core is not ready or the picture is short of bytes.
    void maskSelfTest()
    {
        const int w = 640, h = 360;
        std::vector<uint8_t> nv12(size_t(w) * h * 3 / 2, 128);
        std::fill(nv12.begin(), nv12.begin() + w * h, uint8_t(16));
        // A bright block of a third of the width and half the height: a sixth of the picture.
        for (int y = h / 4; y < 3 * h / 4; ++y)
            std::fill(nv12.begin() + y * w + w / 3, nv12.begin() + y * w + 2 * w / 3, uint8_t(235));
        FxOnnxSeg source;
        QVERIFY(!source.selfTest(nv12.data(), nv12.size(), w, h, 8));
        QVERIFY(!source.maskGrid());
        QTemporaryDir dir;
        QVERIFY(QFile::copy(model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                            dir.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        FxOnnx::loadNow();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::On));
        QVERIFY(!source.selfTest(nv12.data(), nv12.size() - 1, w, h, 8));
        for (int runs : {0, 1, 8}) {
            const auto t = source.selfTest(nv12.data(), nv12.size(), w, h, runs);
            QVERIFY2(t, qPrintable(QString::number(runs)));
            QVERIFY2(std::abs(t->person - 1.0 / 6) < 0.03, qPrintable(QString::number(t->person)));
            QVERIFY(t->ms > 0);
        }
    }

    // The matte moves beside the camera above 20 ms a call and back below 14 ms, saying so once
    // each way; in between it keeps its place.
    void cameraFrameOrBeside()
    {
        FxOnnxSeg source;
        const struct
        {
            double ms;
            bool same;
        } steps[] = {{18, true}, {21, false}, {18, false}, {14, false}, {13, true}, {19.9, true}, {13, true}};
        for (const auto &step : steps)
            QVERIFY2(source.sameFrameAt(step.ms) == step.same, qPrintable(QString::number(step.ms)));
        QCOMPARE(logLines(QStringLiteral("effects: person mask takes 21.0 ms - computed beside the camera")), 1);
        QCOMPARE(logLines(QStringLiteral("effects: person mask on the camera's own frame again (13.0 ms)")), 1);
        // While the core is not ready, beside the camera.
        QVERIFY(!source.sameFrame());
    }

    void faceGroupWithoutTheMesh_data()
    {
        QTest::addColumn<bool>("detector");
        QTest::addColumn<QString>("text");
        QTest::newRow("detector only") << true
                                       << QStringLiteral("face model missing: face_landmark_detector.onnx; face "
                                                         "boxes from the detector");
        QTest::newRow("nothing") << false << QStringLiteral("face model missing: face_landmark_detector.onnx)");
    }

    void faceGroupWithoutTheMesh()
    {
        QFETCH(bool, detector);
        QFETCH(QString, text);
        QTemporaryDir dir;
        if (detector)
            QVERIFY(QFile::copy(QStringLiteral(TANDRO_FACE_DETECTOR),
                                dir.filePath(QStringLiteral("face_detection_short_range.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        FxOnnx::wantFace();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::faceState(), int(FxOnnx::Off));
        QVERIFY2(FxOnnx::report().value(1).contains(text), qPrintable(FxOnnx::report().value(1)));
        QCOMPARE(FxOnnx::has(FxOnnx::FaceDetector), detector);
    }
    // The face group with the generated mesh model (a fixed face whose presence is the region's
    // contrast) and the refusals of faulty mesh files: each refused with one line naming it.
    void faceGroupSelection_data()
    {
        QTest::addColumn<QString>("mesh");
        QTest::addColumn<bool>("data");
        QTest::addColumn<bool>("detector");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("mesh and detector")
            << "face_mesh" << true << true << true << QString() << "detector on, XNNPACK ";
        QTest::newRow("mesh alone") << "face_mesh" << true << false << true << QString()
                                    << "detector off (centre seeding), XNNPACK ";
        QTest::newRow("no data file") << "face_mesh" << false << true << false
                                      << "face model missing: face_landmark_detector.data" << QString();
        QTest::newRow("another input side")
            << "face_mesh_wrong_side" << true << true << false << "unexpected landmark model inputs / outputs"
            << "model refused: face_landmark_detector.onnx (input input has another "
               "shape)";
        QTest::newRow("one output") << "face_mesh_one_output" << true << false << false
                                    << "unexpected landmark model inputs / outputs"
                                    << "model refused: face_landmark_detector.onnx (1 outputs, 2 expected)";
        QTest::newRow("weights cut short")
            << "face_mesh_cut_data" << true << true << false << "the face mesh model could not be opened"
            << "model refused: face_landmark_detector.onnx (weights file "
               "face_landmark_detector.data is truncated)";
    }
    void faceGroupSelection()
    {
        QFETCH(QString, mesh);
        QFETCH(bool, data);
        QFETCH(bool, detector);
        QFETCH(bool, on);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        for (const QString &file :
             {QStringLiteral("face_landmark_detector.onnx"), QStringLiteral("face_landmark_detector.data")})
            if (data || file.endsWith(QLatin1String(".onnx")))
                QVERIFY(QFile::copy(model(mesh + QLatin1Char('/') + file), dir.filePath(file)));
        if (detector)
            QVERIFY(QFile::copy(QStringLiteral(TANDRO_FACE_DETECTOR),
                                dir.filePath(QStringLiteral("face_detection_short_range.onnx"))));
        qputenv("TANDRO_MODELS_DIR", dir.path().toUtf8());
        FxOnnx::wantFace();
        FxOnnx::wantFace();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::faceState(), int(on ? FxOnnx::On : FxOnnx::Off));
        QCOMPARE(tdx_fx_oface_ready(), on);
        QCOMPARE(FxOnnx::has(FxOnnx::FaceMesh), on);
        const QString line = FxOnnx::report().value(1);
        if (on) {
            QVERIFY2(line.startsWith(QStringLiteral("face: ONNX models (BlazeFace + Face Mesh, 468 points) - ")) &&
                         line.contains(QStringLiteral(" ms per mesh run, ")),
                     qPrintable(line));
            // One load for the two requests, its status with the engine's version.
            QVERIFY2(logLines(QStringLiteral("effects: face - ONNX models (BlazeFace + Face Mesh, 468 points), ready - "
                                             "CPU, ")) == 1,
                     qPrintable(lastLine()));
            QCOMPARE(logLines(QString::fromLatin1(tandro::FaceTracker::kVersionPlaceholder)), 0);
        } else {
            QVERIFY2(line.contains(text), qPrintable(line));
        }
        if (!logged.isEmpty())
            QVERIFY2(logLines(logged) == 1, qPrintable(lastLine()));
    }

    void switchedOffLeavesBothOff()
    {
        qputenv("TANDRO_FX_ONNX", "0");
        qputenv("TANDRO_MODELS_DIR", kModels.toUtf8());
        FxOnnx::loadNow();
        QCOMPARE(FxOnnx::report(), QStringList({QStringLiteral("person mask: off (switched off: TANDRO_FX_ONNX=0)"),
                                                QStringLiteral("face: off (switched off: TANDRO_FX_ONNX=0)")}));
        QVERIFY(!tdx_fx_oface_ready());
    }

    // The engine is a module opened on first use: without it both groups stay off and say why,
    // and a model is refused with the same reason.
    void engineModuleMissing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        QTest::newRow("not there") << QByteArray() << QStringLiteral("libtandro-infer.so is not installed");
        QTest::newRow("not a library") << QByteArray("not an ELF file")
                                       << QStringLiteral("the inference module cannot be loaded (");
    }

    void engineModuleMissing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QTemporaryDir modules;
        if (!content.isEmpty()) {
            QFile fake(modules.filePath(QString::fromLatin1(FxInferModule::kFileName)));
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write(content);
        }
        qputenv("TANDRO_MODULES_DIR", modules.path().toUtf8());
        qputenv("TANDRO_MODELS_DIR", kModels.toUtf8());
        QVERIFY(!FxOnnx::install(FxOnnx::Segmentation, model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                                 kLandscape, 1));
        QVERIFY2(logLines(why) == 1, qPrintable(lastLine()));
        FxOnnx::wantSeg();
        FxOnnx::wantFace();
        FxOnnx::waitIdle();
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::Off));
        QCOMPARE(FxOnnx::faceState(), int(FxOnnx::Off));
        QVERIFY2(FxOnnx::segWhy().contains(why), qPrintable(FxOnnx::segWhy()));
        QVERIFY2(FxOnnx::faceWhy().contains(why), qPrintable(FxOnnx::faceWhy()));
        // Back to the module beside the program: the same process opens it and runs models.
        qunsetenv("TANDRO_MODULES_DIR");
        QVERIFY(FxOnnx::install(FxOnnx::Segmentation, model(QStringLiteral("selfie_segmentation_landscape.onnx")),
                                kLandscape, 1));
    }
};

QTEST_GUILESS_MAIN(TestFxOnnx)
#include "tst_fx_onnx.moc"
