// The stand-in service's whiteboards: a save naming a stale version is a conflict that hands back
// the stored board, never an overwrite; roles decide who may read, write and delete.
#include "DemoService.h"
#include "ProcessReads.h"
#include "RawHttp.h"
#include "ServiceBoards.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The tests share one service and two sign-ins. The teacher's boards may stay behind, but the
// student's must be deleted by the test that makes them, because the last test counts on the
// student starting with none. A test that needs a known version makes its own board, which starts
// at version 1.
class TestServiceBoards : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    QString m_teacher;
    QString m_student;

    QString signIn(const QString &email, const QString &password) { return loginToken(s->port(), email, password); }
    // The body is sent even for GET and DELETE, where an empty object goes out as {}. Bodies that
    // are not JSON objects need RawHttp::request instead.
    RawHttp::Answer call(const QByteArray &method, const QString &path, const QJsonObject &body, const QString &token)
    {
        return RawHttp::json(s->port(), method, path.toUtf8(), body, token);
    }
    // The number of strokes serves as a fingerprint: a test reads the board back and counts them
    // to see which save was kept.
    static QJsonObject board(int strokes)
    {
        QJsonArray els;
        for (int i = 0; i < strokes; ++i)
            els.append(
                QJsonObject{{QStringLiteral("id"), QString::number(i)}, {QStringLiteral("k"), QStringLiteral("pen")}});
        return {{QStringLiteral("v"), 1}, {QStringLiteral("els"), els}};
    }

    // A board of pen strokes whose compact text is about `bytes` long.
    static QJsonObject bigBoard(qsizetype bytes)
    {
        QJsonArray points;
        // Each number prints as seven characters, 1000.25 to 1499.25, so the list takes 3500
        // characters, 499 commas and 2 brackets: 4001 in all.
        for (int i = 0; i < 500; ++i)
            points.append(1000.25 + i);
        QJsonArray els;
        // With 24 added for the fields around the points this is 4025, slightly less than a stroke
        // really takes, so the board comes out at or just above the size asked for. For 4.5 MB,
        // 4718592 bytes, the loop makes 1173 strokes.
        const qsizetype each = QJsonDocument(points).toJson(QJsonDocument::Compact).size() + 24;
        for (qsizetype i = 0; i * each < bytes; ++i)
            els.append(QJsonObject{{QStringLiteral("id"), QString::number(i)},
                                   {QStringLiteral("k"), QStringLiteral("pen")},
                                   {QStringLiteral("p"), points}});
        return {{QStringLiteral("v"), 1}, {QStringLiteral("els"), els}};
    }
    // Measures the same compact form that RawHttp::json sends.
    static qsizetype compactSize(const QJsonObject &o)
    {
        return QJsonDocument(o).toJson(QJsonDocument::Compact).size();
    }

