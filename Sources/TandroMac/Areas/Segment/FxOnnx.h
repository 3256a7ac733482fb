#pragma once
// The ONNX model store of the camera effects: the models folder, one opened model per id, the
// runner through which the segmentation and face cores run them, and the background loading
// of the segmentation and face groups with the reason a group stays off. Any thread.

#include <QString>
#include <QStringList>

#include <vector>

class FxOnnx
{
public:
    enum Id { Segmentation = 0, Veto = 1, Edge = 2, FaceMesh = 3, FaceDetector = 4 };
    enum State { NotRequested = 0, Loading = 1, On = 2, Off = 3 };

    // The first existing folder of TANDRO_MODELS_DIR, the app's "models" folder and
    // "Resources/models" in the working directory; empty when none exists.
    static QString modelsDir();
    // TANDRO_FX_ONNX=0 switches the ONNX models off.
    static bool switchedOff();

    // Opens `path` as model `id` with the input `shape` and runs it once. A file that cannot be
    // opened, whose inputs or outputs differ from what the id needs, or that fails its first run
    // is refused with one log line naming it; the id's previous model is kept.
    // `refusal`, when given, says what was wrong with a refused file.
    enum class Refusal { None, Unreadable, Ports, Run };
    static bool install(int id, const QString &path, const std::vector<int> &shape, int threads,
                        Refusal *refusal = nullptr);
    static void remove(int id);
    static bool has(int id);
    static std::vector<int> shapeOf(int id);
    // Runs model `id`; outputs are matched by size, the earlier output first on equal sizes.
    static bool runModel(int id, const float *input, int inputCount, float *first, int firstCount, float *second,
                         int secondCount);
    // Installs the runner hook of the cores (once).
    static void installRunner();

    // Requests the load of a group on the load thread; later requests do nothing.
    static void wantSeg();
    static void wantFace();
    // The person mask asked for again by the user: one refused as too slow is timed once more.
    static void askSegAgain();
    // How soon a refused mask may be timed again (tests; the default is five seconds).
    static void setSegRetryForTests(qint64 ms);
    static int segState();
    static int faceState();
    static QString segWhy();
    static QString faceWhy();
    // Two lines for the diagnostics: the person mask and the face.
    static QStringList report();
    // Asks for both groups and returns once their loads have ended (the self-test).
    static void loadNow();
    // Blocks until no load is queued or running (tests and shutdown).
    static void waitIdle();
    // Forgets every model and loading outcome (tests).
    static void resetForTests();
    // The time a trial run is taken to have lasted, so that the choice between models does not
    // depend on the machine's load (tests); a negative value measures again.
    static void setTrialTimeForTests(double ms);
};
