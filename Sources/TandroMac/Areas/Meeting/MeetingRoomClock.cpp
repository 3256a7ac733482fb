// The room's own information, the one-second room clock and the join, leave and admission cues.
#include "MeetingSession.h"

#include "MtAudioHardware.h"
#include "MtJson.h"
#include "MtSounds.h"

#include "RoomClient.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QJsonArray>

namespace {
// Reacts to what the room reports about itself and drives the work that repeats every second.
// tickRoomTimer raises the clock, checks the speaker volume and calls the per-second steps of
// other features, leaving early when the room or the session has ended. onRoomInfo runs the policy
// step on the first report and turns the recorded flag into the recording state, at once when it
// goes on but after a grace time when it goes off. The cues for joining, leaving, admission and
// the end of a recording are chosen here too.
constexpr int kRecGraceMs = 5000;
constexpr qint64 kQuietEntrySeconds = 8;
} // namespace

MtSounds &MeetingSession::sounds() const
{
    return m_deps.sounds ? *m_deps.sounds : MtSounds::shared();
}

MtAudioHardware &MeetingSession::hardware() const
{
    return m_deps.hardware ? *m_deps.hardware : MtAudioHardware::system();
}

void MeetingSession::startSecondTimer()
{
    // Cancelling the old timer first keeps a second connect from leaving two timers running, which
    // would make the clock count double.
    if (m_secondTimer)
        m_secondTimer->cancel();
    m_secondTimer.reset();
    QPointer<MeetingSession> self(this);
    m_secondTimer = m_deps.clock->schedule(1000, true, [self] {
        if (self)
            self->tickRoomTimer();
    });
}

void MeetingSession::tickRoomTimer()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    QPointer<MeetingSession> self(this);
    const QDateTime now = m_deps.clock->now();
    set(m_clock, m_clock + 1);
    // Room information normally takes this card down. If none comes, the card goes by itself once
    // more than 30 seconds have passed since entry.
    if (m_connectingCard && m_roomStart.isValid() && m_roomStart.secsTo(now) > 30)
        set(m_connectingCard, false);

    bool low = false;
    if (!m_volBannerClosed && !audioLeft()) {
        // An output whose volume cannot be read does not count as low. A volume of 0.19 raises the
        // banner and 0.2 does not, unless the output is muted.
        if (const auto out = hardware().output(m_devices->speakerId()); out && out->volume)
            low = out->muted || *out->volume < 0.2;
    }
    set(m_volBanner, low);

    pruneFloats();
    netLossTick();
    // The steps above can end the room or the session, so both are checked again before the rest
    // runs.
    if (!self || !m_mtPhase.is(MtPhase::Kind::Room))
        return;
    if (m_clock % 5 == 0)
        reloadPrefs();
    syncVideoFx();
    recSyncLocal();
    layoutBeaconTick();
    b3Tick();
    hooks().a11yDimSync();
    if (!self)
        return;
    dmEntryTick();
    if (self)
        b5Tick();
}

void MeetingSession::reloadPrefs()
{
    set(m_mirror, SettingsStore::shared().boolValue(QStringLiteral("video.mirror"), true));
    set(m_showTimer, SettingsStore::shared().boolValue(QStringLiteral("meetings.showTimer"), false));
}

int MeetingSession::meetingSeconds() const
{
    const QDateTime now = m_deps.clock->now();
    const double nowMs = double(now.toMSecsSinceEpoch());
    // A creation time later than the local clock is not used, since it would give a negative
    // length. The time of our own entry is the fallback.
    if (m_roomCreatedMs > 0 && m_roomCreatedMs <= nowMs)
        return int((nowMs - m_roomCreatedMs) / 1000.0);
    return m_roomStart.isValid() ? int(m_roomStart.msecsTo(now) / 1000) : 0;
}

int MeetingSession::recordingSeconds() const
{
    const QDateTime now = m_deps.clock->now();
    double seconds = 0;
    if (m_recStartMs > 0)
        seconds = (double(now.toMSecsSinceEpoch()) - m_recStartMs) / 1000.0;
    else if (m_roomStart.isValid())
        seconds = double(m_roomStart.msecsTo(now)) / 1000.0;
    // A clock that was set back would give a negative number; it is shown as 0.
    return std::max(0, int(seconds));
}

void MeetingSession::volBannerUp()
{
    if (hardware().turnUpSpeakerVolume(m_devices->speakerId()))
        TdxLog::line(QStringLiteral("meeting: Turn up volume - the speaker is at 50 % now"));
    set(m_volBanner, false);
}

void MeetingSession::closeVolBanner()
{
    // Without this flag the next tick would raise the banner again. volBannerUp does not set it,
    // so after turning up the volume the banner can return.
    m_volBannerClosed = true;
    set(m_volBanner, false);
}

