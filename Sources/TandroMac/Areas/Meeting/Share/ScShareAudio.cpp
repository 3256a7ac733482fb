/*
 * Runs the sound of a share: start() routes it, opens the capture and makes a track, publish()
 * puts that track in the room, and stop() undoes both. Publishing and muting wait on the room, so
 * the wish (m_wanted, m_paused) is kept apart from the result (m_publication), and m_generation
 * tells a late answer which start it belongs to.
 */
#include "ScShareAudio.h"

#include "MeetingBridge.h"
#include "MeetingSession.h"
#include "MtShared.h"

#include "LocalAudioTrack.h"
#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "RoomClient.h"
#include "ShareSound.h"

#include "TdxLog.h"
#include "TdxPaths.h"

ScShareAudio::ScShareAudio(tandro::room::AudioDeviceManager &(*audio)(),
                           std::unique_ptr<tandro::platform::ShareSound> sound, QObject *parent)
    : QObject(parent)
    , m_audio(audio)
    , m_sound(sound ? std::move(sound)
                    : tandro::platform::ShareSound::makeDefault(TdxPaths::appFile(QStringLiteral("share-sound.json"))))
{
    // A share that did not stop (the app crashed) left its routing behind: undo it.
    m_sound->recover();
}

ScShareAudio::~ScShareAudio()
{
    stop();
}

bool ScShareAudio::available()
{
    return m_sound->server().connected();
}

void ScShareAudio::start(MeetingBridge *bridge)
{
    if (m_wanted)
        return;
    // The wish, not the success: it stays set when a step below fails, so a new start() needs a
    // stop() first.
    m_wanted = true;
    m_paused = false;
    ++m_generation;
    QString error;
    auto fail = [](const QString &why) { TdxLog::line(QStringLiteral("share sound: could not start - ") + why); };
    if (!bridge || !bridge->room()) {
        fail(QStringLiteral("no meeting room"));
        return;
    }
    if (!m_sound->start(&error)) {
        fail(error);
        return;
    }
    auto capture = m_sound->openCapture();
    if (!capture) {
        // The routing is already in place here and has to be undone.
        m_sound->stop();
        fail(capture.error().message);
        return;
    }
    auto *session = MtShared::sessionOf(bridge);
    auto track = tandro::room::LocalAudioTrack::createFromSource(
        QStringLiteral("screen_share_audio"), tandro::room::TrackSource::ScreenShareAudio, std::move(*capture),
        session && session->audioDevices() ? *session->audioDevices() : m_audio());
    m_roomOwner = bridge->bridgeObject();
    m_room = bridge->room();
    publish(bridge, std::move(track));
}

QCoro::Task<> ScShareAudio::publish(MeetingBridge *bridge, std::shared_ptr<tandro::room::LocalAudioTrack> track)
{
    QPointer<ScShareAudio> self(this);
    const int generation = m_generation;
    // The bridge is read only before the wait; after it the room pointer counts only while this
    // owner lives.
    QPointer<QObject> owner(bridge->bridgeObject());
    tandro::room::RoomClient *room = bridge->room();
    tandro::room::AudioPublishOptions options;
    options.maxBitrate = 96000;
    options.dtx = false;
    options.stereo = true;
    auto published = co_await room->localParticipant().publishAudioTrack(track, options);
    if (!self || !owner)
        co_return;
    if (!published) {
        TdxLog::line(QStringLiteral("share sound: could not start - ") + published.error().message);
        // After a stop and a new start the routing belongs to the newer one, so a late failure
        // leaves it alone.
        if (m_generation == generation)
            m_sound->stop();
        co_return;
    }
    // A stop came first: the new track goes again at once.
    if (!m_wanted || m_generation != generation) {
        withdraw(*published, owner, room);
        co_return;
    }
    m_publication = *published;
    TdxLog::line(QStringLiteral("share sound: on"));
    emit changed();
    // A pause asked for during the wait had no track to act on yet.
    if (m_paused)
        applyPause();
}

void ScShareAudio::stop()
{
    if (!m_wanted)
        return;
    m_wanted = false;
    ++m_generation;
    // Taken out first, so publication() is already null when changed() is heard.
    auto publication = std::move(m_publication);
    m_sound->stop();
    if (publication)
        withdraw(std::move(publication), m_roomOwner, m_room);
    emit changed();
}

// Works from its own copies and no members, so it can finish after the object is gone, as when the
// destructor calls stop().
QCoro::Task<> ScShareAudio::withdraw(std::shared_ptr<tandro::room::LocalTrackPublication> publication,
                                     QPointer<QObject> roomOwner, tandro::room::RoomClient *room)
{
    if (room && roomOwner) {
        auto done = co_await room->localParticipant().unpublish(publication, true);
        if (!done)
            TdxLog::line(QStringLiteral("share sound: unpublish failed - ") + done.error().message);
    }
    TdxLog::line(QStringLiteral("share sound: off"));
}

void ScShareAudio::setPaused(bool paused)
{
    m_paused = paused;
    // An applyPause() under way reads m_paused again after its wait, so a second one is not
    // started.
    if (m_publication && !m_pauseBusy)
        applyPause();
}

QCoro::Task<> ScShareAudio::applyPause()
{
    QPointer<ScShareAudio> self(this);
    m_pauseBusy = true;
    // Looks again after each wait: a resume during the mute is seen in the second round, which
    // unmutes. Four rounds at most; a failure ends it.
    for (int changes = 0; changes < 4; ++changes) {
        auto publication = m_publication;
        if (!publication || publication->isMuted() == m_paused)
            break;
        tandro::room::RoomResult<void> done;
        if (m_paused)
            done = co_await publication->mute();
        else
            done = co_await publication->unmute();
        if (!self)
            co_return;
        if (!done)
            break;
    }
    m_pauseBusy = false;
}

void ScShareAudio::follow()
{
    if (!m_wanted || !m_sound->running())
        return;
    if (m_sound->follow())
        return;
    TdxLog::line(QStringLiteral("share sound: stopped - the sound server went away"));
    stop();
}
