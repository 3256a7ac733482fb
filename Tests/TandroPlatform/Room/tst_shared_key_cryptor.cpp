// Frame encryption in LiveKit's format with one shared key, directly and through the loopback
// room: frames open only with the same key, and what travels is not the picture.
#include "AudioDeviceManager.h"
#include "CountingRenderer.h"
#include "KeyProvider.h"
#include "RemoteVideoTrack.h"
#include "RoomToken.h"
#include "SharedKeyFrameCryptor.h"
#include "TestEnv.h"
#include "fake/FakeMediaDevices.h"
#include "loopback/LoopbackRoom.h"

#include <QCoroTask>
#include <QTest>

using namespace tandro::room;

namespace {

// Remembers what each participant's cryptor last reported.
class CryptorLog : public RoomDelegate
{
public:
    void trackEncryptionStateDidChange(RoomClient &, Participant &p, TrackPublication &, CryptorState s) override
    {
        states[p.identity()] = s;
    }
    std::map<QString, CryptorState> states;
};

template <typename T> T wait(QCoro::Task<T> &&task) { return QCoro::waitFor(std::move(task)); }

} // namespace

class TestSharedKeyCryptor : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyWithTheSameKey_data()
    {
        QTest::addColumn<QByteArray>("sendKey");
        QTest::addColumn<QByteArray>("receiveKey");
        QTest::addColumn<bool>("opens");
        QTest::newRow("same key") << QByteArray("bWVkaWEtc2VjcmV0LTE=") << QByteArray("bWVkaWEtc2VjcmV0LTE=") << true;
        QTest::newRow("other key") << QByteArray("bWVkaWEtc2VjcmV0LTE=") << QByteArray("bWVkaWEtc2VjcmV0LTI=") << false;
        QTest::newRow("receiver without key") << QByteArray("bWVkaWEtc2VjcmV0LTE=") << QByteArray() << false;
    }

    void opensOnlyWithTheSameKey()
    {
        QFETCH(QByteArray, sendKey);
        QFETCH(QByteArray, receiveKey);
        QFETCH(bool, opens);
        KeyProvider tx, rx;
        tx.setSharedKey(sendKey);
        if (!receiveKey.isEmpty())
            rx.setSharedKey(receiveKey);
        SharedKeyFrameCryptor a, b;
        std::vector<uint8_t> plain(300);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = uint8_t(i * 7);
        std::vector<uint8_t> sealed, opened;
        QVERIFY(a.encrypt(tx, plain.data(), plain.size(), sealed));
        QVERIFY(sealed.size() > plain.size());
        QVERIFY(!std::equal(plain.begin() + 1, plain.end(), sealed.begin() + 1));
        QCOMPARE(b.decrypt(rx, sealed.data(), sealed.size(), opened), opens);
        if (opens)
            QVERIFY(opened == plain);
    }

    void followsAKeyChange()
    {
        KeyProvider tx, rx;
        tx.setSharedKey("a2V5LW9uZQ==");
        rx.setSharedKey("a2V5LW9uZQ==");
        SharedKeyFrameCryptor a, b;
        const std::vector<uint8_t> plain(64, 9);
        std::vector<uint8_t> sealed, opened;
        QVERIFY(a.encrypt(tx, plain.data(), plain.size(), sealed));
        QVERIFY(b.decrypt(rx, sealed.data(), sealed.size(), opened));
        tx.setSharedKey("a2V5LXR3bw==");
        QVERIFY(a.encrypt(tx, plain.data(), plain.size(), sealed));
        QVERIFY(!b.decrypt(rx, sealed.data(), sealed.size(), opened));
        rx.setSharedKey("a2V5LXR3bw==");
        QVERIFY(b.decrypt(rx, sealed.data(), sealed.size(), opened));
        QVERIFY(opened == plain);
        KeyProvider none;
        QVERIFY(!a.encrypt(none, plain.data(), plain.size(), sealed));
    }

    void loopbackFramesTravelSealed()
    {
        LoopbackHub hub;
        const QByteArray secret = "loopback-secret";
        hub.addKey(QStringLiteral("APIloop"), secret);
        hub.setSpeakerTimerEnabled(false);
        FakeMediaDevices devices;
        AudioDeviceManager audio(devices);
        auto token = [&](const QString &who) {
            RoomGrants g;
            g.room = QStringLiteral("e2ee-room");
            return RoomToken::mint(QStringLiteral("APIloop"), secret, who, who, g, {}, 600,
                                   QDateTime::currentDateTimeUtc().addSecs(-1));
        };
        KeyProvider aliceKeys, bobKeys;
        aliceKeys.setSharedKey("c2hhcmVkLW1lZGlh");
        bobKeys.setSharedKey("c2hhcmVkLW1lZGlh");
        RoomOptions ao, bo;
        ao.e2ee = E2eeOptions{&aliceKeys, EncryptionType::Gcm};
        bo.e2ee = E2eeOptions{&bobKeys, EncryptionType::Gcm};
        LoopbackRoom alice(hub, devices, audio), bob(hub, devices, audio);
        CryptorLog log;
        bob.addDelegate(&log);
        QVERIFY(wait(alice.connect(QStringLiteral("wss://media.test"), token(QStringLiteral("alice")), ao)));
        QVERIFY(wait(bob.connect(QStringLiteral("wss://media.test"), token(QStringLiteral("bob")), bo)));
        alice.e2eeManager()->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
        bob.e2eeManager()->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
        CameraCaptureOptions capture;
        capture.dimensions = {16, 8};
        auto pub = wait(alice.localParticipant().setCameraEnabled(true, capture));
        QVERIFY(pub);
        QCOMPARE((*pub)->encryptionType(), EncryptionType::Gcm);
        QCoreApplication::processEvents();
        auto remote = std::dynamic_pointer_cast<RemoteTrackPublication>(
            bob.remoteParticipant(QStringLiteral("alice"))->firstCameraPublication());
        QVERIFY(remote);
        CountingRenderer far;
        remote->videoTrack()->addRenderer(&far);
        devices.camera->pushFrame(77, 0);
        QCoreApplication::processEvents();
        QCOMPARE(far.frames, 1);
        QCOMPARE(far.last.buffer->plane(0)[5], uint8_t(77));
        QCOMPARE(log.states[QStringLiteral("alice")], CryptorState::Ok);

        bobKeys.setSharedKey("d3Jvbmcta2V5");
        devices.camera->pushFrame(78, 1);
        QCoreApplication::processEvents();
        QCOMPARE(far.frames, 1);
        QCOMPARE(log.states[QStringLiteral("alice")], CryptorState::DecryptionFailed);
        remote->videoTrack()->removeRenderer(&far);
        wait(bob.disconnect());
        wait(alice.disconnect());
        QCoreApplication::processEvents();
    }
};

TANDRO_TEST_MAIN_CORE(TestSharedKeyCryptor)
#include "tst_shared_key_cryptor.moc"
