/*
 * Connects the soft-mute to a real meeting through a bridge reference that can become empty.
 * Queries look up the room afresh on each call and fall back to "no room" or NoTrack, while volume
 * goes to the mixer chosen at construction. Switching the track is asynchronous: switchMic()
 * gathers the voice settings, then the coroutine run() waits for the room and reports through the
 * callback.
 */
#include "ScSoundMicPort.h"

#include "MeetingBridge.h"
#include "MeetingSession.h"
#include "MtShared.h"
#include "MtAudioFx.h"
#include "Stage/MtSend.h"

#include "AudioDeviceManager.h"
#include "LocalParticipant.h"
#include "RoomClient.h"
#include "TrackPublication.h"

#include <QPointer>

#include <qcorotask.h>

namespace {

class BridgePort final : public ScSoundMicPort
{
public:
    BridgePort(MeetingBridge *bridge, tandro::room::AudioDeviceManager &fallback)
        : m_bridge(bridge)
        , m_mixer(session() && session()->audioDevices() ? session()->audioDevices() : &fallback)
    {
    }

    bool alive() const override { return m_bridge.get() != nullptr; }
    bool hasRoom() const override { return room() != nullptr; }
    bool connected() const override
    {
        return room() && room()->connectionState() == tandro::room::ConnectionState::Connected;
    }
    MicState micState() const override
    {
        if (!room())
            return NoTrack;
        // The first microphone publication decides. A muted track and a missing one are told apart
        // because the soft-mute releases at once for the first and waits a few seconds for the
        // second.
        for (const auto &pub : room()->localParticipant().trackPublications())
            if (pub->source() == tandro::room::TrackSource::Microphone)
                return pub->isMuted() ? Muted : Live;
        return NoTrack;
    }
    float micVolume() const override { return m_mixer->microphoneVolume(); }
    void setMicVolume(float volume) override { m_mixer->setMicrophoneVolume(volume); }
    bool micForbidden() const override
    {
        MeetingSession *s = session();
        return s && (s->features()->localMedia->audioLeft() ||
                     (!s->isHost() && !s->features()->hostTools->security().allowUnmute));
    }
    void switchMic(bool on, std::function<void(const QString &)> done) override
    {
        std::optional<tandro::room::AudioPublishOptions> publish;
        if (on && session()) {
            const MtAudioPrefs prefs = MtAudioPrefs::load(session()->hubs().settings, session()->hubs().noise());
            publish = MtSend::voicePublishOptions(prefs.voiceMode, prefs.hiFi);
        }
        run(on, publish, std::move(done));
    }
    void send(const QByteArray &payload) override
    {
        if (MeetingBridge *b = m_bridge.get())
            b->send(QStringLiteral("mic_soft"), payload, true);
    }

private:
    MeetingSession *session() const { return MtShared::sessionOf(m_bridge.get()); }
    tandro::room::RoomClient *room() const
    {
        MeetingBridge *b = m_bridge.get();
        return b ? b->room() : nullptr;
    }
    QCoro::Task<> run(bool on, std::optional<tandro::room::AudioPublishOptions> publish,
                      std::function<void(const QString &)> done)
    {
        tandro::room::RoomClient *r = room();
        if (!r) {
            // Each way out of this coroutine calls done once; the soft-mute stays in its opening
            // state until that answer comes.
            done(QStringLiteral("no room"));
            co_return;
        }
        QPointer<QObject> owner(m_bridge.get()->bridgeObject());
        auto result = co_await r->localParticipant().setMicrophoneEnabled(on, std::nullopt, publish);
        // After the await only the coroutine's own copies are used. The port may have been
        // destroyed meanwhile, so no member may be read from here on.
        if (!owner) {
            done(QStringLiteral("the meeting ended"));
            co_return;
        }
        if (result)
            done(QString());
        else
            done(result.error().message);
    }

    // Must stay declared before m_mixer, whose initialiser already reads the bridge through
    // session().
    MeetingBridgeRef m_bridge;
    tandro::room::AudioDeviceManager *m_mixer;
};

} // namespace

std::unique_ptr<ScSoundMicPort> ScSoundMicPort::forBridge(MeetingBridge *bridge,
                                                          tandro::room::AudioDeviceManager &fallback)
{
    if (!bridge)
        return nullptr;
    return std::make_unique<BridgePort>(bridge, fallback);
}
