// The effects self-test as the tandro-fx tool runs it: with the segmentation and face models in
// its models folder it checks the person mask and the face on the sample picture; without them
// its lines say which model is missing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The report line that begins with `name`, or an empty text.
QString lineOf(const QStringList &report, const QString &name)
{
    for (const QString &l : report)
        if (l.startsWith(name))
            return l;
    return {};
}

} // namespace

class TestFxSelfTestEngines : public QObject
{
    Q_OBJECT

private slots:
    void reportsTheModelEngines_data()
    {
        QTest::addColumn<bool>("segmentation");
        QTest::addColumn<bool>("detector");
        QTest::addColumn<bool>("mesh");
        // Line start, then what the line says after the name's 40 columns.
        QTest::addColumn<QStringList>("expected");
        const QString noMesh = QStringLiteral("not run (face model missing: face_landmark_detector.onnx");
        QTest::newRow("generated segmentation and the face detector")
            << true << true << false
            << QStringList{QStringLiteral("person mask (ONNX models)"),      QStringLiteral("ok      "),
                           QStringLiteral("face (ONNX models, 468 points)"), noMesh + QLatin1Char(')'),
                           QStringLiteral("face (ONNX face detector)"),      QStringLiteral("ok      ")};
        // The generated mesh puts its fixed face on the detector's region of the sample face.
        QTest::newRow("generated mesh and the face detector")
            << false << true << true
            << QStringList{QStringLiteral("face (ONNX models, 468 points)"),
                           QStringLiteral("ok      "),
                           QStringLiteral("face (ONNX face detector)"),
                           QStringLiteral("ok      "),
                           QStringLiteral("engine - face: ONNX models (BlazeFace + Face Mesh, 468 points) - "),
                           QString()};
        QTest::newRow("no models")
            << false << false << false
            << QStringList{QStringLiteral("person mask (ONNX models)"),
                           QStringLiteral("not run (model missing: selfie_segmentation_landscape.onnx in "),
                           QStringLiteral("face (ONNX models, 468 points)"),
                           noMesh + QStringLiteral("; no face detector: face_detection_short_range.onnx")};
    }

    void reportsTheModelEngines()
    {
        QFETCH(bool, segmentation);
        QFETCH(bool, detector);
        QFETCH(bool, mesh);
        QFETCH(QStringList, expected);
        QTemporaryDir home, models;
        if (segmentation)
            QVERIFY(QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/middle_person.onnx"),
                                models.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        if (detector)
            QVERIFY(QFile::copy(QStringLiteral(TANDRO_FACE_DETECTOR),
                                models.filePath(QStringLiteral("face_detection_short_range.onnx"))));
        if (mesh)
            for (const char *file : {"face_landmark_detector.onnx", "face_landmark_detector.data"})
                QVERIFY(QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/face_mesh/") + QLatin1String(file),
                                    models.filePath(QLatin1String(file))));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TANDRO_MODELS_DIR"), models.path());
        env.insert(QStringLiteral("HOME"), home.path());
        for (const char *xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QLatin1String(xdg), home.filePath(QLatin1String(xdg)));
        env.remove(QStringLiteral("TANDRO_FX_ONNX"));
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(TANDRO_FX_TOOL), {QStringLiteral("selftest")});
        QVERIFY(tool.waitForStarted());
        if (!tool.waitForFinished(150000)) {
            tool.kill();
            tool.waitForFinished();
            QFAIL("the self-test did not end");
        }
        const QStringList report = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QString all = report.join(QLatin1Char('\n'));
        for (qsizetype i = 0; i + 1 < expected.size(); i += 2) {
            const QString l = lineOf(report, expected[i]);
            const QString rest = l.startsWith(QLatin1String("engine - ")) ? QString() : l.mid(40);
            QVERIFY2(!l.isEmpty() && rest.startsWith(expected[i + 1]),
                     qPrintable(expected[i] + QStringLiteral(": ") + l + QStringLiteral("\n") + all));
        }
        // The model sets' own status lines come first, one for the mask and one for the face.
        QVERIFY2(lineOf(report, QStringLiteral("engine - person mask: ")).size() > 0, qPrintable(all));
        QVERIFY2(lineOf(report, QStringLiteral("engine - face: ")).size() > 0, qPrintable(all));
        if (mesh) {
            // The mesh's eyes on the sample face, whose eyes are 54 px apart.
            const QString line = lineOf(report, expected[0]);
            const int at = int(line.indexOf(QStringLiteral("eyes ")));
            QVERIFY2(at > 0, qPrintable(line));
            const double eyes = line.mid(at + 5).section(QLatin1Char(' '), 0, 0).toDouble();
            QVERIFY2(std::abs(eyes - 54) < 8, qPrintable(line));
            QVERIFY2(all.contains(QStringLiteral(" checks, 0 failed")), qPrintable(all));
        }
        if (segmentation) {
            // The generated model calls the middle third below the top fifth the person.
            const QString person = lineOf(report, expected[0]);
            const int at = int(person.indexOf(QStringLiteral("person = ")));
            QVERIFY2(at > 0, qPrintable(person));
            const int share = person.mid(at + 9).section(QLatin1Char(' '), 0, 0).toInt();
            QVERIFY2(share >= 18 && share <= 30, qPrintable(person));
        } else if (!detector) {
            // Without a detector there is nothing to count for the face.
            QVERIFY2(lineOf(report, QStringLiteral("face (ONNX face detector)")).isEmpty(), qPrintable(all));
        }
    }
};

QTEST_GUILESS_MAIN(TestFxSelfTestEngines)

#include "tst_fx_selftest_engines.moc"
