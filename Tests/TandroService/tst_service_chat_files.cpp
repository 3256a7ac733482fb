// The stand-in service's chat files: only a member of the meeting may send one, bad names and
// sizes are refused with a sentence, nothing lands outside the files folder, and the address
// it answers serves the same bytes back.
#include "DemoService.h"
#include "OpenRooms.h"
#include "RawHttp.h"
#include "ServiceChatFiles.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QDir>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString kMeeting = QStringLiteral("4817302956"); // hosted by the teacher
// Only the target of the row where Ada, a guest of kMeeting, tries to send into a meeting she has
// not joined.
const QString kOtherMeeting = QStringLiteral("7290461385");

} // namespace

// Each test gets a new service from init(), pointed at an emptied files folder under one temporary
// root. Tests upload over HTTP, then check the answer and also count the files on disk, so a
// refusal that still left bytes behind would fail.
class TestServiceChatFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> s;
    // Lives as long as the test object, not one test, which is why init() has to clear the files
    // folder itself. The directory is removed when the object is destroyed.
    QTemporaryDir root;
    // The host's sign-in token, fetched again in init() because the service that issued the last
    // one is gone.
    QString teacher;

    quint16 port() const { return s->port(); }
    // Two levels below root on purpose of the escape check: from here "../../escape.txt" lands in
    // root, still inside the temporary directory, where badUploadsAreRefused() can look for it.
    QString filesDir() const { return root.filePath(QStringLiteral("data/chat-files")); }

    // The name goes into the query as given, so the caller percent-encodes it; that lets rows send
    // names such as "a%00.txt". The headers must be empty or end in \r\n, because Content-Type is
    // appended straight after them.
    RawHttp::Answer upload(const QString &meeting, const QByteArray &encodedName, const QByteArray &bytes,
                           const QByteArray &headers)
    {
        return RawHttp::request(port(), "POST",
                                "/v1/meetings/" + meeting.toUtf8() + "/chat/files?name=" + encodedName,
                                headers + "Content-Type: application/octet-stream\r\n", bytes);
    }

    QString chatTokenFor(const QString &meeting, const QString &name) { return chatToken(port(), meeting, name); }

