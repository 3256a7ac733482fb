// A teacher's class with this computer's own speech and noise engines: captions switched on where
// no caption service speaks and no speech model is on this computer (the box says why nothing
// comes and which models there are to choose, instead of waiting for ever), and the noise engine
// chosen in the audio settings during the class (the deep filter runs generated models with the
// real ones' inputs and outputs: no package ships the real ones).

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonValue>
#include <QTest>

#include <memory>
#include <optional>

namespace {

constexpr auto kClassId = "2650813947"; // "Year 9 Physics: Lab safety", scheduled for today

} // namespace

class TestSeatsSpeech : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_teacher;


    static bool enterRoom(Seat &seat)
    {
        const bool prejoin = seat.waitShown(QStringLiteral("prejoinCard"), 8000);
        return (!prejoin || seat.click(QStringLiteral("joinButton"), 15000, QStringLiteral("prejoinCard"))) &&
               seat.waitReachable(QStringLiteral("tool:audio"), 30000);
    }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
    }

    void cleanupTestCase()
    {
        m_teacher.reset();
        m_world.reset();
    }

    void captionsWithoutASpeechModel()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->setEnv(QStringLiteral("TANDRO_NOISE_MODELS_DIR"), QStringLiteral(TANDRO_DF_MODELS));
        // The background fetch's waits pass in a fiftieth of their time.
        m_teacher->setEnv(QStringLiteral("TANDRO_MODEL_WAIT_MS"), QStringLiteral("20"));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        const QString id = QString::fromLatin1(kClassId);
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-1")));
        SEAT_DO(*m_teacher, click(QStringLiteral("mtgOpen:") + id));
        SEAT_DO(*m_teacher, click(QStringLiteral("mtgStart:") + id));
        QVERIFY2(enterRoom(*m_teacher), qPrintable(m_teacher->error()));
        // Nobody asked for captions: past the fetch's first wait, no speech model is fetched.
        const QString kFetch = QStringLiteral("local captions: auto download: ");
        QTest::qWait(2000);
        QVERIFY2(!m_teacher->logTail(100000).contains(kFetch), qPrintable(m_teacher->logTail(20)));

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Show captions")));
        // Captions on: now the models are fetched.
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->logTail(100000).contains(kFetch); }, 15000),
                 qPrintable(m_teacher->logTail(20)));
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("ccHeader")));
        // The service stays silent; this computer would stand in but has no model, and its
        // download from the service finds none.
        const QString why = QStringLiteral(
            "No speech model is installed for captions on this device. Choose one in Settings > Accessibility > "
            "On-device captions: Fast (57 MB), More accurate (181 MB) or Most accurate, for a fast PC (547 MB).");
        SEAT_DO(*m_teacher, waitSeesPart(why, 60000));
    }

    // That note is drawn inside the popped-out box, as it opens and once its grip has made it as
    // low as it goes: as it opens, the note reads whole; made lower, the lines that do not fit end
    // in an ellipsis instead of running out below.
    void captionNoteStaysInItsBox_data()
    {
        QTest::addColumn<int>("shrinkBy");
        QTest::addColumn<bool>("readWhole");
        QTest::newRow("as it opens") << 0 << true;
        QTest::newRow("made low by its grip") << 300 << false;
    }
    void captionNoteStaysInItsBox()
    {
        QFETCH(int, shrinkBy);
        QFETCH(bool, readWhole);
        if (!m_teacher || !m_teacher->running() || !m_teacher->shown(QStringLiteral("ccNote")))
            QSKIP("the caption note is not shown");
        QRect box = m_teacher->screenRect(QStringLiteral("captionBox"));
        QVERIFY(!box.isEmpty());
        if (shrinkBy > 0) {
            SEAT_DO(*m_teacher, waitReachable(QStringLiteral("ccGrip")));
            const QPoint grip = m_teacher->screenRect(QStringLiteral("ccGrip")).center();
            SEAT_DO(*m_teacher, drag({grip, grip - QPoint(0, shrinkBy / 2), grip - QPoint(0, shrinkBy)}));
            const int high = box.height();
            QVERIFY2(TestEnv::waitFor(
                         [&] { return (box = m_teacher->screenRect(QStringLiteral("captionBox"))).height() < high; },
                         10000),
                     "the grip does not make the box lower");
        }
        std::optional<Seat::Drawn> note;
        QVERIFY(TestEnv::waitFor(
            [&] {
                note.reset();
                for (const Seat::Drawn &d : m_teacher->drawn())
                    if (d.text.startsWith(u"No speech model is installed"))
                        note = d;
                return note.has_value();
            },
            10000));
        const QString where = QStringLiteral("box %1,%2 %3x%4, note %5,%6 %7x%8 ")
                                  .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                  .arg(note->rect.x()).arg(note->rect.y()).arg(note->rect.width())
                                  .arg(note->rect.height());
        QVERIFY2(note->whole && box.contains(note->rect), qPrintable(where + m_teacher->grab(QStringLiteral("ccnote"))));
        if (readWhole)
            QVERIFY2(!note->elided, qPrintable(where + QStringLiteral("shortened ") +
                                               m_teacher->grab(QStringLiteral("ccnote"))));
    }

    // The popped-out box's corner grip says what it does when the pointer rests on it.
    void captionGripSaysItResizes()
    {
        if (!m_teacher || !m_teacher->running() || !m_teacher->shown(QStringLiteral("ccGrip")))
            QSKIP("the caption box is not shown");
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("ccGrip")));
        const QRect grip = m_teacher->screenRect(QStringLiteral("ccGrip"));
        QVERIFY(!grip.isEmpty());
        SEAT_DO(*m_teacher, hover(grip.center()));
        QVERIFY2(m_teacher->waitSees(QStringLiteral("Drag to resize")),
                 qPrintable(m_teacher->drawnTexts().join(QStringLiteral(" | "))));
    }

    // The caption menus open with their first line read whole, as the class stands when they
    // open: in a class a read language can be chosen, and the chip then names it.
    void captionMenusOpenInClass_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("line");
        QTest::newRow("read in") << QStringLiteral("ccRead")
                                 << QStringLiteral("Caption text is sent to Tandro's translation service.");
        QTest::newRow("I speak") << QStringLiteral("ccSpeak")
                                 << QStringLiteral("The language you speak. Captions of your voice are written in it.");
    }
    void captionMenusOpenInClass()
    {
        QFETCH(QString, chip);
        QFETCH(QString, line);
        if (!m_teacher || !m_teacher->running() || !m_teacher->shown(QStringLiteral("ccHeader")))
            QSKIP("the caption box is not shown");
        SEAT_DO(*m_teacher, click(chip));
        QVERIFY2(m_teacher->waitSeesWhole(line, 10000),
                 qPrintable(m_teacher->drawnTexts().join(QStringLiteral(" | ")) + m_teacher->grab(QStringLiteral("ccmenu"))));
        if (chip == u"ccRead") {
            SEAT_DO(*m_teacher, click(QStringLiteral("ccReadLang:French")));
            SEAT_DO(*m_teacher, waitSees(QStringLiteral("French"), 10000, chip));
        } else {
            SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
            SEAT_DO(*m_teacher, waitSeesNot(line));
        }
    }

    // From the class's audio menu to the audio settings: RNNoise chosen there takes over the
    // microphone, and DeepFilterNet chosen next runs instead; the status line says which runs.
    void noiseEngineChosenInSettings()
    {
        if (!m_teacher || !m_teacher->running() || !m_teacher->shown(QStringLiteral("tool:audio")))
            QSKIP("the class did not start");
        // The button's tip says whether the microphone is off.
        if (m_teacher->waitTip(QStringLiteral("tool:audio"), QStringLiteral("Unmute my audio"), 5000))
            SEAT_DO(*m_teacher, click(QStringLiteral("tool:audio")));
        SEAT_DO(*m_teacher, click(QStringLiteral("caret:audio")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Audio settings")));
        SEAT_DO(*m_teacher, click(QStringLiteral("advanced"), 20000));
        auto active = [this](const QString &engine) {
            return m_teacher->waitSeesPart(QStringLiteral("Active: ") + engine, 30000);
        };
        SEAT_DO(*m_teacher, click(QStringLiteral("noiseEngine")));
        SEAT_DO(*m_teacher, click(QStringLiteral("noiseEngine:RNNoise (light AI)")));
        QVERIFY2(active(QStringLiteral("RNNoise (light AI)")), qPrintable(m_teacher->error()));
        // The meeting has taken the choice (it reads the settings once a second).
        QVERIFY2(TestEnv::waitFor([this] { return m_teacher->logTail(400).contains(u"mic: noise engine choice rnnoise"); },
                                  15000),
                 qPrintable(m_teacher->logTail()));
        SEAT_DO(*m_teacher, click(QStringLiteral("noiseEngine")));
        SEAT_DO(*m_teacher, click(QStringLiteral("noiseEngine:DeepFilterNet (AI)")));
        QVERIFY2(active(QStringLiteral("DeepFilterNet (AI)")), qPrintable(m_teacher->error() + m_teacher->logTail()));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsSpeech)
#include "tst_seats_speech.moc"