void MeetingSession::onRoomInfo(bool recording)
{
    if (!m_mtPhase.is(MtPhase::Kind::Room))
        return;
    set(m_connectingCard, false);
    const double nowMs = double(m_deps.clock->now().toMSecsSinceEpoch());
    // Zero means not known yet, so later reports ask again until the client has a creation time.
    if (m_roomCreatedMs == 0 && m_room) {
        if (const auto created = m_room->creationTime())
            m_roomCreatedMs = double(created->toMSecsSinceEpoch());
    }
    if (!m_policyDone)
        onFirstRoomInfo();
    // An encrypted meeting's recorder hears nothing worth showing.
    if (recording && !isE2EE()) {
        m_recFalsePending = false;
        // Raising the generation makes a waiting stop timer do nothing. If recording goes off at 0
        // s and on again at 3 s, the timer at 5 s finds a newer number and the recording state
        // never drops.
        ++m_recGraceGen;
        if (m_recording) {
            m_recInfoSeen = true;
        } else {
            const bool seenBefore = m_recInfoSeen;
            double start = nowMs;
            // A recording found by the first report is taken to have run since the room was
            // created: entering at 10:20 a room made at 10:00 shows 20 minutes. One that starts
            // later counts from now.
            if (!seenBefore && m_roomCreatedMs > 0 && m_roomCreatedMs <= nowMs)
                start = m_roomCreatedMs;
            m_recStartMs = start;
            TdxLog::line(QStringLiteral("recording: the room is being recorded"));
            set(m_recording, true);
            m_recInfoSeen = true;
            recStarted(!seenBefore);
        }
        refreshParticipants();
        return;
    }
    m_recInfoSeen = true;
    // Further off reports during the grace time do not restart it.
    if (!m_recording || m_recFalsePending)
        return;
    m_recFalsePending = true;
    const int gen = ++m_recGraceGen;
    QPointer<MeetingSession> self(this);
    mtAfter(*m_deps.clock, kRecGraceMs, [self, gen] {
        if (!self || self->m_recGraceGen != gen || !self->m_recFalsePending)
            return;
        self->m_recFalsePending = false;
        self->set(self->m_recording, false);
        self->set(self->m_recPaused, false);
        if (self->menu() == MtMenu::RecordCard || self->menu() == MtMenu::RecordCardFromMore)
            self->setMenu(std::nullopt);
        self->m_recStartMs = 0;
        TdxLog::line(QStringLiteral("recording: stopped (still off after 5 s)"));
        self->recStoppedPrompt();
        if (self)
            self->refreshParticipants();
    });
}

void MeetingSession::onFirstRoomInfo()
{
    m_policyDone = true;
    m_reactOnly.clear();
    if (m_grantSettings) {
        const QJsonValue allowed = m_grantSettings->value(QStringLiteral("reactionsAllowed"));
        if (allowed.isArray()) {
            for (const QJsonValue &v : allowed.toArray()) {
                if (v.isString())
                    m_reactOnly.append(v.toString());
            }
            // An array without a single string turns reactions off. When there is no array at all,
            // m_reactOnly is empty too, but the permission is left as it was.
            if (m_reactOnly.isEmpty()) {
                MtSecurity s = security();
                s.allowReactions = false;
                setSecurity(s);
            }
        }
    }
    // Comes last, because its decision takes m_reactOnly and the security set above as input.
    dmOnFirstRoomInfo();
}

void MeetingSession::recStoppedPrompt()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || audioLeft())
        return;
    if (!SettingsStore::shared().boolValue(QStringLiteral("recording.voicePrompt"), true) || !recPromptAllowed())
        return;
    sounds().play(MtSounds::RecordingStopped, m_devices->speakerId());
}

void MeetingSession::joinLeaveSound(const QString &identity, bool joined)
{
    const QDateTime now = m_deps.clock->now();
    std::optional<bool> meetingFlag;
    if (m_grantSettings) {
        if (const auto client = MtJson::object(*m_grantSettings, QStringLiteral("client")))
            meetingFlag = MtJson::flag(*client, QStringLiteral("joinSound"));
    }
    // The admission cue replaces the join sound and is heard even when join and leave sounds are
    // switched off.
    if (joined && m_isHost && m_hostTools->takeAdmitted()) {
        sounds().play(MtSounds::Admitted, m_devices->speakerId());
        return;
    }
    const bool on =
        meetingFlag == true ||
        (meetingFlag != true && SettingsStore::shared().boolValue(QStringLiteral("meetings.joinLeaveSound"), false));
    if (!on || identity.isEmpty())
        return;
    // Nothing is heard in the first 8 seconds after entry, so peers reported during that time make
    // no sound.
    if (!m_roomStart.isValid() || m_roomStart.secsTo(now) < kQuietEntrySeconds)
        return;
    sounds().play(joined ? MtSounds::Joined : MtSounds::Left, m_devices->speakerId());
}
