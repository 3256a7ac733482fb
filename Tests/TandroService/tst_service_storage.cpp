/*
 * Runs the service against SQLite files and checks what its clients see when the database is
 * locked, the disk is full or the service starts again. Most tests run it in process through
 * start, with a clock that stands still; Lock then plays another program that holds the write
 * lock. The full disk and the crowded waiting room use the real program through launch, which
 * finds its port in the output. Checks go through HTTP answers and, in process, through counts
 * read from the tables, so a refusal must also have stored nothing.
 */
#include "DemoService.h"
#include "OpenRooms.h"
#include "RawHttp.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QUrl>
#include <QSet>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

// The database under the service: a locked database answers with an error and stores nothing,
// the journal and busy settings, and stored times that a restart does not move.
class TestServiceStorage : public QObject
{
    Q_OBJECT

    const QDateTime kFirstStart = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

    // One folder for all tests of the class, removed at the end. Each test, and each row where
    // there are several, takes a file name of its own, so none finds another's data.
    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Returns null when any step fails, so callers check the result before using it. The clock is
    // copied and never moves; a later time takes a second start on the same file.
    static std::unique_ptr<TandroService> start(const QString &db, const QDateTime &clock)
    {
        auto service = std::make_unique<TandroService>();
        service->setClock([clock] { return clock; });
        QString error;
        // The steps depend on this order, and the first failure skips the rest. Only open and seed
        // fill in the error text, so the warning has no reason to show when opening the rooms or
        // listening failed.
        if (!service->open(db, &error) || !service->seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), &error) ||
            !openRooms(*service) || service->listen() == 0) {
            qWarning() << "service:" << error;
            return nullptr;
        }
        return service;
    }

    // A second connection to the same file that holds the write lock while it lives.
    struct Lock
    {
        // Qt keeps connections in a list by name, so this has to differ from the names in use. The
        // destructor finds the connection again by it.
        QString name;
        explicit Lock(const QString &db, const QString &connection)
            : name(connection)
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(db);
            c.open();
            // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the
            // first write and hold nobody up. In write-ahead mode readers can go on, which the
            // tests below rely on.
            QSqlQuery(c).exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
        ~Lock()
        {
            {
                // The inner block ends the handle and the query before the connection is removed;
                // Qt warns that a connection is still in use when one of them is left. Nothing was
                // written, so the rollback just gives up the lock.
                QSqlDatabase c = QSqlDatabase::database(name);
                QSqlQuery(c).exec(QStringLiteral("ROLLBACK"));
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    };

    // Gives an empty object when the id is not in the list, so a caller's comparison with an
    // expected time fails instead of crashing.
    static QJsonObject findMeeting(const QJsonArray &list, const QString &id)
    {
        for (const QJsonValue &v : list) {
            if (v.toObject().value(QStringLiteral("meetingId")).toString() == id)
                return v.toObject();
        }
        return {};
    }

    // The service program on its own, as `run` starts it; its port, 0 when it did not start.
    // With `disk` set, the database lives on a tmpfs of that size that only the service sees.
    static quint16 launch(QProcess &service, QByteArray &out, const QString &folder, const QString &disk = {})
    {
        // Puts both output streams into `out`, so the line with the address is found on either,
        // and a failed check can print all that the service said.
        service.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = QStringLiteral(TANDRO_BIN_DIR "/tandro-service");
        // Port 0 lets the system choose a free port, so runs side by side do not collide. The real
        // one is read from the output below.
        if (disk.isEmpty())
            service.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                                    folder + QStringLiteral("/demo.sqlite"), QStringLiteral("--seed"),
                                    QStringLiteral("demo")});
        else
            // A small disk only the service sees, in a mount namespace of its own.
            service.start(QStringLiteral("unshare"),
                          {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$0\" && exec \"$1\" --port 0 --db "
                                          "\"$0/demo.sqlite\" --seed demo")
                               .arg(disk),
                           folder, program});
        QUrl base;
        // Output comes in pieces, so each pass adds to `out` and searches the whole of it. A
        // program that has ended stops the wait early, and the port returned is then 0.
        TestEnv::waitFor(
            [&] {
                out += service.readAll();
                const auto m = QRegularExpression(QStringLiteral("listening on (\\S+)")).match(QString::fromUtf8(out));
                if (m.hasMatch())
                    base = QUrl(m.captured(1));
                return base.isValid() || service.state() == QProcess::NotRunning;
            },
            30000);
        return base.isValid() ? quint16(base.port()) : 0;
    }

    // One request for together(). Lines in `headers` must each end in CRLF, because they are put
    // into the request as they are. A null `from` leaves the client address to the system.
    struct Call
    {
        QByteArray method;
        QByteArray target;
        QByteArray headers;
        QByteArray body;
        QHostAddress from;
    };
    struct Got
    {
        int status = 0; // 0: no answer in time
        QByteArray body;
    };

    // Sends every call at once, each on a connection of its own, and waits for all the answers.
    static QList<Got> together(quint16 port, const QList<Call> &calls, int timeoutMs = 30000)
    {
        // Sockets, buffers and results share the index of their call, so callers can match each
        // answer to its request.
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        QList<QByteArray> buffers(calls.size());
        QList<Got> got(calls.size());
        for (const Call &c : calls) {
            auto socket = std::make_unique<QTcpSocket>();
            if (!c.from.isNull())
                socket->bind(c.from);
            QByteArray bytes = c.method + ' ' + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                               c.headers;
            // A POST without a body still sends a length of 0, so the service knows that nothing
            // follows.
            if (!c.body.isEmpty() || c.method == "POST")
                bytes += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(c.body.size()) +
                         "\r\n";
            bytes += "\r\n" + c.body;
            QTcpSocket *raw = socket.get();
            // The request is written once the connection stands. The lambda holds its own copy of
            // the bytes, as the local variable is gone by then.
            QObject::connect(raw, &QTcpSocket::connected, raw, [raw, bytes] { raw->write(bytes); });
            raw->connectToHost(QHostAddress::LocalHost, port);
            sockets.push_back(std::move(socket));
        }
        // Takes in what has arrived for one call and tells whether its answer is whole. A head of
        // 100 bytes with a length of 20 needs 100 + 4 + 20 = 124 bytes, the 4 being the blank
        // line. An answer without a length counts as having no body.
        auto complete = [&](qsizetype i) {
            if (got[i].status != 0)
                return true;
            buffers[i] += sockets[i]->readAll();
            const qsizetype headEnd = buffers[i].indexOf("\r\n\r\n");
            if (headEnd < 0)
                return false;
            const QByteArray head = buffers[i].left(headEnd);
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n')) {
                if (line.trimmed().toLower().startsWith("content-length:"))
                    length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            if (buffers[i].size() < headEnd + 4 + length)
                return false;
            // The second word of the status line is the code. Storing it also marks the call as
            // finished, so later passes leave its socket alone.
            got[i] = {head.split(' ').value(1).toInt(), buffers[i].mid(headEnd + 4, length)};
            return true;
        };
        TestEnv::waitFor(
            [&] {
                bool all = true;
                // complete() stands first so that it runs for every socket in each pass. The other
                // way round, one unfinished call would keep those after it from being read.
                for (qsizetype i = 0; i < calls.size(); ++i)
                    all = complete(i) && all;
                return all;
            },
            timeoutMs);
        // Calls that got no whole answer in time keep status 0 and show up as failures with the
        // caller.
        return got;
    }

