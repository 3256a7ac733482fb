// The health lines of the run log after the first publish.
#include "MeetingSession.h"

#include "AudioDeviceManager.h"
#include "RoomClient.h"

namespace {

QString stateName(tandro::room::ConnectionState state)
{
    using S = tandro::room::ConnectionState;
    switch (state) {
    case S::Disconnected:
        return QStringLiteral(".disconnected");
    case S::Connecting:
        return QStringLiteral(".connecting");
    case S::Reconnecting:
        return QStringLiteral(".reconnecting");
    case S::Connected:
        return QStringLiteral(".connected");
    }
    // Reached only for a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new state is not handled.
    return QStringLiteral(".disconnected");
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

void MeetingSession::runRoomLine(const QString &label)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_room)
        return;
    tandro::room::LocalParticipant &me = m_room->localParticipant();
    int others = 0;
    int voices = 0;
    int pictures = 0;
    int videos = 0;
    for (const auto &p : m_room->remoteParticipants()) {
        // Participants with no identity or with this prefix count neither as others nor through
        // their tracks.
        if (p->identity().isEmpty() || p->identity().startsWith(QLatin1String("EG_")))
            continue;
        ++others;
        for (const auto &pub : p->trackPublications()) {
            if (pub->kind() == tandro::room::TrackKind::Audio) {
                voices += pub->track() ? 1 : 0;
            } else if (pub->kind() == tandro::room::TrackKind::Video) {
                // Publications are counted, not people: someone with two video publications, one
                // of them with a track, adds 1 to the others, 2 to the videos and 1 to the
                // pictures, which reads as "1 of 2".
                ++videos;
                pictures += pub->track() ? 1 : 0;
            }
        }
    }
    tandro::room::AudioDeviceManager &audio = audioManager();
    MtRun::step(label + QStringLiteral(": state ") + stateName(m_room->connectionState()) + QStringLiteral(", mic ") +
                onOff(me.isMicrophoneEnabled()) + QStringLiteral(", camera ") + onOff(me.isCameraEnabled()) +
                QStringLiteral(", others ") + QString::number(others) + QStringLiteral(", their voices heard ") +
                QString::number(voices) + QStringLiteral(", their pictures received ") + QString::number(pictures) +
                QStringLiteral(" of ") + QString::number(videos) + QStringLiteral(", tiles ") +
                QString::number(m_tiles.size()) + QStringLiteral(", microphone '") + audio.inputDevice().name +
                QStringLiteral("', speaker '") + audio.outputDevice().name + u'\'');
}

void MeetingSession::runHealthLater()
{
    QPointer<MeetingSession> self(this);
    // The number of the current join is kept, so that a line scheduled for one join is not written
    // during a later one.
    const int gen = m_joinGen;
    for (const auto &[ms, label] : {std::pair{5000, QStringLiteral("room after 5 s")},
                                    std::pair{20000, QStringLiteral("room after 20 s")}}) {
        mtAfter(*m_deps.clock, ms, [self, gen, label] {
            // m_leaving is also true while the media reconnect for a mode switch. A line that
            // falls due then is skipped, not postponed.
            if (!self || self->m_joinGen != gen || self->m_leaving)
                return;
            self->runRoomLine(label);
        });
    }
}
