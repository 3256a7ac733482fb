// The plain interface the app drives: creation rules, null handles, the view record, how a
// sender is bound to the room's participants, and callbacks that call straight back in.

#include "BridgeBackend.h"
#include "E2eeBus.h"
#include "MtE2eeCrypto.h"
#include "TestEnv.h"

#include <QObject>
#include <QTest>

#include <cstring>

using namespace e2eetest;
using namespace tandro::e2ee;

namespace {

// Every entry is null. Creation must accept this table, so the host pointer is required while its
// callbacks are optional.
const tdx_mt_e2ee_host kNoCallbacks{};

// An app whose callbacks answer synchronously: publishing echoes the message back into the same
// session, and a switch request is answered before the request returns.
struct EagerApp
{
    tdx_mt_e2ee *handle = nullptr;
    // The callbacks receive no time, so nested calls read it from here. The test advances it
    // before each timer call, which keeps inner and outer calls on the same instant.
    int64_t now = 1000;
    int echoes = 0;
    int answers = 0;

    static void publish(void *user, const uint8_t *bytes, size_t len, const char *topic, const char *const *, size_t)
    {
        auto *app = static_cast<EagerApp *>(user);
        ++app->echoes;
        // The sender name has to match the participant the test adds, or the echo would come from
        // someone outside the room. This call runs while the session is still inside its own
        // publish.
        tdx_mt_e2ee_on_data(app->handle, bytes, len, topic, "echo", app->now);
    }
    static int secret(void *, const char *) { return 1; }
    static void request(void *user, int on)
    {
        auto *app = static_cast<EagerApp *>(user);
        ++app->answers;
        // The state is set before the result is reported, so the session already knows the
        // requested value when it handles the answer.
        tdx_mt_e2ee_set_encryption_on(app->handle, on);
        tdx_mt_e2ee_on_encryption_result(app->handle, 1, app->now);
    }
    static void view(void *user)
    {
        auto *app = static_cast<EagerApp *>(user);
        // A session that signalled a view change on every timer pass would recurse without end
        // here.
        tdx_mt_e2ee_on_timer(app->handle, app->now);
    }
};

} // namespace

