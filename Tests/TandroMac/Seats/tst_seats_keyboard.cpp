// The signed-in window from the keyboard alone, with keys sent to the focused window as a person
// presses them: Tab walks from the title bar to the rail and on to the page, and a focused tile
// answers Space, Return and the keypad's Enter.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

class TestSeatsKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_teacher;

    // The names of the item that has the keyboard and of the items it lies in, nearest first,
    // with an id that tells one stop from the next.
    QStringList focusPath(QString *id = nullptr)
    {
        const QJsonObject f = m_teacher->ask({{QStringLiteral("op"), QStringLiteral("focus")}});
        if (id)
            *id = f.value(QStringLiteral("id")).toString();
        QStringList path;
        for (const QJsonValue &v : f.value(QStringLiteral("path")).toArray())
            path.append(v.toString());
        return path;
    }

    // Tab from the search field until the Join tile has the keyboard; says at which Tab the
    // rail's Chat item and the tile took it. False when Tab never reaches the tile.
    bool tabToJoin(int *railAt, int *tileAt, QStringList *walked)
    {
        *railAt = *tileAt = -1;
        QString id;
        if (!m_teacher->key(QStringLiteral("ctrl+e"))
            || !TestEnv::waitFor([&] { return focusPath(&id).value(0) == QLatin1String("searchField"); }, 10000))
            return false;
        for (int i = 0; i < 80; ++i) {
            if (!m_teacher->key(QStringLiteral("Tab")))
                return false;
            QStringList path;
            QString next;
            // The key is handled once the keyboard has left the stop it was on.
            if (!TestEnv::waitFor([&] { return path = focusPath(&next), !next.isEmpty() && next != id; }, 5000))
                return false;
            id = next;
            walked->append(path.value(0));
            if (*railAt < 0 && path.value(0) == QLatin1String("railItem-23"))
                *railAt = i;
            if (path.value(0) == QLatin1String("tileButton") && path.contains(QLatin1String("tileJoin"))) {
                *tileAt = i;
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        SEAT_DO(*m_teacher, start(*m_world));
        QVERIFY2(SeatClass::signIn(*m_teacher, QString::fromLatin1(SeatClass::kTeacherEmail),
                                   QString::fromLatin1(SeatClass::kTeacherPassword)),
                 qPrintable(m_teacher->error()));
    }

    void cleanupTestCase()
    {
        m_teacher.reset();
        m_world.reset();
    }

    // From the search field Tab reaches the rail, then Home's tiles; Space on the tile opens Join.
    void tabLeavesTheTitleBarForTheRailThenThePage()
    {
        int railAt = -1;
        int tileAt = -1;
        QStringList walked;
        QVERIFY2(tabToJoin(&railAt, &tileAt, &walked),
                 qPrintable(QStringLiteral("Tab never reached Home's Join tile: ") + walked.join(u',')));
        QVERIFY2(railAt >= 0 && railAt < tileAt,
                 qPrintable(QStringLiteral("the rail took the keyboard at Tab %1, the tile at %2").arg(railAt).arg(tileAt)));
        SEAT_DO(*m_teacher, key(QStringLiteral("space")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, click(QStringLiteral("cancelButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("joinDialog")));
    }

    void aFocusedTileAnswersTheKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("space") << QStringLiteral("space");
        QTest::newRow("return") << QStringLiteral("Return");
        QTest::newRow("keypad enter") << QStringLiteral("KP_Enter");
    }

    void aFocusedTileAnswersTheKey()
    {
        QFETCH(QString, key);
        int railAt = -1;
        int tileAt = -1;
        QStringList walked;
        QVERIFY2(tabToJoin(&railAt, &tileAt, &walked),
                 qPrintable(QStringLiteral("Tab never reached Home's Join tile: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(key));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, click(QStringLiteral("cancelButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("joinDialog")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsKeyboard)
#include "tst_seats_keyboard.moc"
