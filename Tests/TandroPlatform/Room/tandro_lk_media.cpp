// The LiveKit room client as a process, for media interop with LiveKit's own clients.
// usage: tandro-lk-media <ws url> <token> [--e2ee-key <shared key>] [--single]
// (--single asks for one peer connection, as the app does not.)
// Publishes the generated camera (640x360) and tone, subscribes to everything, and prints one
// JSON line per event on stdout: joined, published, and every 500 ms "media" with what each
// remote track delivered (frames, or audio blocks and their level) and, with a shared key,
// each sender's frame-cryptor state. Reads {"cmd":"leave"}, and {"cmd":"layer","identity":…,
// "width":…,"height":…} to ask for a size of that participant's camera as the stage does.

#include "AudioDeviceManager.h"
#include "KeyProvider.h"
#include "LiveKitRoom.h"
#include "LocalVideoTrack.h"
#include "MediaDevices.h"
#include "RemoteAudioTrack.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "SharedKeyFrameCryptor.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <unistd.h>

using namespace tandro::room;

namespace {

// Each event is one compact line, flushed at once because stdout into a pipe is buffered and the
// reader would otherwise wait for it.
void emitEvent(const QJsonObject &o)
{
    std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One per subscribed track, of either kind: a video track leaves level and peak at -127, an audio
// track leaves width at 0. The numbers are atomic so that the report can read them even while
// frames arrive on another thread.
struct Counter : VideoRenderer, AudioRenderer
{
    QString identity;
    QString kind;
    std::atomic<int> count{0};
    std::atomic<float> level{-127};
    std::atomic<int> width{0};
    void renderFrame(const VideoFrame &f) override
    {
        width.store(f.width());
        ++count;
    }
    // The loudest block so far, where level is the newest: blocks at -40, -12 and -30 leave level
    // at -30 and peak at -12.
    std::atomic<float> peak{-127};
    void render(const AudioBuffer &b) override
    {
        const float l = audioLevelDbfs(b);
        level.store(l);
        if (l > peak.load())
            peak.store(l);
        ++count;
    }
};

struct Watcher : RoomDelegate
{
    // Keyed by track sid. The map owns the counters and the tracks get plain pointers, which stay
    // good when the unique_ptr is moved in. Nothing here erases an entry, so a track that ends
    // stays in the reports with its count standing still.
    std::map<QString, std::unique_ptr<Counter>> counters;
    void trackSubscribed(RoomClient &, RemoteParticipant &p, RemoteTrackPublication &pub, Track &track) override
    {
        auto c = std::make_unique<Counter>();
        c->identity = p.identity();
        c->kind = pub.kind() == TrackKind::Video ? QStringLiteral("video") : QStringLiteral("audio");
        if (auto *v = dynamic_cast<RemoteVideoTrack *>(&track))
            v->addRenderer(c.get());
        if (auto *a = dynamic_cast<RemoteAudioTrack *>(&track))
            a->addRenderer(c.get());
        emitEvent({{"event", "subscribed"}, {"identity", p.identity()}, {"kind", c->kind}});
        counters[pub.sid()] = std::move(c);
    }
    // One entry per participant, not per track: a state change on one of its tracks overwrites
    // what another track reported.
    std::map<QString, int> cryptor;
    void trackEncryptionStateDidChange(RoomClient &, Participant &p, TrackPublication &, CryptorState s) override
    {
        cryptor[p.identity()] = int(s);
    }
};

// Arguments, not captures: the coroutine outlives the caller's scope.
QCoro::Task<void> askLayer(std::shared_ptr<RemoteTrackPublication> pub, int width, int height)
{
    // The shared_ptr parameter keeps the publication alive while this is suspended.
    const auto done = co_await pub->setPreferredDimensions({width, height});
    emitEvent({{"event", "layer"}, {"ok", bool(done)}, {"text", done ? QString() : done.error().message}});
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application object is made and the shared devices are first asked for.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    QCoreApplication app(argc, argv);
    RoomOptions options;
    // Recognised only as the last argument and then dropped from the count, so the checks below
    // see the plain forms. With a URL, a token, --e2ee-key, a key and --single, argc goes from 6
    // to 5 and the key is still at argv[4].
    options.singlePeerConnection = argc > 3 && QByteArray(argv[argc - 1]) == "--single";
    if (options.singlePeerConnection)
        --argc;
    const bool sealed = argc == 5 && QByteArray(argv[3]) == "--e2ee-key";
    if (argc != 3 && !sealed) {
        std::fputs("usage: tandro-lk-media <ws url> <token> [--e2ee-key <shared key>] [--single]\n", stderr);
        return 2;
    }
    // Declared before the room and so destroyed after it, since the options hand the room a
    // pointer to it.
    KeyProvider keys;
    if (sealed) {
        keys.setSharedKey(QByteArray(argv[4]));
        options.e2ee = E2eeOptions{&keys, EncryptionType::Gcm};
    }
    LiveKitRoom room({&MediaDevices::shared, &AudioDeviceManager::shared});
    Watcher watcher;
    room.addDelegate(&watcher);
    auto start = [&]() -> QCoro::Task<void> {
        const QString url = QString::fromLocal8Bit(argv[1]);
        const QString token = QString::fromLocal8Bit(argv[2]);
        const auto joined = co_await room.connect(url, token, options);
        if (!joined) {
            emitEvent({{"event", "failed"}, {"text", joined.error().message}});
            app.exit(1);
            co_return;
        }
        // Done before the microphone and camera are enabled, so that the cryptor is in place when
        // the own tracks are published.
        if (sealed && room.e2eeManager())
            room.e2eeManager()->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
        emitEvent({{"event", "joined"}});
        CameraCaptureOptions camera;
        camera.dimensions = {640, 360};
        camera.fps = 30;
        const auto mic = co_await room.localParticipant().setMicrophoneEnabled(true);
        const auto cam = co_await room.localParticipant().setCameraEnabled(true, camera);
        // ok needs both devices, and the microphone's error is the one shown when both fail. A
        // failure here does not end the process, unlike a failed join.
        emitEvent({{"event", "published"},
                   {"ok", bool(mic) && bool(cam)},
                   {"text", !mic ? mic.error().message : !cam ? cam.error().message : QString()}});
    };
    // Started from the event loop, because app.exit() has no effect before exec() runs and a join
    // that failed at once would leave the process hanging.
    QTimer::singleShot(0, &app, [&] { start(); });
    QTimer report;
    // Counts are totals since the subscription, not per report: 30 and then 45 means 15 frames in
    // that half second. The timer does not wait for the join, so a slow one is preceded by reports
    // with no tracks.
    report.callOnTimeout([&] {
        QJsonArray tracks;
        for (const auto &[sid, c] : watcher.counters)
            tracks.append(QJsonObject{{"identity", c->identity},
                                      {"kind", c->kind},
                                      {"count", c->count.load()},
                                      {"level", double(c->level.load())},
                                      {"peak", double(c->peak.load())},
                                      {"width", c->width.load()}});
        QJsonObject cryptor;
        for (const auto &[identity, state] : watcher.cryptor)
            cryptor.insert(identity, state);
        emitEvent({{"event", "media"}, {"tracks", tracks}, {"cryptor", cryptor}});
    });
    report.start(500);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        const bool ended = !std::getline(std::cin, line);
        // A line that is not a JSON object gives an empty one, whose cmd matches neither command,
        // so it is ignored.
        const QJsonObject cmd = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (!ended && cmd.value("cmd").toString() == QLatin1String("layer")) {
            for (const auto &p : room.remoteParticipants()) {
                if (p->identity() != cmd.value("identity").toString())
                    continue;
                for (const auto &pub : p->trackPublications()) {
                    // Only the camera is asked for a size, not a shared screen or audio. A missing
                    // width or height is passed as 0, and an identity nobody has prints no layer
                    // event.
                    auto remote = std::dynamic_pointer_cast<RemoteTrackPublication>(pub);
                    if (!remote || remote->source() != TrackSource::Camera)
                        continue;
                    askLayer(remote, cmd.value("width").toInt(), cmd.value("height").toInt());
                }
            }
            return;
        }
        // The end of input counts as a leave, so a parent that closes the pipe need not send the
        // command.
        if (ended || cmd.value("cmd").toString() == QLatin1String("leave")) {
            QTimer::singleShot(0, &app, [&] {
                auto leave = [&]() -> QCoro::Task<void> {
                    co_await room.disconnect();
                    app.exit(0);
                };
                leave();
            });
        }
    });
    const int rc = app.exec();
    // The watcher is declared after the room and destroyed before it, so the room must let go of
    // it first.
    room.removeDelegate(&watcher);
    return rc;
}
