// A teacher records a class on this computer and, while it records, gives its file to Tandro
// from a terminal to convert: the running app says the recording is converted when the meeting
// ends, and converts nothing.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

class TestSeatsRecordingOpen : public SeatClassTest
{
    Q_OBJECT

    // The file a recorder writes, somewhere in the seat's home; empty when there is none.
    QString writingFile() const
    {
        QDirIterator it(m_teacher->home(), {QStringLiteral("tandro_0.mp4"), QStringLiteral("tandro_0.mov")},
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

private slots:
    void aRunningRecordingIsNotConverted()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        // One copy of the app for this user, as on a desktop: a later start hands over to it.
        m_teacher->setEnv(QStringLiteral("TDX_MULTI"), QString());
        m_teacher->setEnv(QStringLiteral("TDX_SMOKE"), QString());
        QVERIFY2(m_teacher->start(*m_world), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, click(QStringLiteral("installedDone"), 20000));
        QVERIFY2(SeatClass::signIn(*m_teacher, QString::fromLatin1(SeatClass::kTeacherEmail),
                                   QString::fromLatin1(SeatClass::kTeacherPassword)),
                 qPrintable(m_teacher->error()));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        QVERIFY2(SeatClass::enterRoom(*m_teacher), qPrintable(m_teacher->error()));

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Record")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Record on this computer")));
        QString file;
        QVERIFY2(TestEnv::waitFor([&] { return !(file = writingFile()).isEmpty(); }, 20000),
                 "no recording is written on this computer");

        SEAT_DO(*m_teacher, startAgain({QStringLiteral("--convert"), file}));
        const QString kTitle = QStringLiteral("Convert Meeting Recording");
        SEAT_DO(*m_teacher, waitSees(kTitle, 20000));
        SEAT_DO(*m_teacher,
                waitSees(QStringLiteral("This recording is still running. It is converted when the meeting ends.")));
        QVERIFY2(!m_teacher->windowTitled(kTitle).isEmpty(), "the message stands in no window of its own");
        SEAT_DO(*m_teacher, click(QStringLiteral("convertButton:OK")));
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->windowTitled(kTitle).isEmpty(); }, 15000),
                 "OK leaves the message open");
        // Nothing was converted: the recording goes on into its file.
        const qint64 before = QFileInfo(file).size();
        QVERIFY2(TestEnv::waitFor([&] { return QFileInfo(file).size() > before; }, 30000),
                 qPrintable(QStringLiteral("the recording's file stays at %1 bytes").arg(before)));
        QVERIFY(QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral("video*.mp4")}).isEmpty());
    }

    // A file that is no recording, given to convert: the window says why in one sentence and keeps
    // the file where it was.
    void aFileThatIsNoRecordingSaysWhy()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        const QString folder = m_teacher->home() + QStringLiteral("/notes");
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/tandro_0.tdxrec");
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("these are notes, not a movie");
        notes.close();
        QVERIFY2(m_teacher->start(*m_world, {QStringLiteral("--convert"), file}), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("The recording was not converted"), 20000));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("The recording could not be converted (The recording file can't be "
                                                    "read (0x00000000)). The file is kept in ") +
                                     folder + QStringLiteral(" - double-click it to try again.")));
        QVERIFY(QFileInfo::exists(file));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsRecordingOpen)
#include "tst_seats_recording_open.moc"