private slots:
    void init()
    {
        s = std::make_unique<TandroService>();
        QString error;
        QVERIFY2(startDemo(*s, &error, openRooms), qPrintable(error));
        // Files of the previous test would upset the exact counts below, such as the 2 and the 8.
        QDir(filesDir()).removeRecursively();
        // Set before any upload; otherwise the service would pick its own folder, as
        // filesGoBesideTheDatabase() shows, and the counts here would look in the wrong place.
        ServiceChatFiles::setFolder(*s, filesDir());
        teacher = loginToken(port(), QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QVERIFY(!teacher.isEmpty());
        QCOMPARE(RawHttp::json(port(), "POST", ("/v1/meetings/" + kMeeting + "/host-token").toUtf8(), {}, teacher).status,
                 200);
    }
    void cleanup() { s.reset(); }

    // A guest's file goes up with the chat token and comes back from its address as sent.
    void aMemberSendsAndEveryoneWithTheAddressReads()
    {
        const QString token = chatTokenFor(kMeeting, QStringLiteral("Ada"));
        QVERIFY(!token.isEmpty());
        const QByteArray bytes("%PDF-1.4 worksheet");
        const RawHttp::Answer up =
            upload(kMeeting, QUrl::toPercentEncoding(QStringLiteral("Week 1 notes.pdf")), bytes,
                   "X-Chat-Token: " + token.toUtf8() + "\r\n");
        QCOMPARE(up.status, 200);
        const QString url = up.json().value(QStringLiteral("url")).toString();
        QVERIFY(url.startsWith(s->baseUrl() + QStringLiteral("/chat-files/")));
        QVERIFY(url.endsWith(QStringLiteral("?n=Week%201%20notes.pdf")));
        // Taking only the path drops the "?n=" part, and the request carries no token. The bytes
        // and the PDF type must therefore come back without the name or any sign-in.
        const QByteArray path = QUrl(url).path().toUtf8();
        const RawHttp::Answer down = RawHttp::request(port(), "GET", path, {});
        QCOMPARE(down.status, 200);
        QCOMPARE(down.body, bytes);
        QVERIFY(down.header("Content-Type").startsWith("application/pdf"));
        // The host's sign-in may send too.
        QCOMPARE(upload(kMeeting, "a.txt", "hello", "Authorization: Bearer " + teacher.toUtf8() + "\r\n").status, 200);
        // Two uploads, two files: nothing extra, such as a leftover temporary file, stays in the
        // folder.
        QCOMPARE(QDir(filesDir()).entryList(QDir::Files).size(), 2);
        // An id that was never given out.
        QCOMPARE(RawHttp::request(port(), "GET", "/v1/chat-files/0123456789abcdef0123456789abcdef", {}).status, 404);
        // The encoded slashes spell "../../etc" inside one path segment. It must be answered like
        // an unknown ID, not followed as a path.
        QCOMPARE(RawHttp::request(port(), "GET", "/v1/chat-files/..%2F..%2Fetc", {}).status, 404);
    }

    // Files up to the chat's 25 MB go up whole, past the service's usual body cap.
    void aFileOfNearly25MbGoesUp()
    {
        const QString token = chatTokenFor(kMeeting, QStringLiteral("Ada"));
        // Exactly the limit, which is still allowed; one byte more is refused in
        // badUploadsAreRefused_data(). The memory can start uninitialized because the loop writes
        // every byte.
        QByteArray bytes(ServiceChatFiles::kMaxBytes, Qt::Uninitialized);
        // The pattern runs 0, 131, 11 (262 % 251) and so on, and repeats every 251 bytes. As that
        // is no power of two, blocks of a usual buffer size that were lost or swapped would not
        // match.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 131 % 251);
        const RawHttp::Answer up = upload(kMeeting, "lesson.mp4", bytes, "X-Chat-Token: " + token.toUtf8() + "\r\n");
        QCOMPARE(up.status, 200);
        const RawHttp::Answer down =
            RawHttp::request(port(), "GET", QUrl(up.json().value(QStringLiteral("url")).toString()).path().toUtf8(), {});
        QCOMPARE(down.status, 200);
        QVERIFY(down.body == bytes);
    }

    // What one seat, one address's guests and one meeting may keep is bounded, each with its answer;
    // a deleted meeting takes its files with it, rows and bytes.
    void filesAreBoundedAndGoWithTheirMeeting()
    {
        // The bounds are, in order, one seat's bytes, the meeting's bytes and the bytes of one
        // address's guests. With files of 400 bytes a seat fits two (800), and a third would make
        // 1,200.
        ServiceChatFiles::setBounds(*s, {1000, 3000, 2000});
        const QByteArray some(400, 'k');
        // Its own request instead of upload(), because it must be able to choose the sender's
        // address.
        auto sendAs = [&](const QString &token, const QHostAddress &from = {}) {
            return RawHttp::request(port(), "POST", "/v1/meetings/" + kMeeting.toUtf8() + "/chat/files?name=a.txt",
                                    "X-Chat-Token: " + token.toUtf8() + "\r\nContent-Type: application/octet-stream\r\n",
                                    some, from);
        };
        const QString ada = chatTokenFor(kMeeting, QStringLiteral("Ada"));
        QCOMPARE(sendAs(ada).status, 200);
        QCOMPARE(sendAs(ada).status, 200);
        const RawHttp::Answer seatFull = sendAs(ada);
        QCOMPARE(seatFull.status, 429);
        QCOMPARE(seatFull.message(), QStringLiteral("You have sent as many files as you can for now"));
        // More seats from the same address: its day is spent at 2,000 bytes.
        const QString bea = chatTokenFor(kMeeting, QStringLiteral("Bea"));
        QCOMPARE(sendAs(bea).status, 200);
        QCOMPARE(sendAs(bea).status, 200);
        // Ada and Bea have spent 1,600 of the address's 2,000 bytes. Cy's first file reaches 2,000
        // exactly and is taken; the second would make 2,400 and is refused, although Cy's own seat
        // holds only 400.
        const QString cy = chatTokenFor(kMeeting, QStringLiteral("Cy"));
        QCOMPARE(sendAs(cy).status, 200);
        QCOMPARE(sendAs(cy).status, 429);
        // The host's own file at that address is not the guests' to spend.
        QCOMPARE(upload(kMeeting, "a.txt", "hello", "Authorization: Bearer " + teacher.toUtf8() + "\r\n").status, 200);
        // From elsewhere, until the meeting's 3,000 bytes are spent.
        const QHostAddress elsewhere(QStringLiteral("127.0.0.7"));
        // The meeting now holds 2,005 bytes: five files of 400 and the host's "hello". Dee's two
        // bring it to 2,805, within her seat's bound and the new address's.
        const QString dee = chatTokenFor(kMeeting, QStringLiteral("Dee"));
        QCOMPARE(sendAs(dee, elsewhere).status, 200);
        QCOMPARE(sendAs(dee, elsewhere).status, 200);
        // Eve's file would make 3,205, past the meeting's 3,000. Her seat is empty and this
        // address has used 800 of 2,000, so only the meeting's bound can refuse her, and it does
        // so with 507 instead of 429.
        const RawHttp::Answer meetingFull = sendAs(chatTokenFor(kMeeting, QStringLiteral("Eve")), elsewhere);
        QCOMPARE(meetingFull.status, 507);
        QCOMPARE(meetingFull.message(), QStringLiteral("This meeting has no room for more files"));
        // Ada 2, Bea 2, Cy 1, the host 1 and Dee 2. The three refused uploads left nothing on
        // disk.
        QCOMPARE(QDir(filesDir()).entryList(QDir::Files).size(), 8);

        // A meeting with a time, deleted by its host: its file goes with it, the others stay.
        const QString scheduled = QStringLiteral("2650813947");
        // Another meeting, so the nearly full kMeeting does not stand in the way. The answer is
        // kept because its address is asked for again after the deletion.
        const RawHttp::Answer up = RawHttp::request(port(), "POST", "/v1/meetings/" + scheduled.toUtf8() + "/chat/files?name=plan.txt",
                                                    "Authorization: Bearer " + teacher.toUtf8() + "\r\n", "plan",
                                                    QHostAddress(QStringLiteral("127.0.0.8")));
        QCOMPARE(up.status, 200);
        QCOMPARE(QDir(filesDir()).entryList(QDir::Files).size(), 9);
        QCOMPARE(RawHttp::request(port(), "DELETE", "/v1/meetings/" + scheduled.toUtf8() + "?series=all",
                                  "Authorization: Bearer " + teacher.toUtf8() + "\r\n")
                     .status,
                 204);
        // The file may still be on disk when the 204 arrives, so this polls for the count to fall
        // back to 8 instead of reading it once.
        QTRY_COMPARE(QDir(filesDir()).entryList(QDir::Files).size(), 8);
        // With the meeting gone, the address handed out earlier must stop answering too.
        QCOMPARE(RawHttp::request(port(), "GET", QUrl(up.json().value(QStringLiteral("url")).toString()).path().toUtf8())
                     .status,
                 404);
    }

    // A recurring class keeps its meeting ID: the teacher who spent a lesson's bound sends again at
    // the next lesson, a day on, into a meeting whose own bound is as full.
    void theNextLessonSendsAgain()
    {
        // Seat and meeting have the same bound here, so both are at 800 of 1,000 after two files.
        // The third send passes both limits at once, and the 429 shows that the seat's answer
        // comes before the meeting's 507.
        ServiceChatFiles::setBounds(*s, {1000, 1000, 2000});
        const QByteArray some(400, 'k');
        // Takes the token as a parameter because the second lesson uses a new sign-in.
        auto send = [&](const QString &token) {
            return upload(kMeeting, "a.txt", some, "Authorization: Bearer " + token.toUtf8() + "\r\n").status;
        };
        QCOMPARE(send(teacher), 200);
        QCOMPARE(send(teacher), 200);
        QCOMPARE(send(teacher), 429);
        // One minute more than a full day, so the first lesson's uploads are clearly over a day
        // old.
        const QDateTime nextLesson = s->now().addDays(1).addSecs(60);
        // The time is captured by value, so the service's clock stands still at this moment for
        // the rest of the test.
        s->setClock([nextLesson] { return nextLesson; });
        const QString again = loginToken(port(), QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QCOMPARE(RawHttp::json(port(), "POST", ("/v1/meetings/" + kMeeting + "/host-token").toUtf8(), {}, again).status, 200);
        // If yesterday's 800 bytes still counted, for the seat or for the meeting, this file would
        // make 1,200 and be refused.
        QCOMPARE(send(again), 200);
        QCOMPARE(send(again), 200);
        // The bound has started afresh, not gone away: the third file of the new day is refused
        // again.
        QCOMPARE(send(again), 429);
    }

    // Without a folder set, files go beside the database, never into the user's data folder.
    void filesGoBesideTheDatabase()
    {
        // Declared before the service so that it is destroyed after it; the directory is removed
        // only once the service using the database in it is gone.
        QTemporaryDir place;
        TandroService own;
        QString error;
        QVERIFY2(own.open(place.filePath(QStringLiteral("service.sqlite")), &error), qPrintable(error));
        QCOMPARE(ServiceChatFiles::folder(own), place.filePath(QStringLiteral("chat-files")));
        // A database in memory has no folder to sit beside, so the test does not fix where the
        // files go, only that it is neither the application's data folder nor anywhere under the
        // home folder.
        TandroService inMemory;
        QVERIFY(inMemory.open(QStringLiteral(":memory:"), &error));
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY2(!ServiceChatFiles::folder(inMemory).startsWith(data), qPrintable(ServiceChatFiles::folder(inMemory)));
        QVERIFY(!ServiceChatFiles::folder(inMemory).startsWith(QDir::homePath()));
    }

    // Names are written percent-encoded, as they travel in the query. The who column picks the
    // credentials, and an empty message means that only the status is compared.
    void badUploadsAreRefused_data()
    {
        QTest::addColumn<QString>("meeting");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QByteArray some("data");
        QTest::newRow("a folder above") << kMeeting << QByteArray("..%2F..%2Fescape.txt") << some << "guest" << 400
                                        << "The file name may not name a folder";
        // %5C is a backslash. It is refused like a slash, whatever the platform's own separator
        // is.
        QTest::newRow("a back slash") << kMeeting << QByteArray("a%5Cb.txt") << some << "guest" << 400
                                      << "The file name may not name a folder";
        // No separator at all, yet the whole name means a folder. Dots within a longer name are
        // fine, as "notes..final.pdf" in namesThatAreFine_data() shows.
        QTest::newRow("the parent folder") << kMeeting << QByteArray("..") << some << "guest" << 400
                                           << "The file name may not name a folder";
        QTest::newRow("a NUL") << kMeeting << QByteArray("a%00.txt") << some << "guest" << 400
                               << "The file name may not hold control characters";
        // %E2%80%AE is U+202E, which makes the text after it display from right to left: "invoice"
        // followed by "fdp.exe" would be shown as "invoiceexe.pdf", so a program would look like a
        // document.
        QTest::newRow("a right-to-left override") << kMeeting << QByteArray("invoice%E2%80%AEfdp.exe") << some << "guest"
                                                  << 400
                                                  << "The file name may not hold marks that change the text's direction";
        // %E2%81%A6 is U+2066, the left-to-right isolate; the rule covers isolates as well as
        // overrides.
        QTest::newRow("an isolate") << kMeeting << QByteArray("a%E2%81%A6b.txt") << some << "guest" << 400
                                    << "The file name may not hold marks that change the text's direction";
        // Well past the limit of 255; a name of exactly 255 is accepted in namesThatAreFine().
        QTest::newRow("500 characters") << kMeeting << QByteArray(500, 'n') << some << "guest" << 400
                                        << "The file name is longer than 255 characters";
        // The name parameter is still sent, only with nothing after the equals sign.
        QTest::newRow("no name") << kMeeting << QByteArray() << some << "guest" << 400 << "The file needs a name";
        QTest::newRow("empty file") << kMeeting << QByteArray("a.txt") << QByteArray() << "guest" << 400
                                    << "The file is empty";
        QTest::newRow("one byte past 25 MB") << kMeeting << QByteArray("big.bin")
                                             << QByteArray(ServiceChatFiles::kMaxBytes + 1, 'x') << "guest" << 413
                                             << "Files can be up to 25 MB";
        // 1 MiB over the limit. Only the 413 is required here, not the sentence that goes with it.
        QTest::newRow("far past 25 MB") << kMeeting << QByteArray("big.bin")
                                        << QByteArray(ServiceChatFiles::kMaxBytes + 1024 * 1024, 'x') << "guest" << 413
                                        << "";
        QTest::newRow("no credentials") << kMeeting << QByteArray("a.txt") << some << "nobody" << 401 << "Unauthorized";
        // Ada's token is real but for kMeeting, so the answer is 403, where the row without
        // credentials gets 401.
        QTest::newRow("a meeting one is not in") << kOtherMeeting << QByteArray("a.txt") << some << "guest" << 403
                                                         << "You are not in this meeting";
        // Being signed in is not enough: the student's account neither hosts this meeting nor
        // brings a chat token for it.
        QTest::newRow("a signed-in student who is not the host")
            << kMeeting << QByteArray("a.txt") << some << "student" << 403 << "You are not in this meeting";
        QTest::newRow("no such meeting") << QStringLiteral("1111111111") << QByteArray("a.txt") << some << "guest"
                                         << 404 << "Meeting not found";
    }

    void badUploadsAreRefused()
    {
        QFETCH(QString, meeting);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, who);
        QFETCH(int, status);
        QFETCH(QString, message);
        QByteArray headers;
        // The guest's token is for kMeeting whatever meeting the row names, which is what makes
        // the "not in" and "no such meeting" rows work. "nobody" matches no branch and sends no
        // credentials.
        if (who == QLatin1String("guest"))
            headers = "X-Chat-Token: " + chatTokenFor(kMeeting, QStringLiteral("Ada")).toUtf8() + "\r\n";
        else if (who == QLatin1String("student")) {
            const QString student =
                loginToken(port(), QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026"));
            headers = "Authorization: Bearer " + student.toUtf8() + "\r\n";
        }
        const RawHttp::Answer a = upload(meeting, name, bytes, headers);
        QCOMPARE(a.status, status);
        if (!message.isEmpty())
            QCOMPARE(a.message(), message);
        // Nothing written, here or beside the folder.
        QVERIFY(QDir(filesDir()).entryList(QDir::Files).isEmpty());
        // From data/chat-files, "../../escape.txt" would end up in root and a single step up in
        // data, so both places are checked.
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("escape.txt"))));
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("data/escape.txt"))));
    }

    // Names here are plain text, not percent-encoded, because they go straight to nameProblem()
    // and not through a request.
    void namesThatAreFine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("two dots inside") << "notes..final.pdf";
        QTest::newRow("letters of any script") << "Übung 3 – 練習.docx";
        // The longest name allowed, the other side of the limit from the 500-character row.
        QTest::newRow("255 characters") << QString(255, u'a');
    }

    void namesThatAreFine()
    {
        QFETCH(QString, name);
        // nameProblem() returns the sentence to refuse with, so an empty string means the name is
        // accepted.
        QCOMPARE(ServiceChatFiles::nameProblem(name), QString());
    }
};

// The moc include has to follow the class, since its Q_OBJECT code is generated from this .cpp and
// needs the full declaration.
TANDRO_TEST_MAIN(TestServiceChatFiles)
#include "tst_service_chat_files.moc"
