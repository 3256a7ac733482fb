// From the end of a recognised phrase to its caption line on the other seat, recognition left
// out: the speaker's captions controller makes its "cc" packet and publishes it reliably through
// a real tandro-room on loopback; the listener's room client hands it to its controller, which
// adds the line under the speaker's name. 100 phrases, 100 ms apart. Target: at most 100 ms.
// The sealing of an encrypted meeting is not part of this path here: both seats count as sealed
// and the packet travels as it would once opened.

#include "AudioDeviceManager.h"
#include "BenchLoad.h"
#include "BenchRoom.h"
#include "BenchStats.h"
#include "CaptionsController.h"
#include "CcModelStore.h"
#include "LiveKitRoom.h"
#include "LkPeer.h"
#include "LkTestServer.h"
#include "LocalParticipant.h"
#include "MediaDevices.h"
#include "RemoteParticipant.h"
#include "RoomDelegate.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QGuiApplication>

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using tandro::bench::percentile;
using Clock = std::chrono::steady_clock;

namespace {

// A meeting as the controller sees it, over one LiveKit room.
class RoomBridge : public QObject, public MeetingBridge, public tandro::room::RoomDelegate
{
public:
    explicit RoomBridge(tandro::room::LiveKitRoom &room, QString name)
        : m_room(room)
        , m_name(std::move(name))
    {
        room.addDelegate(this);
    }
    ~RoomBridge() override { m_room.removeDelegate(this); }
    tandro::room::RoomClient *room() const override { return &m_room; }
    MeetingJoin join() const override
    {
        MeetingJoin j;
        j.displayName = m_name;
        return j;
    }
    bool isE2EE() const override { return true; }
    void onData(DataHandler handler) override { m_handlers.push_back(std::move(handler)); }
    void send(const QString &, const QByteArray &payload, bool) override { sendSealed(payload); }
    bool sendSealed(const QByteArray &payload) override
    {
        tandro::room::DataPublishOptions options;
        options.reliable = true;
        m_room.localParticipant().publishData(payload, options);
        return true;
    }
    QObject *bridgeObject() override { return this; }
    void dataReceived(tandro::room::RoomClient &, tandro::room::RemoteParticipant *from, const QByteArray &payload,
                      const QString &, tandro::room::EncryptionType) override
    {
        const std::optional<QString> sender = from ? std::optional<QString>(from->identity()) : std::nullopt;
        for (const auto &h : m_handlers)
            h(QString(), payload, sender);
    }

private:
    tandro::room::LiveKitRoom &m_room;
    QString m_name;
    std::vector<DataHandler> m_handlers;
};

} // namespace

int main(int argc, char *argv[])
{
    tandro::bench::beforeOffscreenRoomApp();
    QGuiApplication app(argc, argv);
    tandro::bench::warmUpRoomMedia();

    LkTestServer server;
    if (!tandro::bench::roomServerUp(server))
        return 1;
    tandro::room::LiveKitRoom speakerRoom{
        {&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    tandro::room::LiveKitRoom listenerRoom{
        {&tandro::room::MediaDevices::shared, &tandro::room::AudioDeviceManager::shared}};
    if (!QCoro::waitFor(listenerRoom.connect(server.url().toString(), LkTestServer::token(QStringLiteral("listener")))) ||
        !QCoro::waitFor(speakerRoom.connect(server.url().toString(), LkTestServer::token(QStringLiteral("speaker"))))) {
        std::fprintf(stderr, "the rooms did not connect\n");
        return 1;
    }
    RoomBridge speakerBridge(speakerRoom, QStringLiteral("Speaker"));
    RoomBridge listenerBridge(listenerRoom, QStringLiteral("Listener"));
    CaptionsController speaker(&speakerBridge, SettingsStore::shared(), ScShareState::shared(), CcModelStore::shared());
    CaptionsController listener(&listenerBridge, SettingsStore::shared(), ScShareState::shared(),
                                CcModelStore::shared());
    speaker.setInRoom(true);
    listener.setInRoom(true);
    TestEnv::waitFor([] { return false; }, 1000);

    std::vector<double> latencies;
    Clock::time_point sentAt;
    QObject::connect(&listener, &CaptionsController::linesChanged, [&] {
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
    });
    int missed = 0;
    for (int i = 0; i < 100; ++i) {
        const size_t before = latencies.size();
        sentAt = Clock::now();
        speaker.addOwnLine(QStringLiteral("phrase number %1 of the lesson").arg(i), QStringLiteral("en"));
        if (!TestEnv::waitFor([&] { return latencies.size() > before; }, 2000))
            ++missed;
        TestEnv::waitFor([] { return false; }, 100);
    }
    const QString name = listener.lines().isEmpty() ? QString() : listener.lines().last().name;
    QCoro::waitFor(speakerRoom.disconnect());
    QCoro::waitFor(listenerRoom.disconnect());

    std::printf("Live captions\n");
    std::printf("  end of a phrase to its line on the other seat through tandro-room (loopback), recognition left"
                " out, %zu phrases (%d missed), shown under \"%s\": median %.1f ms, 95th percentile %.1f ms"
                "   (target <= 100 ms)\n",
                latencies.size(), missed, qPrintable(name), percentile(latencies, 0.5), percentile(latencies, 0.95));
    tandro::bench::printLoad("after the runs");
    return latencies.empty() || missed > 0 ? 1 : 0;
}