private slots:
    // On a disk with no room left the service changes nothing and says why (507): the files that
    // fill it are refused so in the end, and reads still answer meanwhile. The host's removal of
    // a guest takes effect all the same and says it was not saved: the guest leaves the list and
    // its app is refused when it joins again, while another guest stays. Turning people away and
    // ending the meeting take effect likewise.
    void aFullDiskRefusesChangesAndSaysSo()
    {
        QTemporaryDir disk;
        QProcess service;
        QByteArray out;
        const quint16 port = launch(service, out, disk.path(), QStringLiteral("6m"));
        // Declared after the process and the folder and so run first: the service is gone before
        // its QProcess is destroyed and the folder removed, also when a check fails early.
        const auto stop = qScopeGuard([&] {
            service.kill();
            service.waitForFinished(10000);
        });
        QVERIFY2(port != 0, out.constData());
        const QString meeting = QStringLiteral("4817302956");
        const QString teacher =
            loginToken(port, QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QVERIFY(!teacher.isEmpty());
        const QByteArray bearer = "Authorization: Bearer " + teacher.toUtf8() + "\r\n";
        const QByteArray host = "/v1/meetings/" + meeting.toUtf8() + "/host/";
        QCOMPARE(RawHttp::json(port, "POST", "/v1/meetings/" + meeting.toUtf8() + "/host-token", {}, teacher).status,
                 200);
        // With the waiting room off, Ada and Bo get their tokens straight from the join. It is
        // turned on further down, and a join then gives a waitId instead.
        QCOMPARE(RawHttp::json(port, "POST", host + "security", {{"waitingRoom", false}}, teacher).status, 200);
        const QByteArray join = "/v1/meetings/" + meeting.toUtf8() + "/join";
        // Returns the subject of the token, the id under which the host's list and the removal
        // path know the guest. The device id follows from the name, so "Ada-laptop" can be sent
        // again later.
        auto seat = [&](const QString &name) {
            return tokenSubject(
                RawHttp::json(port, "POST", join, {{"name", name}, {"deviceId", name + QStringLiteral("-laptop")}})
                    .json()
                    .value("token")
                    .toString());
        };
        const QString ada = seat(QStringLiteral("Ada"));
        const QString bo = seat(QStringLiteral("Bo"));
        QVERIFY(!ada.isEmpty() && !bo.isEmpty());
        // Three more wait to be let in.
        QCOMPARE(RawHttp::json(port, "POST", host + "security", {{"waitingRoom", true}}, teacher).status, 200);
        QStringList places;
        for (const char *name : {"Cy", "Di", "Ed"}) {
            places << RawHttp::json(port, "POST", join, {{"name", name}, {"deviceId", QLatin1String(name) + QStringLiteral("-laptop")}})
                          .json()
                          .value("waitId")
                          .toString();
        }
        QVERIFY(!places.contains(QString()));

        // The host's files fill the disk, each size until one no longer fits.
        RawHttp::Answer refused;
        int files = 0;
        // The sizes go down from 1 MiB to a single byte. Stopping at the first refusal would leave
        // up to a megabyte free, enough for the small writes below to succeed; at the end not even
        // one byte is accepted. `refused` then holds the answer to that last upload.
        for (const int size : {1 << 20, 1 << 16, 1 << 12, 1}) {
            for (;;) {
                const RawHttp::Answer up = RawHttp::request(
                    port, "POST",
                    "/v1/meetings/" + meeting.toUtf8() + "/chat/files?name=f" + QByteArray::number(files) + ".bin",
                    bearer + "Content-Type: application/octet-stream\r\n", QByteArray(size, 'x'));
                if (up.status != 200) {
                    refused = up;
                    break;
                }
                // Keeps the loop from running for ever if uploads never came to be refused. The
                // number goes up only on success, so a refused name is used again for the next
                // size.
                QVERIFY2(++files < 100, "the disk never filled");
            }
        }
        QVERIFY(files > 0);
        const QString full =
            QStringLiteral("The service's disk is full, so nothing was changed. Try again once there is room.");
        QCOMPARE(refused.status, 507);
        QCOMPARE(refused.message(), full);

        // Unlike the upload, this 507 does not mean that nothing happened. Its text says the
        // removal holds until a restart, and the checks after it look for the effect.
        const RawHttp::Answer removal =
            RawHttp::json(port, "POST", host + "participants/" + ada.toUtf8() + "/remove", {}, teacher);
        QCOMPARE(removal.status, 507);
        QCOMPARE(removal.message(), QStringLiteral("They were removed from the meeting, but the service's disk is "
                                                   "full, so the removal was not saved: it holds until the service "
                                                   "restarts."));
        // Reading needs no room on the disk. Bo must still be listed, so an empty list would not
        // pass for a removal.
        const RawHttp::Answer list = RawHttp::request(port, "GET", host + "participants", bearer);
        QCOMPARE(list.status, 200);
        QVERIFY2(!list.body.contains(ada.toUtf8()) && list.body.contains(bo.toUtf8()), list.body.constData());
        // Another name from the same device is refused, so the removal follows the device and
        // cannot be got round by renaming.
        const RawHttp::Answer back = RawHttp::json(port, "POST", join, {{"name", "Someone"}, {"deviceId", "Ada-laptop"}});
        QCOMPARE(back.status, 403);
        QCOMPARE(back.message(), QStringLiteral("You were removed from this meeting"));
        // A second removal finds nobody, which shows that the first one counts for the host's
        // tools too, although it was not saved.
        QCOMPARE(RawHttp::json(port, "POST", host + "participants/" + ada.toUtf8() + "/remove", {}, teacher).status,
                 404);

        // Turning people away takes effect likewise: one, then all who still wait.
        const QString unsaved = QStringLiteral("They were turned away, but the service's disk is full, so this was "
                                               "not saved: it holds until the service restarts.");
        // Both helpers ask the service anew at each call, so the checks see the state after the
        // latest step and not an earlier answer.
        const auto waiting = [&] { return RawHttp::request(port, "GET", host + "waiting", bearer).body; };
        const auto poll = [&](const QString &place) {
            return RawHttp::request(port, "GET", "/v1/meetings/" + meeting.toUtf8() + "/wait/" + place.toUtf8(), {})
                .json()
                .value("status")
                .toString();
        };
        QVERIFY2(waiting().contains(places[0].toUtf8()), waiting().constData());
        const RawHttp::Answer one = RawHttp::json(port, "POST", host + "waiting/" + places[0].toUtf8() + "/deny", {}, teacher);
        QCOMPARE(one.status, 507);
        QCOMPARE(one.message(), unsaved);
        QCOMPARE(poll(places[0]), QStringLiteral("denied"));
        // The host's list loses only the one turned away. Letting that guest in afterwards gives
        // 409, so a denial that was not saved is still final.
        QVERIFY2(!waiting().contains(places[0].toUtf8()) && waiting().contains(places[1].toUtf8()), waiting().constData());
        QCOMPARE(RawHttp::json(port, "POST", host + "waiting/" + places[0].toUtf8() + "/admit", {}, teacher).status, 409);
        // Two guests still wait at this point. The loop polls all three places, the one denied
        // earlier included, to see that its state has not changed.
        const RawHttp::Answer all = RawHttp::json(port, "POST", host + "waiting/deny-all", {}, teacher);
        QCOMPARE(all.status, 507);
        QCOMPARE(all.message(), unsaved);
        for (const QString &place : places)
            QCOMPARE(poll(place), QStringLiteral("denied"));
        QVERIFY2(!waiting().contains("waitId"), waiting().constData());

        // And so does ending the meeting: nobody joins it again.
        const RawHttp::Answer ended = RawHttp::json(port, "POST", host + "end", {}, teacher);
        QCOMPARE(ended.status, 507);
        QCOMPARE(ended.message(), QStringLiteral("The meeting was ended, but the service's disk is full, so this was "
                                                 "not saved: it holds until the service restarts."));
        // Fay is new in both name and device, so the 410 can only come from the meeting having
        // ended and not from an earlier removal.
        const RawHttp::Answer after = RawHttp::json(port, "POST", join, {{"name", "Fay"}, {"deviceId", "Fay-laptop"}});
        QCOMPARE(after.status, 410);
        QCOMPARE(after.message(), QStringLiteral("This meeting has ended"));
    }

    // A class in the waiting room: thirty guests from a school's three addresses ask for their
    // place all at once, over and over, while the host lists and admits them and each admitted
    // one takes its seat. Every call is answered; none is turned away busy, and no statement of
    // the service meets a locked database.
    void aClassInTheWaitingRoomIsNeverTurnedAwayBusy()
    {
        QTemporaryDir folder;
        QProcess service;
        QByteArray out;
        const quint16 port = launch(service, out, folder.path());
        const auto stop = qScopeGuard([&] {
            service.kill();
            service.waitForFinished(10000);
        });
        QVERIFY2(port != 0, out.constData());
        const QByteArray meeting = "/v1/meetings/4817302956";
        const QString teacher =
            loginToken(port, QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QVERIFY(!teacher.isEmpty());
        const QByteArray bearer = "Authorization: Bearer " + teacher.toUtf8() + "\r\n";
        QCOMPARE(RawHttp::json(port, "POST", meeting + "/host-token", {}, teacher).status, 200);
        QCOMPARE(RawHttp::json(port, "POST", meeting + "/host/security", {{"waitingRoom", true}}, teacher).status, 200);

        constexpr int kGuests = 30;
        QList<Call> joins;
        for (int i = 0; i < kGuests; ++i)
            joins.append({"POST", meeting + "/join", {},
                          QJsonDocument(QJsonObject{{"name", QStringLiteral("Student %1").arg(i)},
                                                    {"deviceId", QStringLiteral("laptop-%1").arg(i)}})
                              .toJson(QJsonDocument::Compact),
                          QHostAddress(QStringLiteral("127.0.2.%1").arg(1 + i % 3))});
        QStringList waitIds;
        int answered = 0;
        QStringList problems;
        // Collects failures instead of stopping at the first, so the message shows how many calls
        // went wrong and how. A call without an answer has status 0 and is counted among them.
        auto check = [&](const Got &g, const Call &c) {
            ++answered;
            if (g.status != 200)
                problems << QStringLiteral("%1 %2: %3 %4").arg(QString::fromLatin1(c.method), QString::fromLatin1(c.target))
                                .arg(g.status)
                                .arg(QString::fromUtf8(g.body));
        };
        const QList<Got> placed = together(port, joins);
        // The waitIds keep the order of the joins, and an answer without one leaves an empty
        // string, which the check below finds.
        for (qsizetype i = 0; i < placed.size(); ++i) {
            check(placed[i], joins[i]);
            waitIds << QJsonDocument::fromJson(placed[i].body).object().value("waitId").toString();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(!waitIds.contains(QString()));

        QSet<QString> seated;
        int admitted = 0;
        // Each round sends a poll for every guest without a seat, one list and up to three
        // admissions, all at once. Thirty guests take ten rounds to admit; the bound of 40 leaves
        // room for tokens seen a round later and still ends the loop if one never comes.
        for (int round = 0; round < 40 && seated.size() < kGuests; ++round) {
            QList<Call> calls;
            for (const QString &waitId : std::as_const(waitIds)) {
                if (!seated.contains(waitId))
                    calls.append({"GET", meeting + "/wait/" + waitId.toUtf8(), {}, {}, {}});
            }
            // The polls come first in the list, so an index below this number marks an answer to a
            // guest and not to the host.
            const qsizetype polls = calls.size();
            calls.append({"GET", meeting + "/host/waiting", bearer, {}, {}});
            // admitted moves on with each call added, so each guest is admitted exactly once.
            for (int k = 0; k < 3 && admitted < kGuests; ++k)
                calls.append({"POST", meeting + "/host/waiting/" + waitIds[admitted++].toUtf8() + "/admit", bearer,
                              "{}", {}});
            const QList<Got> got = together(port, calls);
            for (qsizetype i = 0; i < got.size(); ++i) {
                check(got[i], calls[i]);
                // A token in the answer means the guest was let in. The waitId is cut from the end
                // of the path that was polled, and that guest asks no more.
                if (i < polls && QJsonDocument::fromJson(got[i].body).object().contains("token"))
                    seated.insert(QString::fromLatin1(calls[i].target.mid(calls[i].target.lastIndexOf('/') + 1)));
            }
        }
        // Fetches what the service wrote since it started, so the search below covers the whole
        // run.
        out += service.readAll();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 10).join(u'\n')));
        QCOMPARE(seated.size(), kGuests);
        // Guards against a run too short to prove anything. Even at its quickest it makes 30
        // joins, 30 + 27 + ... + 3 = 165 polls, 10 lists and 30 admissions, 235 calls in all.
        QVERIFY(answered > 200);
        QVERIFY2(!out.contains("database is locked") && !out.contains("sql failed"), out.right(3000).constData());
    }

    void writeAheadLogAndBusyWait()
    {
        const auto service = start(file(QStringLiteral("wal.sqlite")), kFirstStart);
        QVERIFY(service);
        QCOMPARE(service->db().scalar(QStringLiteral("PRAGMA journal_mode"))->toString(), QStringLiteral("wal"));
        // The busy timeout belongs to a connection and not to the file, so it is read through the
        // service's own. It is in milliseconds; at zero, a lock held for a moment would fail a
        // request at once.
        QVERIFY(service->db().scalar(QStringLiteral("PRAGMA busy_timeout"))->toInt() >= 1000);
    }

    void lockedDatabaseAnswersWithAnError_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("changedTable"); // nothing may be added to it
        QTest::addColumn<int>("statusAfter");      // once the lock is gone
        // Each row names a table that gains exactly one record when its request succeeds, which is
        // what the final count checks.
        QTest::newRow("sign-in") << QByteArray("POST") << QByteArray("/v1/auth/login")
                                 << QJsonObject{{"email", "owner@northfield.test"}, {"password", "owner-demo-2026"}}
                                 << QStringLiteral("sessions") << 200;
        QTest::newRow("new meeting") << QByteArray("POST") << QByteArray("/v1/meetings")
                                     << QJsonObject{{"topic", "Locked"}} << QStringLiteral("meetings") << 201;
        // A GET that has to write, so reads of this kind must give the same refusal as the others.
        QTest::newRow("personal room made on first ask") << QByteArray("GET") << QByteArray("/v1/meetings/personal")
                                                         << QJsonObject() << QStringLiteral("meetings") << 200;
    }

    void lockedDatabaseAnswersWithAnError()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QJsonObject, body);
        QFETCH(QString, changedTable);
        QFETCH(int, statusAfter);
        // The row's name goes into the file name, so each row starts on a new database and the
        // counts are not touched by the rows before it.
        const QString db = file(QStringLiteral("locked-%1.sqlite").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        const auto service = start(db, kFirstStart);
        QVERIFY(service);
        // A student has no personal room yet; the first ask makes one.
        const QString token = service->createSession(QStringLiteral("u-student1"));
        QVERIFY(!token.isEmpty());
        // Makes the service give up on the lock after 50 ms, so the refusal comes quickly instead
        // of after its usual wait.
        QVERIFY(service->db().setBusyTimeout(50));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + changedTable;
        // Counted after the session above was made, because the sign-in row counts sessions and
        // would otherwise be one off.
        const int before = service->db().scalar(count)->toInt();
        {
            Lock lock(db, QStringLiteral("locker"));
            const RawHttp::Answer a = RawHttp::json(service->port(), method, target, body, token);
            QCOMPARE(a.status, 503);
            QCOMPARE(a.message(), QStringLiteral("The service is busy. Try again in a moment."));
            QCOMPARE(a.header("Retry-After"), QByteArray("1"));
            // A token in this answer would belong to a session that was never stored.
            QVERIFY(!a.json().contains(QStringLiteral("accessToken")));
        }
        QCOMPARE(service->db().scalar(count)->toInt(), before);
        // The very same request goes through once the lock is gone. The count then rises by
        // exactly one, so the refused try left nothing behind that was stored later.
        QCOMPARE(RawHttp::json(service->port(), method, target, body, token).status, statusAfter);
        QCOMPARE(service->db().scalar(count)->toInt(), before + 1);
    }

    // A request waiting for a lock another program holds leaves the service free: the lists and
    // the profile are answered meanwhile, and the waiting one is stored once the lock goes. The
    // same for the routes that also reach the room, the throttles or the sign-in's hashing.
    void aRequestWaitingOnALockHoldsUpNoOther_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("statusAfter");
        QTest::addColumn<QString>("stored"); // counts one more once the lock goes
        const QByteArray meeting = "/v1/meetings/5128403617";
        // Each row carries a query whose result must rise by exactly one, whichever part of the
        // service handles the request.
        QTest::newRow("scheduling") << QByteArray("POST") << QByteArray("/v1/meetings/schedule")
                                    << QJsonObject{{"topic", "Waits for the lock"},
                                                   {"scheduledAt", "2026-03-09T10:00:00Z"},
                                                   {"durationMin", 30}}
                                    << 201 << QStringLiteral("SELECT COUNT(*) FROM meetings");
        QTest::newRow("sign-in") << QByteArray("POST") << QByteArray("/v1/auth/login")
                                 << QJsonObject{{"email", "owner@northfield.test"}, {"password", "owner-demo-2026"}}
                                 << 200 << QStringLiteral("SELECT COUNT(*) FROM sessions");
        // The host's own join from a second device: a seat of its own.
        QTest::newRow("joining") << QByteArray("POST") << meeting + "/join"
                                 << QJsonObject{{"name", "Guest"}, {"deviceId", "second-device"}} << 200
                                 << QStringLiteral("SELECT COUNT(*) FROM meeting_room_seats");
        QTest::newRow("chat line") << QByteArray("POST") << meeting + "/chat" << QJsonObject{{"text", "Hello"}} << 200
                                   << QStringLiteral("SELECT COUNT(*) FROM meeting_chat");
        QTest::newRow("host tool") << QByteArray("POST") << meeting + "/host/lock" << QJsonObject{{"locked", true}}
                                   << 200 << QStringLiteral("SELECT COUNT(*) FROM meeting_security");
        QTest::newRow("encryption switch")
            << QByteArray("POST") << meeting + "/host/e2ee" << QJsonObject{{"mode", "e2ee"}} << 200
            << QStringLiteral("SELECT COUNT(*) FROM meeting_e2ee");
        // Counts only records with an end time, so one that was there before and is given its
        // endedAt counts just like a new one.
        QTest::newRow("ending") << QByteArray("POST") << meeting + "/host/end" << QJsonObject() << 200
                                << QStringLiteral("SELECT COUNT(*) FROM meeting_live WHERE endedAt IS NOT NULL");
    }

    void aRequestWaitingOnALockHoldsUpNoOther()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QJsonObject, body);
        QFETCH(int, statusAfter);
        QFETCH(QString, stored);
        const QString db = file(QStringLiteral("waiting-%1.sqlite").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        const auto service = start(db, kFirstStart);
        QVERIFY(service);
        const QString token = service->createSession(QStringLiteral("u-owner"));
        QVERIFY(!token.isEmpty());
        const QByteArray auth = "Authorization: Bearer " + token.toUtf8() + "\r\n";
        // The host's seat, which the chat line speaks for.
        QCOMPARE(RawHttp::json(service->port(), "POST", "/v1/meetings/5128403617/host-token", {{"e2ee", 1}}, token).status,
                 200);
        // Taken after the session and the host's seat were made, since both can add to the tables
        // counted here. Neither could be stored once the lock is held.
        const int before = service->db().scalar(stored)->toInt();
        // Longer than the client below waits for any one answer.
        QVERIFY(service->db().setBusyTimeout(20000));
        // Held by pointer so that it can be let go in the middle of the test. It is declared after
        // the service, so a failed check also drops the lock before the service is taken down, and
        // no write is left waiting out its 20 seconds.
        auto lock = std::make_unique<Lock>(db, QStringLiteral("holder"));

        // A raw connection, because the request has to be sent without waiting for its answer.
        RawHttp waiting(service->port());
        QVERIFY(waiting.connect());
        const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
        waiting.send(method + ' ' + target + " HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n" +
                     auth + "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes);

        const RawHttp::Answer me = RawHttp::request(service->port(), "GET", "/v1/auth/me", auth);
        QCOMPARE(me.status, 200);
        const RawHttp::Answer mine = RawHttp::request(service->port(), "GET", "/v1/meetings/mine", auth);
        QCOMPARE(mine.status, 200);
        // Proves that the write was still held up when the two reads were answered. Without it the
        // test would also pass if the request had never met the lock.
        QCOMPARE(waiting.socket().bytesAvailable(), 0);

        // Only now can the write go on. Its answer and the count show that it was carried out
        // once, not dropped and not repeated.
        lock.reset();
        const RawHttp::Answer made = waiting.read(15000);
        QCOMPARE(made.status, statusAfter);
        QCOMPARE(service->db().scalar(stored)->toInt(), before + 1);
    }

    // Requests past what a worker lane holds are answered at once with a clear refusal, and
    // reads keep their own lane.
    void aFullWorkerLaneAnswersBusy()
    {
        const QString db = file(QStringLiteral("full-lane.sqlite"));
        const auto service = start(db, kFirstStart);
        QVERIFY(service);
        const QString token = service->createSession(QStringLiteral("u-owner"));
        QVERIFY(!token.isEmpty());
        const QByteArray auth = "Authorization: Bearer " + token.toUtf8() + "\r\n";
        QVERIFY(service->db().setBusyTimeout(20000));
        // The limit takes in the running request as well as the waiting ones, so with 2 the third
        // has no place. The long busy timeout above keeps the first from finishing and making
        // room.
        service->setWorkerLimit(2);
        auto lock = std::make_unique<Lock>(db, QStringLiteral("holder"));

        std::vector<std::unique_ptr<RawHttp>> clients;
        for (int i = 0; i < 3; ++i) {
            const QByteArray bytes = QJsonDocument(QJsonObject{{"topic", QStringLiteral("Queued %1").arg(i)}})
                                         .toJson(QJsonDocument::Compact);
            auto client = std::make_unique<RawHttp>(service->port());
            QVERIFY(client->connect());
            client->send("POST /v1/meetings HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n" + auth +
                         "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes);
            clients.push_back(std::move(client));
        }
        // One running, one waiting, and the third refused.
        QVERIFY(QTest::qWaitFor(
            [&] { return std::any_of(clients.begin(), clients.end(), [](auto &c) { return c->socket().bytesAvailable() > 0; }); },
            10000));
        QCOMPARE(RawHttp::request(service->port(), "GET", "/v1/auth/me", auth).status, 200);
        // The order in which the requests arrive is not fixed, so the refused one is looked up.
        // The comparison in the loop fails if a second client has an answer too, and the wait
        // above ensures there is at least one, so the index is valid afterwards.
        int refused = -1;
        for (int i = 0; i < 3; ++i) {
            if (clients[i]->socket().bytesAvailable() > 0) {
                QCOMPARE(refused, -1);
                refused = i;
            }
        }
        const RawHttp::Answer busy = clients[refused]->read();
        QCOMPARE(busy.status, 503);
        QCOMPARE(busy.message(), QStringLiteral("The service is busy. Try again in a moment."));
        QCOMPARE(busy.header("Retry-After"), QByteArray("1"));

        // The refusal must not have cost the accepted ones anything: both the running and the
        // waiting request end in a stored meeting.
        lock.reset();
        for (int i = 0; i < 3; ++i) {
            if (i != refused)
                QCOMPARE(clients[i]->read(15000).status, 201);
        }
    }

    void timesStayPutAcrossRestarts()
    {
        const QString db = file(QStringLiteral("restart.sqlite"));
        // Reads the times as a client sees them, through a new session, so the same steps serve
        // both starts. Recordings are reduced to id and time, which leaves out fields that are not
        // under test.
        auto readMine = [](TandroService &s) {
            const QString token = s.createSession(QStringLiteral("u-owner"));
            const RawHttp::Answer mine = RawHttp::request(s.port(), "GET", "/v1/meetings/mine",
                                                          "Authorization: Bearer " + token.toUtf8() + "\r\n");
            const RawHttp::Answer recordings = RawHttp::request(s.port(), "GET", "/v1/recordings/mine",
                                                                "Authorization: Bearer " + token.toUtf8() + "\r\n");
            QStringList created;
            for (const QJsonValue &v : QJsonDocument::fromJson(recordings.body).array())
                created << v[QStringLiteral("id")].toString() + u' ' + v[QStringLiteral("createdAt")].toString();
            return std::make_pair(QJsonDocument::fromJson(mine.body).array(), created);
        };
        auto first = start(db, kFirstStart);
        QVERIFY(first);
        const auto [meetings, recordings] = readMine(*first);
        // Seeded relative to the first start: four minutes after it.
        QCOMPARE(findMeeting(meetings, QStringLiteral("5128403617")).value("scheduledAt").toString(),
                 QStringLiteral("2026-03-02T09:04:00.000Z"));
        // Ends the first service before the second opens the same file, as in a real restart.
        first.reset();

        // Five hours later: nothing moved.
        const auto again = start(db, kFirstStart.addSecs(5 * 3600));
        QVERIFY(again);
        const auto [meetingsAfter, recordingsAfter] = readMine(*again);
        QCOMPARE(meetingsAfter, meetings);
        QCOMPARE(recordingsAfter, recordings);
        // Fixed times, so that two equally wrong lists do not pass: this recording lies 25 minutes
        // before the first start, and the meeting below 26 hours after it.
        QVERIFY(recordings.contains(QStringLiteral("rec-governors-0414 2026-03-02T08:35:00.000Z")));
        QCOMPARE(findMeeting(meetingsAfter, QStringLiteral("6039174825")).value("scheduledAt").toString(),
                 QStringLiteral("2026-03-03T11:00:00.000Z"));
    }

    void olderDatabaseIsMovedOn()
    {
        // Seconds from each start, as the service kept them before.
        const QString db = file(QStringLiteral("older.sqlite"));
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            c.setDatabaseName(db);
            QVERIFY(c.open());
            QSqlQuery q(c);
            // Builds the older form of the table by hand, with an offset in seconds and no
            // startUtcSec column, before the service opens the file.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE meeting_times (meetingId TEXT PRIMARY KEY, startOffsetSec "
                                          "INTEGER, durationMin INTEGER NOT NULL DEFAULT 0, type TEXT NOT NULL DEFAULT "
                                          "'scheduled', status TEXT NOT NULL DEFAULT 'scheduled')")));
            // One meeting with an offset and one without a start time, as the two must be carried
            // over differently.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO meeting_times (meetingId, startOffsetSec) VALUES ('m1', 600), "
                                          "('m2', NULL)")));
            c.close();
        }
        // Outside the block, where the handle and the query are gone, so Qt lets go of the
        // connection before the service opens the file.
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
        const auto service = start(db, kFirstStart);
        QVERIFY(service);
        // The offset is added to the time of this start: 09:00 plus 600 seconds gives 09:10. A
        // meeting without an offset must stay without a time; taking the missing value as 0 would
        // make it begin at 09:00.
        QCOMPARE(service->db()
                     .scalar(QStringLiteral("SELECT startUtcSec FROM meeting_times WHERE meetingId = 'm1'"))
                     ->toLongLong(),
                 kFirstStart.toSecsSinceEpoch() + 600);
        QVERIFY(service->db()
                    .scalar(QStringLiteral("SELECT startUtcSec FROM meeting_times WHERE meetingId = 'm2'"))
                    ->isNull());
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceStorage)
#include "tst_service_storage.moc"
