// Joining as people do it, in copies of the app on displays of their own: a student who types
// a class's meeting ID sees the class's name on the pre-join card, the signed-out rail leads to
// the sign-in page, and a teacher whose class is end-to-end encrypted hears of a guest the
// service kept out because the guest's app will not encrypt; the teacher turns everyone waiting
// away at once, and they stay out; a teacher who types their own class's ID starts it; a guest
// whose name reads as the teacher's is shown as a guest or refused.

#include "RawHttp.h"
#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <memory>

class TestSeatsJoin : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;

    // The teacher's files fill the service's disk, each size until one no longer fits: true once
    // the service refuses one for want of room.
    static bool fillServiceDisk(SeatWorld &world)
    {
        QNetworkAccessManager net;
        auto call = [&](const QByteArray &method, const QString &path, const QByteArray &body, const QString &token,
                        const QByteArray &type) {
            QNetworkRequest req(QUrl(world.apiBase() + path));
            req.setHeader(QNetworkRequest::ContentTypeHeader, type);
            if (!token.isEmpty())
                req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            req.setTransferTimeout(60000);
            QNetworkReply *reply = net.sendCustomRequest(req, method, body);
            TestEnv::waitFor([reply] { return reply->isFinished(); }, 65000);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray answer = reply->readAll();
            reply->deleteLater();
            return std::pair{status, answer};
        };
        const QString token =
            QJsonDocument::fromJson(
                call("POST", QStringLiteral("/auth/login"),
                     QJsonDocument(QJsonObject{{"email", QString::fromLatin1(SeatClass::kTeacherEmail)},
                                               {"password", QString::fromLatin1(SeatClass::kTeacherPassword)}})
                         .toJson(QJsonDocument::Compact),
                     {}, "application/json")
                    .second)
                .object()
                .value(QStringLiteral("accessToken"))
                .toString();
        if (token.isEmpty())
            return false;
        int last = 200;
        int files = 0;
        for (const int size : {1 << 20, 1 << 16, 1 << 12, 1}) {
            do {
                last = call("POST",
                            QStringLiteral("/meetings/%1/chat/files?name=f%2.bin")
                                .arg(QString::fromLatin1(SeatClass::kClassId))
                                .arg(files++),
                            QByteArray(size, 'x'), token, "application/octet-stream")
                           .first;
                if (files >= 200)
                    return false;
            } while (last == 200);
        }
        return last == 507;
    }


    // Once the camera's picture shows in the item, its four corners are rounded off in the
    // colour of the card beside them: the picture never pokes out square past the rounded box.
    static bool pictureCornersRounded(Seat &seat, const QString &name, int radius, QString *why)
    {
        QString seen;
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 12;
        };
        const bool ok = TestEnv::waitFor(
            [&] {
                const QRect r = seat.screenRect(name);
                if (r.isEmpty()) {
                    seen = QStringLiteral("no picture is shown");
                    return false;
                }
                const QImage screen = seat.screen();
                // The test camera's light background, not the dark box under it.
                if (qGray(screen.pixel(r.left() + 3, r.center().y())) < 100) {
                    seen = QStringLiteral("the camera's picture has not arrived");
                    return false;
                }
                const QPoint corner[4] = {r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1),
                                          r.bottomRight() + QPoint(-1, -1), r.bottomLeft() + QPoint(1, -1)};
                const QPoint beside[4] = {{r.left() - 4, r.top() + radius + 2},
                                          {r.right() + 4, r.top() + radius + 2},
                                          {r.right() + 4, r.bottom() - radius - 2},
                                          {r.left() - 4, r.bottom() - radius - 2}};
                for (int i = 0; i < 4; ++i) {
                    if (!near(screen.pixel(corner[i]), screen.pixel(beside[i]))) {
                        seen = QStringLiteral("corner %1 of the picture is %2, the card beside it %3")
                                   .arg(i)
                                   .arg(QColor(screen.pixel(corner[i])).name(), QColor(screen.pixel(beside[i])).name());
                        return false;
                    }
                }
                return true;
            },
            20000);
        if (!ok)
            *why = seen + seat.grab(QStringLiteral("corners"));
        return ok;
    }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
    }

    void cleanupTestCase() { m_world.reset(); }

    // A signed-in student opens Join from Home, with the keyboard in its ID field.
    bool intoTheJoinField(Seat &student)
    {
        return student.start(*m_world) &&
               SeatClass::signIn(student, QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026")) &&
               student.click(QStringLiteral("tileJoin")) &&
               student.click(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog"));
    }

    void aStudentTypingTheIdSeesTheClassName()
    {
        Seat student(QStringLiteral("student"));
        student.setEnv(QStringLiteral("TANDRO_FAKE_CAMERA"), QStringLiteral("face"));
        QVERIFY2(intoTheJoinField(student), qPrintable(student.error()));
        SEAT_DO(student, typeText(QStringLiteral("481 730 2956")));
        SEAT_DO(student, click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(student, waitShown(QStringLiteral("prejoinCard"), 30000));
        SEAT_DO(student, waitSees(QStringLiteral("Year 9 Physics: Forces and Motion"), 20000, QStringLiteral("prejoinCard")));
        QString why;
        QVERIFY2(pictureCornersRounded(student, QStringLiteral("previewVideoSlot"), 20, &why), qPrintable(why));
    }

    // A guest whose computer cannot reach the service: the join says so in the sentence for no
    // connection, not in a server's words.
    void aJoinWithNoConnectionSaysSo()
    {
        Seat guest(QStringLiteral("guest"));
        // A port nothing listens on: each request is refused at once.
        guest.setEnv(QStringLiteral("TANDRO_API_BASE"), QStringLiteral("http://127.0.0.1:9/v1"));
        QVERIFY2(guest.start(*m_world), qPrintable(guest.error()));
        SEAT_DO(guest, click(QStringLiteral("landingJoin"), 30000));
        SEAT_DO(guest, click(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(guest, typeText(QString::fromLatin1(SeatClass::kClassId)));
        SEAT_DO(guest, click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")));
        QVERIFY2(SeatClass::passPrejoin(guest), qPrintable(guest.error()));
        SEAT_DO(guest, waitSeesPart(QStringLiteral("Could not reach the Tandro servers \u2014 check your internet "
                                                   "connection and try again."),
                                    30000));
    }

    void aPastedLinkJoinsWithItsPasscode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::newRow("an app link") << "tandro:j/7290461385?pwd=brief.2026" << false;
        QTest::newRow("a web link") << "https://web.tandro.app/j/7290461385?pwd=brief.2026" << false;
        QTest::newRow("the ID alone") << "729 046 1385" << true;
    }

    // A link pasted into the join field brings its passcode along: the student goes from the
    // pre-join card on to the staff briefing's waiting room, and only the bare ID is asked for one.
    void aPastedLinkJoinsWithItsPasscode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        Seat student(QStringLiteral("student"));
        student.setEnv(QStringLiteral("TANDRO_FAKE_CAMERA"), QStringLiteral("face"));
        QVERIFY2(intoTheJoinField(student), qPrintable(student.error()));
        SEAT_DO(student, typeText(typed));
        SEAT_DO(student, click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")));
        QVERIFY2(SeatClass::passPrejoin(student), qPrintable(student.error()));
        if (asked) {
            SEAT_DO(student, waitReachable(QStringLiteral("passField"), 30000));
        } else {
            SEAT_DO(student, waitSees(QStringLiteral("Waiting for the host to start this meeting."), 30000));
            SEAT_DO(student, waitHidden(QStringLiteral("passField")));
            QString why;
            QVERIFY2(pictureCornersRounded(student, QStringLiteral("waitVideoSlot"), 16, &why), qPrintable(why));
        }
    }

    // Guessers spread over many addresses try the staff briefing's passcode all the while, so
    // the service holds back addresses new to the meeting. A guest whose app is new to it follows
    // the meeting's link, which carries a key of its own, and goes on to the waiting room.
    void aLinkLetsAGuestInWhileGuessersSpread()
    {
        SeatWorld world;
        QVERIFY2(world.start(), qPrintable(world.error()));
        const quint16 port = quint16(world.servicePort());
        const QString owner = RawHttp::json(port, "POST", "/v1/auth/login",
                                            {{"email", "owner@northfield.test"}, {"password", "owner-demo-2026"}})
                                  .json()
                                  .value("accessToken")
                                  .toString();
        // The link as the host's meeting list gives it.
        const RawHttp::Answer mine =
            RawHttp::request(port, "GET", "/v1/meetings/mine", "Authorization: Bearer " + owner.toUtf8() + "\r\n");
        QString link;
        for (const QJsonValue &m : QJsonDocument::fromJson(mine.body).array()) {
            if (m.toObject().value("meetingId").toString() == QLatin1String("7290461385"))
                link = m.toObject().value("joinUrl").toString();
        }
        const QString key = QUrlQuery(QUrl(link).query()).queryItemValue(QStringLiteral("pwd"));
        QVERIFY2(!key.isEmpty() && key != QLatin1String("brief.2026"), qPrintable(link));

        // The guessers, each address trying twice, until the guest is in.
        std::atomic<bool> stop = false;
        std::atomic<int> tries = 0;
        std::atomic<int> held = 0;
        // A thread of Qt's own: the client's sockets wait in its event loop.
        std::unique_ptr<QThread> guessers(QThread::create([&] {
            for (int a = 0; !stop; ++a) {
                const QHostAddress from(QStringLiteral("127.0.%1.%2").arg(20 + (a / 250) % 200).arg(1 + a % 250));
                for (int i = 0; i < 2 && !stop; ++i) {
                    held += RawHttp::json(port, "POST", "/v1/meetings/7290461385/join", {{"passcode", "wrong"}}, {}, from)
                                .status == 429;
                    ++tries;
                }
            }
        }));
        guessers->start();
        const auto joined = qScopeGuard([&] {
            stop = true;
            guessers->wait();
        });
        QVERIFY2(TestEnv::waitFor([&] { return held > 0; }, 30000), qPrintable(QStringLiteral("%1 guesses, none held").arg(int(tries))));

        Seat guest(QStringLiteral("guest"));
        // A link with its key joins at once.
        SEAT_DO(guest, start(world, {QStringLiteral("tandro://join?id=7290461385&pwd=%1&name=Bo%20Guest").arg(key)}));
        QVERIFY2(SeatClass::passPrejoin(guest), qPrintable(guest.error()));
        const int heldBefore = held;
        SEAT_DO(guest, waitSees(QStringLiteral("Waiting for the host to start this meeting."), 30000));
        SEAT_DO(guest, waitHidden(QStringLiteral("passField")));
        // The guessers were held back while the guest came in.
        QVERIFY2(held > heldBefore, qPrintable(QStringLiteral("%1 of %2 guesses held").arg(int(held)).arg(int(tries))));
        qInfo("%d of %d guesses were held back", int(held), int(tries));
    }

    // The signed-out rail, built just after the window's first frame: a page entry leads to the
    // sign-in page, and Home back to the landing.
    void aSignedOutRailEntryLeadsToSignIn()
    {
        Seat student(QStringLiteral("student"));
        SEAT_DO(student, start(*m_world));
        SEAT_DO(student, click(QStringLiteral("outTab-Meetings"), 30000));
        SEAT_DO(student, waitReachable(QStringLiteral("signInEmail")));
        SEAT_DO(student, click(QStringLiteral("outHome")));
        SEAT_DO(student, waitReachable(QStringLiteral("landingSignIn")));
        SEAT_DO(student, waitHidden(QStringLiteral("signInEmail")));
    }

    // From the signed-out rail to the recording settings: with no speech engine on this computer,
    // the voice prompt says the sample cannot play (the speech library is opened for that answer).
    void theVoicePromptSaysWhenNoVoiceIsInstalled()
    {
        Seat student(QStringLiteral("student"));
        SEAT_DO(student, start(*m_world));
        SEAT_DO(student, click(QStringLiteral("outSettings"), 30000));
        SEAT_DO(student, click(QStringLiteral("nav:Recording"), 20000));
        SEAT_DO(student, waitSeesPart(QStringLiteral("No voice is installed on this computer"), 20000));
        SEAT_DO(student, click(QStringLiteral("voicePrompt"), 10000));
        QVERIFY2(student.running(), qPrintable(student.logTail()));
    }

    void theTeacherHearsOfAGuestKeptOutForEncryption()
    {
        // A world of its own: the service keeps the class's encryption mode, which would turn
        // away the guests of the tests after this one.
        SeatWorld world;
        QVERIFY2(world.start(), qPrintable(world.error()));
        Seat teacher(QStringLiteral("teacher"));
        // End-to-end encryption is a setting of the app, off unless the person turns it on.
        SEAT_DO(teacher, setSetting(QStringLiteral("experimental.e2ee"), true));
        QVERIFY2(SeatClass::startAsTeacher(teacher, world), qPrintable(teacher.error()));
        QVERIFY2(SeatClass::startClass(teacher), qPrintable(teacher.error()));
        SEAT_DO(teacher, click(QStringLiteral("securityButton")));
        SEAT_DO(teacher, click(QStringLiteral("e2eeSwitch"), 20000, QStringLiteral("securityCard")));
        SEAT_DO(teacher, click(QStringLiteral("dialogPrimary"), 15000, QStringLiteral("dialogCard")));
        SEAT_DO(teacher, waitSees(QStringLiteral("End-to-end encryption mode is switched on. Cloud recording and "
                                                 "translated captions are off."),
                                  30000));

        Seat guest(QStringLiteral("guest"));
        QVERIFY2(SeatClass::joinByLink(guest, world, QStringLiteral("Sam Student")), qPrintable(guest.error()));
        SEAT_DO(guest, waitSeesPart(QStringLiteral("This meeting is end-to-end encrypted"), 30000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Sam Student could not join: this meeting is end-to-end encrypted, and "
                                                 "end-to-end encryption is turned off in their Tandro."),
                                  30000));
    }

    // The teacher clears the waiting room with one click; those turned away read so, and the
    // guests stay out when they join again, while the signed-in student who waited among them is
    // let in when they ask again. A name that carries the host's mark is refused at the join
    // step with the service's reason.
    // The teacher types their own class's ID in Home's Join window: the class starts with them as
    // its host, who sees the student who waits; the student leaves, and the teacher no longer
    // sees them waiting.
    void theHostJoiningTheirOwnClassByIdStartsIt()
    {
        Seat teacher(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(teacher, *m_world), qPrintable(teacher.error()));
        SEAT_DO(teacher, click(QStringLiteral("tileJoin")));
        SEAT_DO(teacher, click(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(teacher, typeText(QString::fromLatin1(SeatClass::kClassId)));
        SEAT_DO(teacher, click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")));
        QVERIFY2(SeatClass::enterRoom(teacher), qPrintable(teacher.error()));
        SEAT_DO(teacher, waitSeesNot(QString::fromLatin1(SeatClass::kWaitForHost)));

        Seat student(QStringLiteral("student"));
        QVERIFY2(SeatClass::joinByLink(student, *m_world, QStringLiteral("Sam Student")), qPrintable(student.error()));
        SEAT_DO(student, waitShown(QStringLiteral("waitCard"), 30000));
        SEAT_DO(student, waitSeesNot(QString::fromLatin1(SeatClass::kWaitForHost)));
        SEAT_DO(teacher, waitSees(QStringLiteral("Sam Student"), 30000, QStringLiteral("admitBar")));
        SEAT_DO(teacher, click(QStringLiteral("tool:participants")));
        QVERIFY(TestEnv::waitFor([&] { return !teacher.names(QStringLiteral("waiter:")).isEmpty(); }, 20000));
        SEAT_DO(student, click(QStringLiteral("leaveButton")));
        SEAT_DO(student, waitReachable(QStringLiteral("landingJoin"), 30000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Sam Student"), 20000));
    }

    void theHostTurnsAwayEveryoneWaitingAtOnce()
    {
        Seat teacher(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(teacher, *m_world), qPrintable(teacher.error()));
        QVERIFY2(SeatClass::startClass(teacher), qPrintable(teacher.error()));
        Seat ann(QStringLiteral("ann"));
        Seat bob(QStringLiteral("bob"));
        QVERIFY2(SeatClass::joinByLink(ann, *m_world, QStringLiteral("Ann Guest")), qPrintable(ann.error()));
        QVERIFY2(SeatClass::joinByLink(bob, *m_world, QStringLiteral("Bob Guest")), qPrintable(bob.error()));
        SEAT_DO(ann, waitShown(QStringLiteral("waitCard"), 30000));
        SEAT_DO(bob, waitShown(QStringLiteral("waitCard"), 30000));
        // A student of the school, signed in, waits among them.
        Seat sam(QStringLiteral("sam"));
        SEAT_DO(sam, start(*m_world));
        QVERIFY2(SeatClass::signIn(sam, QString::fromLatin1(SeatClass::kStudentEmail),
                                   QString::fromLatin1(SeatClass::kStudentPassword)),
                 qPrintable(sam.error()));
        auto joinById = [](Seat &seat) {
            return seat.click(QStringLiteral("tileJoin"), 30000) &&
                   seat.click(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")) &&
                   seat.typeText(QString::fromLatin1(SeatClass::kClassId)) &&
                   seat.click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")) &&
                   SeatClass::passPrejoin(seat) && seat.waitShown(QStringLiteral("waitCard"), 30000);
        };
        QVERIFY2(joinById(sam), qPrintable(sam.error()));

        SEAT_DO(teacher, click(QStringLiteral("tool:participants")));
        SEAT_DO(teacher, waitSees(QStringLiteral("Ann Guest"), 20000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Bob Guest"), 20000));
        SEAT_DO(teacher, waitSees(QString::fromLatin1(SeatClass::kStudentName), 20000));
        SEAT_DO(teacher, click(QStringLiteral("removeAllWaiting")));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Ann Guest"), 20000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Bob Guest")));
        const QString removed = QStringLiteral("The host has removed you from the waiting room.");
        SEAT_DO(ann, waitSees(removed, 20000));
        SEAT_DO(bob, waitSees(removed, 20000));
        SEAT_DO(sam, waitSees(removed, 20000));

        // Each joins again from the landing page's Join window.
        auto joinAgain = [](Seat &seat, const QString &name) {
            return seat.click(QStringLiteral("leaveButton")) && seat.click(QStringLiteral("landingJoin"), 30000) &&
                   seat.click(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")) &&
                   seat.typeText(QString::fromLatin1(SeatClass::kClassId)) &&
                   seat.click(QStringLiteral("nameField"), 15000, QStringLiteral("joinDialog")) &&
                   seat.key(QStringLiteral("ctrl+a")) && seat.typeText(name) &&
                   seat.click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")) &&
                   SeatClass::passPrejoin(seat);
        };
        QVERIFY2(joinAgain(ann, QStringLiteral("Ann Guest")), qPrintable(ann.error()));
        SEAT_DO(ann, waitSees(QStringLiteral("The host has not let you into this meeting"), 30000));
        QVERIFY2(joinAgain(bob, QStringLiteral("Bob (Host)")), qPrintable(bob.error()));
        SEAT_DO(bob, waitSees(QStringLiteral("The name may not carry (Host) or (Co-host)"), 30000));

        // Clearing the room was no verdict on the student: asked again, the teacher lets them in.
        SEAT_DO(sam, click(QStringLiteral("leaveButton")));
        QVERIFY2(joinById(sam), qPrintable(sam.error()));
        QStringList waiting;
        QVERIFY2(TestEnv::waitFor([&] { return (waiting = teacher.names(QStringLiteral("waiter:"))).size() == 1; },
                                  20000),
                 qPrintable(teacher.grab(QStringLiteral("waiting"))));
        SEAT_DO(teacher, click(QStringLiteral("admit"), 15000, waiting.first()));
        SEAT_DO(sam, waitReachable(QStringLiteral("tool:audio"), 30000));
    }

    // Guests whose names read as the teacher's: one with a Cyrillic "а" in the teacher's name
    // reaches the teacher's list marked as a guest; one with the host's mark in full-width
    // brackets is refused and reads why.
    void aGuestCannotPassForTheTeacher()
    {
        Seat teacher(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(teacher, *m_world), qPrintable(teacher.error()));
        QVERIFY2(SeatClass::startClass(teacher), qPrintable(teacher.error()));
        Seat lookalike(QStringLiteral("lookalike"));
        Seat marked(QStringLiteral("marked"));
        QVERIFY2(SeatClass::joinByLink(lookalike, *m_world, QStringLiteral("D\u0430niel Okafor")),
                 qPrintable(lookalike.error()));
        QVERIFY2(SeatClass::joinByLink(marked, *m_world, QStringLiteral("Daniel Okafor \uFF08Host\uFF09")),
                 qPrintable(marked.error()));
        SEAT_DO(marked, waitSees(QStringLiteral("The name may not carry (Host) or (Co-host)"), 30000));
        SEAT_DO(lookalike, waitShown(QStringLiteral("waitCard"), 30000));
        SEAT_DO(teacher, click(QStringLiteral("tool:participants")));
        SEAT_DO(teacher, waitSees(QStringLiteral("D\u0430niel Okafor (Guest)"), 20000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("D\u0430niel Okafor")));
        SEAT_DO(teacher, click(QStringLiteral("removeAllWaiting")));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("D\u0430niel Okafor (Guest)"), 20000));
    }

    // With the service's disk full, Remove all still turns the guest away: the guest reads that
    // the host removed them, their row leaves the teacher's list, and the teacher reads that it
    // was not saved.
    void aFullDiskIsToldToTheHost()
    {
        SeatWorld world;
        world.setServiceDisk(8 << 20);
        QVERIFY2(world.start(), qPrintable(world.error()));
        Seat teacher(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(teacher, world), qPrintable(teacher.error()));
        QVERIFY2(SeatClass::startClass(teacher), qPrintable(teacher.error()));
        Seat ann(QStringLiteral("ann"));
        QVERIFY2(SeatClass::joinByLink(ann, world, QStringLiteral("Ann Guest")), qPrintable(ann.error()));
        SEAT_DO(ann, waitShown(QStringLiteral("waitCard"), 30000));
        SEAT_DO(teacher, click(QStringLiteral("tool:participants")));
        SEAT_DO(teacher, waitSees(QStringLiteral("Ann Guest"), 20000));

        QVERIFY(fillServiceDisk(world));

        SEAT_DO(teacher, click(QStringLiteral("removeAllWaiting")));
        SEAT_DO(teacher, waitSeesPart(QStringLiteral("so this was not saved"), 20000));
        SEAT_DO(ann, waitSees(QStringLiteral("The host has removed you from the waiting room."), 20000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Ann Guest"), 20000));
    }
    // The teacher removes a troll from the class, with room on the service's disk and with none:
    // the troll's meeting window says the host removed them, and the troll, joining again under
    // another name, is kept out; the student who was in stays. On a full disk the teacher reads
    // that the removal was not saved. With the waiting room off the troll comes straight in, and
    // is kept out all the same. Another guest at the troll's address is served when the disk has room.
    void aRemovedTrollStaysOut_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("waitingRoom");
        QTest::newRow("room on the disk") << false << true;
        QTest::newRow("full disk") << true << true;
        QTest::newRow("waiting room off") << false << false;
    }

    void aRemovedTrollStaysOut()
    {
        QFETCH(bool, fullDisk);
        QFETCH(bool, waitingRoom);
        SeatWorld world;
        world.setServiceDisk(8 << 20);
        QVERIFY2(world.start(), qPrintable(world.error()));
        Seat teacher(QStringLiteral("teacher"));
        Seat student(QStringLiteral("student"));
        QString why;
        QVERIFY2(SeatClass::openClass(teacher, student, world, QStringLiteral("Sam Student"), &why), qPrintable(why));
        if (!waitingRoom) {
            // From the More menu under the participants list the student was let in from.
            SEAT_DO(teacher, click(QStringLiteral("partMoreMenu")));
            SEAT_DO(teacher, click(QStringLiteral("menuRow:Enable waiting room"), 15000));
            SEAT_DO(teacher, waitValue(QStringLiteral("menuRow:Enable waiting room"), QStringLiteral("checked"),
                                       [](const QJsonValue &v) { return !v.toBool(); }));
            SEAT_DO(teacher, key(QStringLiteral("Escape")));
        }
        const QStringList before = teacher.names(QStringLiteral("part:"));
        Seat troll(QStringLiteral("troll"));
        QVERIFY2(SeatClass::joinByLink(troll, world, QStringLiteral("Troll Guest")), qPrintable(troll.error()));
        if (waitingRoom) {
            QStringList rows;
            QVERIFY2(TestEnv::waitFor([&] { return !(rows = teacher.names(QStringLiteral("waiter:"))).isEmpty(); }, 20000),
                     qPrintable(teacher.grab(QStringLiteral("waiting"))));
            SEAT_DO(teacher, click(QStringLiteral("admit"), 15000, rows.first()));
        }
        SEAT_DO(troll, waitReachable(QStringLiteral("tool:audio"), 30000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Troll Guest"), 20000));
        QString row;
        QVERIFY(TestEnv::waitFor(
            [&] {
                for (const QString &name : teacher.names(QStringLiteral("part:")))
                    if (!before.contains(name))
                        row = name;
                return !row.isEmpty();
            },
            20000));

        if (fullDisk)
            QVERIFY(fillServiceDisk(world));
        SEAT_DO(teacher, click(QStringLiteral("partMore"), 15000, row));
        SEAT_DO(teacher, click(QStringLiteral("menuRow:Remove")));
        SEAT_DO(teacher, click(QStringLiteral("dialogPrimary"), 15000, QStringLiteral("dialogCard")));
        SEAT_DO(troll, waitSees(QStringLiteral("The host removed you from this meeting."), 30000));
        if (fullDisk)
            SEAT_DO(teacher, waitSeesPart(QStringLiteral("the removal was not saved"), 20000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Troll Guest"), 20000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Sam Student"), 5000));
        SEAT_DO(student, waitReachable(QStringLiteral("tool:audio")));

        SEAT_DO(troll, click(QStringLiteral("statusPrimary"), 15000));
        SEAT_DO(troll, click(QStringLiteral("landingJoin"), 30000));
        SEAT_DO(troll, click(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(troll, typeText(QString::fromLatin1(SeatClass::kClassId)));
        SEAT_DO(troll, click(QStringLiteral("nameField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(troll, key(QStringLiteral("ctrl+a")));
        SEAT_DO(troll, typeText(QStringLiteral("Nice Kid")));
        SEAT_DO(troll, click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")));
        QVERIFY2(SeatClass::passPrejoin(troll), qPrintable(troll.error()));
        SEAT_DO(troll, waitSees(QStringLiteral("You were removed from this meeting"), 30000));

        // Another guest at the troll's address, on an app of its own, is served as ever (while
        // the disk has room for a waiting place).
        if (fullDisk)
            return;
        Seat kim(QStringLiteral("kim"));
        QVERIFY2(SeatClass::joinByLink(kim, world, QStringLiteral("Kim Guest")), qPrintable(kim.error()));
        if (waitingRoom)
            SEAT_DO(kim, waitShown(QStringLiteral("waitCard"), 30000));
        else
            SEAT_DO(kim, waitReachable(QStringLiteral("tool:audio"), 30000));
        SEAT_DO(kim, waitSeesNot(QStringLiteral("You were removed from this meeting"), 1000));
    }

    // The teacher renames the student, then the room server restarts: once both seats are back
    // in the room, the student's list and the teacher's still read the name the teacher gave.
    // Last: the world's room server is restarted.
    void aRenameOutlivesARoomRestart()
    {
        Seat teacher(QStringLiteral("teacher"));
        Seat student(QStringLiteral("student"));
        QString why;
        QVERIFY2(SeatClass::openClass(teacher, student, *m_world, QStringLiteral("Sam Student"), &why),
                 qPrintable(why));
        SEAT_DO(student, click(QStringLiteral("tool:participants")));
        SEAT_DO(student, waitSees(QStringLiteral("Sam Student (me)")));
        QString row;
        for (const QString &r : teacher.names(QStringLiteral("part:")))
            if (!teacher.read(r, QStringLiteral("isMe")).toBool())
                row = r;
        QVERIFY(!row.isEmpty());
        SEAT_DO(teacher, click(QStringLiteral("partMore"), 15000, row));
        SEAT_DO(teacher, click(QStringLiteral("menuRow:Rename")));
        SEAT_DO(teacher, click(QStringLiteral("dialogField")));
        SEAT_DO(teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(teacher, typeText(QStringLiteral("Samira Student")));
        SEAT_DO(teacher, click(QStringLiteral("dialogPrimary")));
        SEAT_DO(student, waitSees(QStringLiteral("Samira Student (me)")));

        const qsizetype logged = m_world->roomLog().size();
        QVERIFY2(m_world->restartRoom(), qPrintable(m_world->error()));
        // Both seats joined the new room server on their own.
        QVERIFY2(TestEnv::waitFor([&] { return m_world->roomLog().mid(logged).count(" joined as ") >= 2; }, 60000),
                 m_world->roomLog().mid(logged).constData());
        SEAT_DO(student, waitSees(QStringLiteral("Samira Student (me)"), 20000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Samira Student"), 20000));
        SEAT_DO(student, waitSeesNot(QStringLiteral("Sam Student (me)"), 20000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Sam Student"), 20000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsJoin)
#include "tst_seats_join.moc"
