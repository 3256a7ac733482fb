// The keyboard waits where a person's next step is: after each step of a class, taken as a
// person takes it, the window they work in next has the keyboard on its first control, drawn
// inside the window and not covered, so the next Tab or Space goes somewhere.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatKeys.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

class TestSeatsNextStep : public SeatClassTest
{
    Q_OBJECT

    // The step of the row, as a person takes it from where the row before left the seat.
    bool take(const QString &step)
    {
        Seat &seat = *m_teacher;
        if (step == QLatin1String("sign in")) {
            return seat.start(*m_world) &&
                   SeatClass::signIn(seat, QString::fromLatin1(SeatClass::kTeacherEmail),
                                     QString::fromLatin1(SeatClass::kTeacherPassword));
        }
        if (step == QLatin1String("open settings"))
            return seat.key(QStringLiteral("ctrl+comma")) && seat.waitReachable(QStringLiteral("pageScroll"), 20000);
        if (step == QLatin1String("open the class")) {
            // Settings goes first, from its own keyboard.
            const QString id = QString::fromLatin1(SeatClass::kClassId);
            return seat.key(QStringLiteral("Escape")) && seat.waitHidden(QStringLiteral("pageScroll"), 10000) &&
                   seat.click(QStringLiteral("railItem-1")) && seat.click(QStringLiteral("mtgOpen:") + id) &&
                   seat.click(QStringLiteral("mtgStart:") + id) && seat.waitShown(QStringLiteral("prejoinCard"), 20000);
        }
        if (step == QLatin1String("enter the meeting"))
            return SeatClass::enterRoom(seat);
        if (step == QLatin1String("alt+u"))
            return seat.key(QStringLiteral("alt+u")) && seat.waitShown(QStringLiteral("participantsPanel"), 10000);
        if (step == QLatin1String("share"))
            return seat.click(QStringLiteral("tool:share")) && seat.click(QStringLiteral("pickerShare"), 20000) &&
                   seat.waitReachable(QStringLiteral("barStop"), 20000);
        if (step == QLatin1String("end")) {
            return seat.click(QStringLiteral("barStop"), 20000) && seat.waitHidden(QStringLiteral("barStop"), 20000) &&
                   seat.click(QStringLiteral("toolEnd")) &&
                   seat.click(QStringLiteral("endButton:End meeting for all")) &&
                   seat.waitHidden(QStringLiteral("toolEnd"), 30000);
        }
        return false;
    }

private slots:
    void theKeyboardIsOnTheNextStep_data()
    {
        QTest::addColumn<QString>("step");
        // The window, the item that has the keyboard, and one it lies in.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("within");
        // The rows follow each other on one seat.
        QTest::newRow("signed in") << QStringLiteral("sign in") << QStringLiteral("Tandro") << QString()
                                   << QStringLiteral("page-0");
        QTest::newRow("settings") << QStringLiteral("open settings") << QStringLiteral("Settings")
                                  << QStringLiteral("settingsSearch") << QStringLiteral("settingsSearch");
        QTest::newRow("pre-join card") << QStringLiteral("open the class") << QStringLiteral("Tandro Meeting")
                                       << QString() << QStringLiteral("prejoinCard");
        QTest::newRow("meeting") << QStringLiteral("enter the meeting") << QStringLiteral("Tandro Meeting") << QStringLiteral("tool:audio")
                                 << QStringLiteral("tool:audio");
        QTest::newRow("participants") << QStringLiteral("alt+u") << QStringLiteral("Tandro Meeting") << QStringLiteral("")
                                      << QStringLiteral("participantsPanel");
        QTest::newRow("sharing") << QStringLiteral("share") << QStringLiteral("Tandro - sharing") << QString()
                                 << QStringLiteral("shareBarView");
        // Back in the main window, on the page it shows.
        QTest::newRow("ended") << QStringLiteral("end") << QStringLiteral("Tandro") << QStringLiteral("")
                               << QStringLiteral("pageArea");
    }

    void theKeyboardIsOnTheNextStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, window);
        QFETCH(QString, item);
        QFETCH(QString, within);
        if (!m_teacher)
            m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        QVERIFY2(m_teacher->running() || step == QLatin1String("sign in"), "the row before ended the seat");
        QVERIFY2(take(step), qPrintable(m_teacher->error()));
        QJsonObject f;
        QStringList path;
        const auto there = [&] {
            f = m_teacher->ask({{QStringLiteral("op"), QStringLiteral("focus")}});
            path = SeatKeys::focusPath(*m_teacher);
            return f.value(QStringLiteral("found")).toBool() &&
                   (window.isEmpty() || f.value(QStringLiteral("window")).toString() == window) &&
                   (item.isEmpty() || path.value(0) == item) && (within.isEmpty() || path.contains(within)) &&
                   f.value(QStringLiteral("reach")).toObject().value(QStringLiteral("reachable")).toBool();
        };
        QVERIFY2(TestEnv::waitFor(there, 10000),
                 qPrintable(QStringLiteral("the keyboard is on %1: %2")
                                .arg(path.join(u'<'), QString::fromUtf8(QJsonDocument(f).toJson(QJsonDocument::Compact)))));
        // The stop is one Tab reaches, so the next Tab goes on from it.
        QString id;
        SeatKeys::focusPath(*m_teacher, &id);
        QStringList next, walked;
        QVERIFY2(SeatKeys::tabOnce(*m_teacher, id, next, &walked),
                 qPrintable(QStringLiteral("Tab from the stop went nowhere: ") +
                            QString::fromUtf8(QJsonDocument(m_teacher->ask({{QStringLiteral("op"), QStringLiteral("windows")}}))
                                                  .toJson(QJsonDocument::Compact))));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsNextStep)
#include "tst_seats_next_step.moc"
