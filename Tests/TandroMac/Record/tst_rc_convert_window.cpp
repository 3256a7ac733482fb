// The conversion window against the application's quit: a quit while a recording converts ends
// the process (the quit closes every window, and one that refuses would cancel it), and the
// recording is left under its own name to be converted on a later start.
#include "RcConvertModel.h"
#include "RcConvertWindow.h"
#include "RcLibrary.h"
#include "RcSampleRecording.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// Set in the child: the recording whose conversion it opens, then quits during.
constexpr char kQuitDuring[] = "TANDRO_TEST_QUIT_DURING_CONVERSION";

// The child: the conversion window as the recorder opens it, and a quit as Ctrl+Q sends it once
// the conversion is under way. It returns only if the quit ended the event loop.
int quitDuringConversion(int argc, char *argv[], const QString &rec)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    RcConvertWindow::show({rec}, false, RcLibrary::shared(), SettingsStore::shared());
    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [poll] {
        const QList<RcConvertModel *> open = RcConvertWindow::openModels();
        if (!open.isEmpty() && open.first()->converting()) {
            poll->stop();
            QCoreApplication::quit();
        }
    });
    poll->start(1);
    return app.exec() == 0 ? 0 : 2;
}

} // namespace

class TstRcConvertWindow : public QObject
{
    Q_OBJECT

private slots:
    void quitEndsTheProcess()
    {
        const QString dir = QDir::homePath() + "/2026-01-06 10.00.00 Quit window";
        // Long enough that the conversion is still running when the quit comes.
        const QString rec = rcSampleRecording(dir, 20);
        QVERIFY(!rec.isEmpty());
        const QByteArray before = rcDigest(rec);
        QVERIFY2(rcRunChild(kQuitDuring, rec, 60000), "the process kept running after the quit, or failed");
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("tandro_0.tdxrec")});
        QCOMPARE(rcDigest(rec), before);
    }
};

int main(int argc, char *argv[])
{
    if (const QString rec = qEnvironmentVariable(kQuitDuring); !rec.isEmpty())
        return quitDuringConversion(argc, argv, rec);
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    TstRcConvertWindow tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_rc_convert_window.moc"