private slots:
    // The tokens are kept for the whole class, so both sign-ins are checked here, where a failure
    // stops the run before the tests start failing for a less obvious reason.
    void initTestCase()
    {
        QString error;
        QVERIFY2(freshDemo(s, &error), qPrintable(error));
        m_teacher = signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        m_student = signIn(QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026"));
        QVERIFY(!m_teacher.isEmpty() && !m_student.isEmpty());
    }

    // Follows one board through its life, so the order of the steps matters: it is made at version
    // 1, the teacher's save makes it 2 and the student's makes it 3. Each later request names the
    // version the steps before it left behind.
    void versionsAndConflicts()
    {
        const RawHttp::Answer made =
            call("POST", "/v1/whiteboards", {{"title", "Lesson"}, {"data", board(1)}}, m_teacher);
        QCOMPARE(made.status, 201);
        const QString id = made.json().value("id").toString();
        QCOMPARE(made.json().value("version").toInt(), 1);
        const QString path = "/v1/whiteboards/" + id;

        QCOMPARE(call("PUT", path, {{"version", 1}, {"data", board(2)}}, m_teacher).json().value("version").toInt(), 2);
        // A writer that still has version 1 gets the stored board back.
        const RawHttp::Answer stale = call("PUT", path, {{"version", 1}, {"data", board(5)}}, m_teacher);
        QCOMPARE(stale.status, 409);
        // The conflict carries the stored version and its two strokes, not the five just sent, so
        // the writer can start again from it.
        QCOMPARE(stale.json().value("version").toInt(), 2);
        QCOMPARE(stale.json().value("data").toObject().value("els").toArray().size(), 2);
        // A save without a version is a bad request, not a conflict, and so is one whose data is
        // not an object.
        QCOMPARE(call("PUT", path, {{"data", board(5)}}, m_teacher).status, 400);
        QCOMPARE(call("PUT", path, {{"version", 2}, {"data", "text"}}, m_teacher).status, 400);
        const RawHttp::Answer got = call("GET", path, {}, m_teacher);
        QCOMPARE(got.json().value("role").toString(), QStringLiteral("owner"));
        // Still two strokes, so none of the three refused saves changed the board.
        QCOMPARE(got.json().value("data").toObject().value("els").toArray().size(), 2);

        // Someone the board is not shared with does not see it; a viewer reads but never writes.
        QCOMPARE(call("GET", path, {}, m_student).status, 404);
        // Writing also answers 404, so a stranger cannot tell this board from one that does not
        // exist.
        QCOMPARE(call("PUT", path, {{"version", 2}}, m_student).status, 404);
        // Sharing takes a user id, not an email, so the id is looked up in the database first.
        const auto student =
            s->db().scalar(QStringLiteral("SELECT id FROM users WHERE email = 'student@northfield.test'"));
        QVERIFY(student);
        QVERIFY(ServiceBoards::share(*s, id, student->toString(), QStringLiteral("viewer")));
        QCOMPARE(call("GET", path, {}, m_student).json().value("role").toString(), QStringLiteral("viewer"));
        // The version is the current one and the data is valid, so the 403 can only come from the
        // viewer's role.
        QCOMPARE(call("PUT", path, {{"version", 2}, {"data", board(0)}}, m_student).status, 403);
        QCOMPARE(call("DELETE", path, {}, m_student).status, 403);
        // Sharing again with the same user replaces the role, after which the same save is
        // accepted.
        QVERIFY(ServiceBoards::share(*s, id, student->toString(), QStringLiteral("editor")));
        QCOMPARE(call("PUT", path, {{"version", 2}, {"data", board(3)}}, m_student).status, 200);
        // An editor may write, but putting the board in the trash is left to the owner.
        QCOMPARE(call("POST", path + "/trash", {}, m_student).status, 403);

        // A trashed board cannot be written; restored it can.
        QCOMPARE(call("POST", path + "/trash", {}, m_teacher).status, 200);
        // Version 3 is current, so this refusal is about the trash and not a conflict. The save
        // after restoring names 3 as well, so trashing and restoring leave the version alone.
        QCOMPARE(call("PUT", path, {{"version", 3}}, m_teacher).status, 403);
        QCOMPARE(call("POST", path + "/restore", {}, m_teacher).status, 200);
        QCOMPARE(call("PUT", path, {{"version", 3}, {"title", "Renamed"}}, m_teacher).status, 200);
        // The rename sent no data, and the student's three strokes are still there.
        QCOMPARE(call("GET", path, {}, m_teacher).json().value("data").toObject().value("els").toArray().size(), 3);
        QCOMPARE(call("DELETE", path, {}, m_teacher).status, 200);
        QCOMPARE(call("GET", path, {}, m_teacher).status, 404);
    }

    // Boards may be stored up to 5 MB, past the 1 MiB other requests are held to; a larger board
    // is refused by the route, a larger body still by the connection, and other routes keep the
    // small cap.
    void largeBoardsFitTheirRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<int>("status");
        constexpr qsizetype MB = 1024 * 1024;
        QTest::newRow("save of 4.5 MB") << QByteArray("PUT") << qsizetype(4.5 * MB) << 200;
        QTest::newRow("create of 4.5 MB") << QByteArray("POST") << qsizetype(4.5 * MB) << 201;
        // A little past the limit, to test the route's own check; the 8 MB row is meant for the
        // connection's.
        QTest::newRow("save just past 5 MB") << QByteArray("PUT") << 5 * MB + 4096 << 413;
        QTest::newRow("save of 8 MB") << QByteArray("PUT") << 8 * MB << 413;
    }
    void largeBoardsFitTheirRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(qsizetype, bytes);
        QFETCH(int, status);
        // Each row starts from a fresh board of one stroke at version 1. The create row does not
        // save to it but uses its path for the last check.
        const RawHttp::Answer made = call("POST", "/v1/whiteboards", {{"title", "Big"}, {"data", board(1)}}, m_teacher);
        QCOMPARE(made.status, 201);
        const QString path = "/v1/whiteboards/" + made.json().value("id").toString();
        const QJsonObject data = bigBoard(bytes);
        // Makes sure the generated board really reaches the size the row is about, or a refusal
        // row could pass or fail for the wrong reason.
        QVERIFY(compactSize(data) >= bytes);
        const RawHttp::Answer sent = method == "PUT" ? call("PUT", path, {{"version", 1}, {"data", data}}, m_teacher)
                                                     : call("POST", "/v1/whiteboards", {{"data", data}}, m_teacher);
        QCOMPARE(sent.status, status);
        const QString id = method == "PUT" ? made.json().value("id").toString() : sent.json().value("id").toString();
        const RawHttp::Answer got = call("GET", "/v1/whiteboards/" + id, {}, m_teacher);
        QCOMPARE(got.status, 200);
        // A refused save must leave the one-stroke board as it was; an accepted one must come back
        // whole, not cut short.
        if (status >= 400)
            QCOMPARE(got.json().value("data").toObject(), board(1));
        else
            QCOMPARE(got.json().value("data").toObject(), data);

        // The routes that take no board keep the service's cap.
        const RawHttp::Answer other =
            RawHttp::request(s->port(), "POST", (path + "/star").toUtf8(),
                             "Authorization: Bearer " + m_teacher.toUtf8() + "\r\nContent-Type: application/json\r\n",
                             QByteArray(2 * 1024 * 1024, ' '));
        // Two MB fit the board routes but not this one.
        QCOMPARE(other.status, 413);
    }

    // A save names a version as a whole number: 1.5 is no version 1, and a number no version
    // can be is refused, not cast.
    void aSaveNamesAWholeVersion_data()
    {
        // The board is at version 1, so a service that cut 1.5 down to 1, or read the text "1" as
        // a number, would accept the save and store two strokes.
        QTest::addColumn<QJsonValue>("version");
        QTest::newRow("a half") << QJsonValue(1.5);
        // In C++, converting a double this large to an integer type is undefined, so the range has
        // to be checked first.
        QTest::newRow("far out of range") << QJsonValue(1e300);
        QTest::newRow("below any version") << QJsonValue(-1);
        QTest::newRow("a text") << QJsonValue(QStringLiteral("1"));
    }
    void aSaveNamesAWholeVersion()
    {
        QFETCH(QJsonValue, version);
        const RawHttp::Answer made = call("POST", "/v1/whiteboards", {{"data", board(1)}}, m_teacher);
        const QString path = "/v1/whiteboards/" + made.json().value("id").toString();
        const RawHttp::Answer saved = call("PUT", path, {{"version", version}, {"data", board(2)}}, m_teacher);
        QCOMPARE(saved.status, 400);
        const RawHttp::Answer got = call("GET", path, {}, m_teacher);
        // The version and the single stroke are unchanged, so the refusal came before anything was
        // written.
        QCOMPARE(got.json().value("version").toInt(), 1);
        QCOMPARE(got.json().value("data").toObject(), board(1));
    }

    // A board is made only from a body that reads, and its title is shown to others as it is
    // written: no control characters, direction marks, broken characters or invisible-only text.
    void aBoardsTitleIsPlainText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title"); // the stored title when made
        // Spaces at the ends are trimmed before the title is stored.
        QTest::newRow("a title") << QByteArray(R"({"title":" Week 3 plan "})") << 201 << QStringLiteral("Week 3 plan");
        // The two escapes are a surrogate pair for one character, U+1F3A8. A valid pair is kept,
        // while half of one is refused in the row "lone surrogate".
        QTest::newRow("a picture in it") << QByteArray(R"({"title":"Plan \ud83c\udfa8"})") << 201
                                         << QStringLiteral("Plan \U0001F3A8");
        // No body at all is allowed and gives the default title, while a body that is there but
        // cannot be read, as in the next row, is refused.
        QTest::newRow("no body") << QByteArray() << 201 << QStringLiteral("Untitled whiteboard");
        QTest::newRow("unreadable") << QByteArray(R"({"title":"x")") << 400 << QString();
        QTest::newRow("not an object") << QByteArray("[1]") << 400 << QString();
        QTest::newRow("a number") << QByteArray(R"({"title":5})") << 400 << QString();
        QTest::newRow("NUL") << QByteArray(R"({"title":"a\u0000b"})") << 400 << QString();
        QTest::newRow("line separator") << QByteArray(R"({"title":"a\u2028b"})") << 400 << QString();
        QTest::newRow("lone surrogate") << QByteArray(R"({"title":"a\ud800b"})") << 400 << QString();
        // U+202E makes the text after it display from right to left, so this title would show as
        // exe.png.
        QTest::newRow("direction override") << QByteArray(R"({"title":"\u202egnp.exe"})") << 400 << QString();
        // These characters take up no visible space, so the title would look blank although it is
        // not empty. The next two rows do the same with other blank characters.
        QTest::newRow("zero-width only") << QByteArray(R"({"title":"\u200b\u200d\ufeff"})") << 400 << QString();
        QTest::newRow("Hangul fillers only") << QByteArray(R"({"title":"\u3164\uffa0"})") << 400 << QString();
        QTest::newRow("Braille blanks only") << QByteArray(R"({"title":"\u2800\u2800"})") << 400 << QString();
    }
    void aBoardsTitleIsPlainText()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, title);
        // The list comes back as a bare JSON array, for which Answer::json() would give an empty
        // object, so the body is parsed here.
        auto count = [&] {
            return QJsonDocument::fromJson(call("GET", "/v1/whiteboards?filter=mine", {}, m_student).body)
                .array()
                .size();
        };
        const qsizetype before = count();
        // Sent through RawHttp::request because several rows are not JSON objects and must arrive
        // exactly as written.
        const RawHttp::Answer made = RawHttp::request(
            s->port(), "POST", "/v1/whiteboards",
            "Authorization: Bearer " + m_student.toUtf8() + "\r\nContent-Type: application/json\r\n", body);
        QVERIFY2(made.status == status, made.body.constData());
        if (status != 201) {
            // A refused request must not leave a board behind.
            QCOMPARE(count(), before);
            return;
        }
        const RawHttp::Answer got = call("GET", "/v1/whiteboards/" + made.json().value("id").toString(), {}, m_student);
        QCOMPARE(got.json().value("title").toString(), title);
        // A save with such a title is refused as the making is.
        const RawHttp::Answer saved =
            RawHttp::request(s->port(), "PUT", ("/v1/whiteboards/" + made.json().value("id").toString()).toUtf8(),
                             "Authorization: Bearer " + m_student.toUtf8() + "\r\nContent-Type: application/json\r\n",
                             R"({"version":1,"title":"\u202eevil"})");
        QCOMPARE(saved.status, 400);
        // Clears the student's boards again, for the next row and for the last test, which counts
        // them.
        QCOMPARE(call("DELETE", "/v1/whiteboards/" + made.json().value("id").toString(), {}, m_student).status, 200);
    }

    // What one user's boards hold together is bounded; the list of a user with many large
    // boards reads none of their data.
    void aUsersBoardsAreBoundedAndListedLightly()
    {
        // Just over 4.9 million bytes, under the 5 MB limit for one board, so only the limit on
        // the total can refuse it.
        const QJsonObject big = bigBoard(4800 * 1024);
        QStringList made;
        // Two tries more than should fit: without a limit twelve boards would be made, and the
        // count below would fail.
        for (int i = 0; i < 12; ++i) {
            const RawHttp::Answer a = call("POST", "/v1/whiteboards", {{"data", big}}, m_student);
            if (a.status != 201) {
                QCOMPARE(a.status, 422);
                QCOMPARE(a.message(), QStringLiteral("There is no room for more whiteboards. Delete some to make room."));
                break;
            }
            made << a.json().value("id").toString();
        }
        // Ten fit and the eleventh does not, which places the limit between about 49 and 54
        // million bytes. A change to the board size above may change this count.
        QCOMPARE(made.size(), 10);
        // Nor may a board grow past it, while one that shrinks saves.
        const RawHttp::Answer small = call("POST", "/v1/whiteboards", {{"data", board(1)}}, m_student);
        // A small board still fits, so it is the room left that counts and not the number of
        // boards.
        QCOMPARE(small.status, 201);
        made << small.json().value("id").toString();
        const QString smallPath = "/v1/whiteboards/" + made.last();
        QCOMPARE(call("PUT", smallPath, {{"version", 1}, {"data", big}}, m_student).status, 422);
        // Shrinking the first board to three strokes frees almost 4.9 million bytes, enough for
        // the save refused just above to go through.
        QCOMPARE(call("PUT", "/v1/whiteboards/" + made.first(), {{"version", 1}, {"data", board(3)}}, m_student).status,
                 200);
        // Still version 1, because the refused save did not move it on.
        QCOMPARE(call("PUT", smallPath, {{"version", 1}, {"data", big}}, m_student).status, 200);

        // The counter covers the whole process, test client and sockets included, so only the
        // difference across the five lists counts.
        const qint64 before = bytesRead();
        for (int i = 0; i < 5; ++i) {
            const RawHttp::Answer list =
                RawHttp::request(s->port(), "GET", "/v1/whiteboards?filter=mine",
                                 "Authorization: Bearer " + m_student.toUtf8() + "\r\n");
            QCOMPARE(list.status, 200);
            // Ten boards from the loop and the small one, which needs the student to have had none
            // before.
            QCOMPARE(QJsonDocument::fromJson(list.body).array().size(), 11);
        }
        const qint64 read = bytesRead() - before;
        // Ten of the boards are large now, and one alone holds more than 4 MB. Reading the data of
        // even a single one during the five lists would break this bound.
        QVERIFY2(read < 4 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read for five lists").arg(read)));
        for (const QString &id : made)
            QCOMPARE(call("DELETE", "/v1/whiteboards/" + id, {}, m_student).status, 200);
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceBoards)
#include "tst_service_boards.moc"
