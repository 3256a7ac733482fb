#include "AppState.h"
#include "InstanceHandOff.h"
#include "LogTail.h"
#include "SettingsStore.h"
#include "ShDeepLinkCenter.h"
#include "ShSingleInstance.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"
#include "TestEnv.h"
#include "fake/FakeInstanceHandOff.h"
#include "linux/LinuxInstanceHandOff.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Read = LinuxInstanceHandOff::Read;
// Lets the read result be a QTest data column.
Q_DECLARE_METATYPE(Read)

namespace {

// Binds a socket file and closes it without removing it, as a copy that crashed leaves it.
bool leaveStaleSocket(const QString &path)
{
    // A raw socket is used because QLocalServer removes its file when it closes, and the file has
    // to stay.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // One byte must remain for the closing zero: with Linux's 108-byte sun_path, a name of 107
    // bytes is the longest that passes.
    if (size_t(name.size()) >= sizeof addr.sun_path)
        return false;
    memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    // Closing a Unix socket does not unlink its path. The file is left with nobody listening,
    // which is the state the caller needs.
    return bound && QFile::exists(path);
}

// Sets a variable for one scope and puts the former state back at its end. A null value removes
// the variable, while an empty string leaves it present but empty. The old state is read in the
// initialiser list, before the body changes it.
class Env
{
public:
    Env(const char *name, const char *value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~Env()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the callers pass
    // literals.
    const char *m_name;
    // Tells a variable that was absent from one that was empty, so the destructor knows whether to
    // write or remove it.
    bool m_had;
    QByteArray m_old;
};

// The router's outside in a signed-in app with nothing on screen: its lines go to the log.
class LoggedLinks final : public ShDeepLinkCenter::Deps
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    // Delayed work is dropped, so nothing the router schedules runs in these tests.
    void later(double, std::function<void()>) override {}
    bool sessionKnown() const override { return true; }
    void front() override {}
    void frontMeeting() override {}
    bool joinFromLink(const MeetingId &, const QString &, const QString &) override { return true; }
    void openJoin(const QString &, const QString &) override {}
    void log(const QString &line) override { TdxLog::line(line); }
    void refused(const QString &) override {}
};

} // namespace

// The hand-off between copies: the start's decision, the frame on the wire and the socket.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    LoggedLinks m_links;

    // The tag gives each socket test its own file, so one left by another test is not mistaken for
    // a running copy.
    QString socketPath(const char *tag) const
    {
        return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/test-") + QLatin1String(tag);
    }