// The tests keep no state between them apart from the crypto table that initTestCase registers for
// the process, so that slot has to run before the others.
class TstE2eeFlat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Host and identity are valid here, which leaves the missing table as the only ground for
        // refusal. These checks must come before registration, because creation succeeds after it.
        QVERIFY(!tdx_mt_e2ee_create(&kNoCallbacks, "alice", 1)); // no crypto table yet
        tdx_mt_set_crypto(nullptr);
        QVERIFY(!tdx_mt_e2ee_create(&kNoCallbacks, "alice", 1));
        MtE2eeCrypto::registerTable();
        // A second registration must do no harm.
        MtE2eeCrypto::registerTable();
    }

    void createNeedsHostAndIdentity()
    {
        QVERIFY(!tdx_mt_e2ee_create(nullptr, "alice", 1));
        QVERIFY(!tdx_mt_e2ee_create(&kNoCallbacks, nullptr, 1));
        tdx_mt_e2ee *handle = tdx_mt_e2ee_create(&kNoCallbacks, "alice", 1);
        QVERIFY(handle);
        tdx_mt_e2ee_destroy(handle);
    }

    void nullHandleIsHarmless()
    {
        tdx_mt_e2ee_view v;
        // The record is filled with 0x7f first, so a field the call leaves unwritten cannot pass
        // by luck: a four-byte int would read 2139062143 and a text would not start with a
        // terminator.
        std::memset(&v, 0x7f, sizeof v);
        tdx_mt_e2ee_get_view(nullptr, &v);
        QCOMPARE(v.state, 3);
        QCOMPARE(v.reason, 0);
        QCOMPARE(v.people, 1);
        QCOMPARE(v.recording, 0);
        QCOMPARE(v.code[0], '\0');
        QCOMPARE(v.keyId[0], '\0');
        tdx_mt_e2ee_get_view(nullptr, nullptr);
        tdx_mt_e2ee_start(nullptr, 1);
        tdx_mt_e2ee_on_timer(nullptr, 1);
        tdx_mt_e2ee_remotes_add(nullptr, "x", 1, 0);
        tdx_mt_e2ee_destroy(nullptr);
        // Zero leaves the message to the app; without a session nothing may be claimed.
        QCOMPARE(tdx_mt_e2ee_on_data(nullptr, nullptr, 0, nullptr, nullptr, 1), 0);
        QCOMPARE(tdx_mt_e2ee_send_sealed(nullptr, nullptr, 0), 0);
        QCOMPARE(tdx_mt_e2ee_dropped(nullptr), int64_t(0));
    }

    void emptyAndNullInputs()
    {
        E2eeBus bus;
        auto &alice = bus.join("alice");
        QCOMPARE(tdx_mt_e2ee_on_data(alice.handle, nullptr, 0, nullptr, nullptr, bus.now()), 0);
        // The topic alone claims this message. The length says 5 but the pointer is null, so the
        // pointer has to be checked before a byte is read.
        QCOMPARE(tdx_mt_e2ee_on_data(alice.handle, nullptr, 5, "tandro-e2ee", "bob", bus.now()), 1);
        QCOMPARE(tdx_mt_e2ee_send_sealed(alice.handle, nullptr, 0), 0);
        tdx_mt_e2ee_get_view(alice.handle, nullptr);
        QVERIFY(!alice.keyId().empty());
    }

    void consumedMessages_data()
    {
        // The protocol topic claims whatever it carries. An envelope type claims the message on
        // other topics too, even when the envelope cannot be used. A protocol message on a foreign
        // topic stays with the app.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<int>("consumed");
        QTest::newRow("chat on the default topic") << QByteArray(R"({"type":"chat","text":"hi"})") << QByteArray() << 0;
        QTest::newRow("anything on the protocol topic") << QByteArray("nonsense") << QByteArray("tandro-e2ee") << 1;
        QTest::newRow("envelope on the default topic")
            << QByteArray(R"({"type":"e2ee_env","v":1,"kid":"1.x","n":"AA==","c":"AA=="})") << QByteArray() << 1;
        QTest::newRow("unusable envelope") << QByteArray(R"({"type":"e2ee_env"})") << QByteArray("board") << 1;
        QTest::newRow("protocol message on another topic")
            << QByteArray(R"({"type":"e2ee","v":1,"t":"need","pub":"P","have":"","try":0})") << QByteArray("x") << 0;
    }

    void consumedMessages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, topic);
        QFETCH(int, consumed);
        E2eeBus bus;
        auto &alice = bus.join("alice");
        bus.addPuppet({"bob", true, false});
        // An empty topic cell is passed as a null pointer. The result tells only who owns the
        // message, not whether the session accepted it.
        QCOMPARE(tdx_mt_e2ee_on_data(alice.handle, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                     size_t(bytes.size()), topic.isEmpty() ? nullptr : topic.constData(), "bob",
                                     bus.now()),
                 consumed);
    }

    // The service speaks for the recorder without a sender; a hello needs a participant.
    void senderlessMessages()
    {
        E2eeBus bus;
        auto &alice = bus.join("alice");
        bus.run(500);
        bus.setRecording(true);
        Crypto crypto(BridgeBackend::shared());
        // The public key comes from a generated pair because alice is expected to answer with a
        // key message made for it.
        const auto recorderKeys = crypto.makeMyKeys();
        Msg rec;
        rec.t = Msg::Type::Rec;
        rec.recBody = RecInfo{1, recorderKeys->pub, "", 0};
        // Scanning starts at this index so that key messages logged earlier cannot satisfy the
        // check. The bus is not run in between, so the answer must be logged by the time inject
        // returns.
        const size_t logged = bus.log().size();
        QCOMPARE(bus.inject("alice", Packet{{}, std::string(kTopic), {}, encodeMsg(rec)}), 1);
        bool servedRecorder = false;
        for (size_t i = logged; i < bus.log().size(); ++i) {
            const auto m =
                parseE2eeMsg(reinterpret_cast<const uint8_t *>(bus.log()[i].bytes.data()), bus.log()[i].bytes.size());
            servedRecorder = servedRecorder || (m && m->t == Msg::Type::Key && m->to == kRecorderLabel);
        }
        QVERIFY(servedRecorder);

        // Drops are compared with this baseline, so the count does not depend on what happened
        // during the start-up run.
        const int64_t before = alice.dropped();
        Msg hello;
        hello.t = Msg::Type::Hello;
        hello.cap = true;
        hello.pub = recorderKeys->pub;
        // The hello is consumed and dropped at once: its topic claims it, but with no sender there
        // is nobody to bind it to, and the people count stays at 1.
        QCOMPARE(bus.inject("alice", Packet{{}, std::string(kTopic), {}, encodeMsg(hello)}), 1);
        QCOMPARE(alice.dropped() - before, int64_t(1));
        QCOMPARE(alice.view().people, 1);

        // A participant may not speak for the recorder.
        bus.addPuppet({"bob", true, false});
        // This is the same announcement that was served above; only the named sender makes it a
        // drop.
        QCOMPARE(bus.inject("alice", Packet{"bob", std::string(kTopic), {}, encodeMsg(rec)}), 1);
        QCOMPARE(alice.dropped() - before, int64_t(2));
    }

    void viewRecordFields()
    {
        E2eeBus bus;
        bus.joinTogether({"amy", "ben"});
        QVERIFY(bus.runUntilAgreed(10000));
        bus.run(1000);
        const auto v = bus.member("amy")->view();
        QCOMPARE(v.state, 1);
        QCOMPARE(v.people, 2);
        QCOMPARE(v.encryptionOn, 1);
        QCOMPARE(v.settled, 1);
        QCOMPARE(v.recording, 0);
        // Nineteen characters with a space at index 4 fit four groups of four joined by three
        // spaces: 4 * 4 + 3 = 19.
        QCOMPARE(std::strlen(v.code), size_t(19));
        QCOMPARE(v.code[4], ' ');
        QCOMPARE(std::string(v.keyId), bus.member("amy")->keyId());
        QVERIFY(bus.member("amy")->views > 0);
    }

    void reconnection()
    {
        E2eeBus bus;
        auto &alice = bus.join("alice");
        bus.run(500);
        const size_t secrets = alice.secrets.size();
        const size_t logged = bus.log().size();
        const int64_t t = bus.now();
        // The flag changes first and the change is announced second, both here and on the way back
        // up. The timer is then called directly with chosen times, without running the bus.
        tdx_mt_e2ee_set_connected(alice.handle, 0);
        tdx_mt_e2ee_on_connection_changed(alice.handle, t);
        tdx_mt_e2ee_on_timer(alice.handle, t + 10500); // a hello would be due by now
        QCOMPARE(bus.log().size(), logged);

        tdx_mt_e2ee_set_connected(alice.handle, 1);
        tdx_mt_e2ee_on_connection_changed(alice.handle, t + 11000);
        QCOMPARE(alice.secrets.size(), secrets + 1); // the key is handed to the new media connection
        // The secret handed over again equals the first one, so reconnecting did not replace the
        // key.
        QCOMPARE(alice.secrets.back(), alice.secrets.front());
        QVERIFY(bus.log().size() > logged);
        QVERIFY(bus.lastHello("alice")->cap);
    }

    void callbacksThatCallBackIn()
    {
        EagerApp app;
        // The entries are positional. The fifth is null, so the session has to manage without that
        // callback while the others are in use. The app object must outlive the handle, since the
        // callbacks reach it through the raw pointer.
        const tdx_mt_e2ee_host host{&app,    EagerApp::publish, EagerApp::secret, EagerApp::request,
                                    nullptr, EagerApp::view};
        // The handle is stored only once creation returns, so a callback fired during creation
        // would pass null back in.
        app.handle = tdx_mt_e2ee_create(&host, "alice", 1);
        QVERIFY(app.handle);
        tdx_mt_e2ee_set_media_healthy(app.handle, 1);
        tdx_mt_e2ee_set_encryption_on(app.handle, 0);
        tdx_mt_e2ee_remotes_add(app.handle, "echo", 1, 0);
        tdx_mt_e2ee_start(app.handle, app.now);
        // Twenty steps of 500 move the clock from 1000 to 11000.
        for (int i = 0; i < 20; ++i) {
            app.now += 500;
            tdx_mt_e2ee_on_timer(app.handle, app.now);
        }
        QVERIFY(app.echoes > 0);
        QVERIFY(app.answers > 0);
        tdx_mt_e2ee_view v{};
        tdx_mt_e2ee_get_view(app.handle, &v);
        // The session must still hold a key after all the nested calls.
        QVERIFY(v.keyId[0] != '\0');
        tdx_mt_e2ee_destroy(app.handle);
    }
};

TANDRO_TEST_MAIN_CORE(TstE2eeFlat)
#include "tst_e2ee_flat.moc"