private slots:
    // Runs once before the tests. The dependencies are a member of the test object, so they stay
    // alive while the shared router uses them.
    void initTestCase() { ShDeepLinkCenter::install(m_links, AppState::shared(), SettingsStore::shared()); }

    void decision_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QVariant>("running");
        QTest::addColumn<QByteArray>("smoke");
        QTest::addColumn<QByteArray>("multi");
        QTest::addColumn<bool>("handed");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("line");

        // A dash stands for an absent variable, because an empty one is a case of its own below.
        const QByteArray unset = "-";
        // The expected list holds one empty string: something was handed over, but it carries no
        // link. An empty list means nothing was handed over.
        QTest::newRow("running copy, no link: brought to the front")
            << QStringList{"tandro"} << QVariant(4242) << unset << unset << true << QStringList{QString()}
            << "start: Tandro is already running (pid 4242) - it was brought to the front; this copy ends";
        // The leading space, the quote and the capitals do not stop the argument from being found,
        // and it is passed on unaltered. The option before it is skipped.
        QTest::newRow("running copy, a link among the arguments: handed as it stands")
            << QStringList{"tandro", "--verbose", " \"TANDRO:join?id=1234567890&pwd=x"} << QVariant(17) << unset
            << unset << true << QStringList{" \"TANDRO:join?id=1234567890&pwd=x"}
            << "start: Tandro is already running (pid 17) - the link was handed to it; this copy ends";
        QTest::newRow("running copy, a recording to convert: handed as its file")
            << QStringList{"tandro", "--convert", "/r/Physics/tandro_0.mp4"} << QVariant(17) << unset << unset << true
            << QStringList{"file:///r/Physics/tandro_0.mp4"}
            << "start: Tandro is already running (pid 17) - the link was handed to it; this copy ends";
        // An invalid QVariant means no copy is running. The link in the arguments is then not
        // handed to anyone.
        QTest::newRow("no running copy: this one runs") << QStringList{"tandro", "tandro:j/1234567890"} << QVariant()
                                                        << unset << unset << false << QStringList{} << QString();
        QTest::newRow("TDX_MULTI present, even empty: runs beside it")
            << QStringList{"tandro"} << QVariant(17) << unset << QByteArray("") << false << QStringList{} << QString();
        QTest::newRow("TDX_SMOKE present: runs beside it")
            << QStringList{"tandro"} << QVariant(17) << QByteArray("1") << unset << false << QStringList{} << QString();
    }

    void decision()
    {
        QFETCH(QStringList, args);
        QFETCH(QVariant, running);
        QFETCH(QByteArray, smoke);
        QFETCH(QByteArray, multi);
        QFETCH(bool, handed);
        QFETCH(QStringList, links);
        QFETCH(QString, line);
        // A dash becomes null and unsets the variable. An empty array still gives a non-null
        // pointer, so the variable is set to empty text.
        Env smokeEnv("TDX_SMOKE", smoke == "-" ? nullptr : smoke.constData());
        Env multiEnv("TDX_MULTI", multi == "-" ? nullptr : multi.constData());
        FakeInstanceHandOff fake;
        if (running.isValid())
            fake.runningPid = running.toLongLong();

        LogTail log;
        QCOMPARE(ShSingleInstance::handOffIfSecond(fake, args), handed);
        QCOMPARE(fake.handed, links);
        // The whole log is compared, so a start that simply goes on must write no line.
        QCOMPARE(log.lines(), line.isEmpty() ? QStringList() : QStringList{line});
        // Only a start that runs as the one copy takes the channel.
        QCOMPARE(fake.claimed(), !handed && smoke == "-" && multi == "-");
    }

    // listen() installs one receiver; hand-offs go to the deep-link router.
    void listenOnce()
    {
        // Keeps a value from the surrounding shell out of the test.
        Env multi("TDX_MULTI", nullptr);
        FakeInstanceHandOff *fake = TestEnv::installFake<FakeInstanceHandOff>();
        fake->deliver(QString()); // before listen: kept

        LogTail log;
        ShSingleInstance::listen(*fake, ShDeepLinkCenter::shared(), ShWindowGuard::shared());
        ShSingleInstance::listen(*fake, ShDeepLinkCenter::shared(), ShWindowGuard::shared());
        // The second listen() must change nothing; another receiver would raise this count to 2.
        QCOMPARE(fake->receiversSet, 1);
        QVERIFY(ShSingleInstance::listening());
        fake->deliver(QStringLiteral("tandro:j/1234567890"));
        // Two lines are due: one for the empty link kept from before listen(), and one for the
        // link delivered after it. The kept one comes first.
        QVERIFY(TestEnv::waitFor([&] { return log.lines().size() >= 2; }));
        const QStringList lines = log.lines();
        QCOMPARE(lines.at(0),
                 QStringLiteral("deeplink: a second start of Tandro - this window came to the front instead"));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("deeplink: ")) && lines.at(1).contains(u"1234567890"),
                 qPrintable(lines.at(1)));
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Read>("read");
        QTest::addColumn<QString>("link");
        // The ë takes more than one byte in UTF-8, so a length counted in characters would not
        // survive the round trip.
        const QByteArray ok = LinuxInstanceHandOff::frame(QStringLiteral("tandro:j/1234567890?name=Zoë"));
        QTest::newRow("a whole frame") << ok << Read::Done << QStringLiteral("tandro:j/1234567890?name=Zoë");
        QTest::newRow("an empty link") << LinuxInstanceHandOff::frame(QString()) << Read::Done << QString();
        // Incomplete means more bytes could still finish the frame; Bad means that no further
        // bytes could.
        QTest::newRow("half a header") << ok.left(3) << Read::Incomplete << QString();
        QTest::newRow("half a link") << ok.left(ok.size() - 2) << Read::Incomplete << QString();
        QTest::newRow("bytes after the frame") << ok + "x" << Read::Bad << QString();
        QTest::newRow("another protocol") << QByteArray("GET / HTTP/1.1\r\n") << Read::Bad << QString();
        // Only a header is given, yet the answer is Bad, not Incomplete: the announced length is
        // judged before the body arrives.
        QByteArray huge = QByteArrayLiteral("TDH1");
        // The count is passed because the bytes begin with a zero, which would end a C string at
        // once. Read high byte first, 0x00010001 is 65537.
        huge.append("\x00\x01\x00\x01", 4); // 65537 bytes announced
        QTest::newRow("a link over the limit") << huge << Read::Bad << QString();
    }

    void frames()
    {
        QFETCH(QByteArray, bytes);
        QString link;
        QTEST(LinuxInstanceHandOff::read(bytes, &link), "read");
        // The link must stay empty when the frame is unfinished or bad.
        QTEST(link, "link");
    }

    void frameCutsLongLinks()
    {
        // That is 7 + 20000 = 20007 ASCII characters, one byte each, so the character count below
        // can be compared with a limit in bytes.
        const QString longLink = QStringLiteral("tandro:") + QString(20000, u'a');
        QString link;
        // A long link is cut when the frame is built, so the announced length matches the
        // shortened text and the read still succeeds.
        QCOMPARE(LinuxInstanceHandOff::read(LinuxInstanceHandOff::frame(longLink), &link), Read::Done);
        QCOMPARE(link.size(), LinuxInstanceHandOff::kMaxLinkBytes);
    }

    void defaultPathIsPerUser()
    {
        const QString path = LinuxInstanceHandOff::defaultPath();
        // The effective user id ends the name, so two users get different files: user 1000 gets
        // one ending in .1000.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("com.tandro.mac.secondStart.%1").arg(geteuid()));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
    }

    // Two channels on one socket, as two copies of the app hold them.
    void overTheSocket()
    {
        const QString path = socketPath("live");
        LinuxInstanceHandOff first(path);
        LinuxInstanceHandOff second(path);
        QVERIFY(!second.handTo(QStringLiteral("x"))); // nobody holds it yet
        QVERIFY(first.claim());
        QVERIFY(!second.claim()); // a running copy holds it
        // On Linux, connecting to a socket file needs write permission on it, so these two checks
        // limit hand-offs to the owner's programs.
        QVERIFY(QFileInfo(path).permissions() & QFile::WriteOwner);
        QVERIFY(!(QFileInfo(path).permissions() & (QFile::WriteOther | QFile::WriteGroup)));

        // Hand-offs that come before a receiver is set are kept for it.
        QStringList got;
        // The answer is the holder's process id, which is this process, as both channels live in
        // it.
        QCOMPARE(second.handTo(QStringLiteral("tandro:j/1234567890")), std::optional<qint64>(getpid()));
        // Runs the event loop so the first link can arrive while no receiver is set.
        QTest::qWait(100);
        first.setReceiver([&](const QString &link) { got.append(link); });
        QCOMPARE(second.handTo(QString()), std::optional<qint64>(getpid()));
        QVERIFY(TestEnv::waitFor([&] { return got.size() == 2; }));
        QCOMPARE(got, (QStringList{QStringLiteral("tandro:j/1234567890"), QString()}));

        // Garbage and a silent peer change nothing.
        QLocalSocket junk;
        junk.connectToServer(path);
        QVERIFY(junk.waitForConnected(1000));
        junk.write("GET / HTTP/1.1\r\n\r\n");
        junk.flush();
        // This peer connects and sends nothing. It stays open with the other one while the next
        // link is handed over, so a waiting connection must not block later ones.
        QLocalSocket silent;
        silent.connectToServer(path);
        QVERIFY(silent.waitForConnected(1000));
        QTest::qWait(200);
        QCOMPARE(got.size(), 2);
        QVERIFY(second.handTo(QStringLiteral("after")));
        QVERIFY(TestEnv::waitFor([&] { return got.size() == 3; }));
    }

    void staleSocketIsTakenOver()
    {
        const QString path = socketPath("stale");
        QVERIFY(leaveStaleSocket(path));
        LinuxInstanceHandOff next(path);
        // The file exists, but a connection to it is refused, so the result is empty as if there
        // were no file.
        QVERIFY(!next.handTo(QString())); // nobody answers on it
        // The leftover file must not count as a running copy. In the test above, claim() fails on
        // the same kind of path because a live channel answers there.
        QVERIFY(next.claim());
        LinuxInstanceHandOff later(path);
        QStringList got;
        next.setReceiver([&](const QString &link) { got.append(link); });
        // A successful claim is not enough: the new holder must also receive what a later copy
        // sends to that path.
        QVERIFY(later.handTo(QStringLiteral("tandro:j/1234567890")));
        QVERIFY(TestEnv::waitFor([&] { return got.size() == 1; }));
    }
};

TANDRO_TEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
