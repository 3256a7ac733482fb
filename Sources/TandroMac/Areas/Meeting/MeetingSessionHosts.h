#pragma once
// What the meeting's features ask of their session, answered in one object the session owns, so
// the session's own interface stays its join, room and phase. For the session's .cpp files only.

#include "MeetingSessionState.h"
#include "MtMeetingFacts.h"

#include "TdxLog.h"

#include "MtSounds.h"
#include "MtViewerInk.h"

#include "RemoteParticipant.h"
#include "RoomClient.h"

#include <QJsonObject>

class MeetingSession::Hosts final : public MtMicMeter::Host,
                                    public MeetingDialogs::Host,
                                    public MeetingReactions::Host,
                                    public MeetingDataChannel::Host,
                                    public MeetingRecording::Host,
                                    public MeetingChat::Host,
                                    public MeetingPolicy::Host,
                                    public MtPrejoin::Host,
                                    public MeetingHostTools::Host,
                                    public MeetingTiles::Host,
                                    public MtDualShare::Host,
                                    public MeetingEncryption::Host,
                                    public MeetingRoomInfo::Host,
                                    public MeetingLocalMedia::Host,
                                    public MeetingMicMode::Host
{
public:
    explicit Hosts(MeetingSession &session)
        : s(session)
    {
    }

    // Who and where.
    bool inRoom() const override { return s.inRoom(); }
    bool isHost() const override { return s.isHost(); }
    bool isSample() const override { return s.isSample(); }
    bool isE2EE() const override { return s.m_d->features->encryption->isE2EE(); }
    bool leaving() const override { return s.leaving(); }
    int joinGen() const override { return s.joinGen(); }
    QString meetingId() const override { return s.meetingId(); }
    QString topic() const override { return s.topic(); }
    QString selfName() const override { return s.selfName(); }
    MeetingJoin join() const override { return s.join(); }
    MtPhase::Kind phaseKind() const override { return s.mtPhase().kind; }
    tandro::room::RoomClient *room() const override { return s.room(); }
    const std::optional<QJsonObject> &grantSettings() const override { return s.m_d->grantSettings; }
    const QDateTime &roomStart() const override { return s.m_d->roomStart; }
    QString chatToken() const override { return s.m_d->chatToken; }
    QString chatIdentity() const override { return s.m_d->chatIdentity; }
    bool avSettling() const override { return s.m_d->avSettling; }
    bool mediaSeatKept() const override { return !s.m_d->connectUrl.isEmpty() && !s.m_d->connectToken.isEmpty(); }
    std::shared_ptr<tandro::room::RemoteParticipant> peer(const QString &identity) const override
    {
        tandro::room::RoomClient *r = s.room();
        if (!r || identity.isEmpty())
            return nullptr;
        for (const auto &p : r->remoteParticipants()) {
            if (p && p->identity() == identity)
                return p;
        }
        return nullptr;
    }
    bool sharingScreen() const override
    {
        return s.m_d->room && s.m_d->room->localParticipant().firstScreenSharePublication();
    }

    // The window, the devices and the sound.
    MeetingWindowPort *windowPort() const override { return s.windowPort(); }
    MtShareControl *shareController() const override { return s.shareController(); }
    tandro::room::MediaDevices &mediaDevices() const override { return s.mediaDevices(); }
    tandro::room::AudioDeviceManager &roomAudio() const override { return s.m_d->audioManager(); }
    MtSounds &sounds() const override { return s.sounds(); }
    ScSoundMic &soundMic() const override { return s.m_d->hubs.soundMic; }
    bool pttActive() const override { return s.windowPort()->x().pttActive; }
    bool meterBarsHidden() const override { return s.windowPort()->x().barsHidden; }
    bool micLive() const override
    {
        return s.inRoom() && s.m_d->features->localMedia->micOn() && !s.m_d->features->localMedia->audioLeft();
    }
    void playCue(int cue) override { s.sounds().play(cue, s.m_d->features->devices->speakerId()); }
    void refreshDeviceLists() override { s.m_d->features->devices->refresh(); }
    void endMenuOpened(bool open) override { s.setEndMenuOpen(open); }
    void showPrejoinCard() override { s.setMtPhase(MtPhase::of(MtPhase::Kind::Prejoin)); }
    void attachInk(MtViewerInk &ink) override { ink.attach(&s); }

    // What the user is told.
    void noticeFor(const QString &text, int ms) override { s.m_d->cards->noticeFor(text, ms); }
    void infoNotice(const QString &text, int ms) override { s.m_d->cards->showNotice(text, ms, 0); }
    // A device the app cannot use is a problem to tell, never a confirmation's check mark.
    void notAllowedNotice(MtRun::Media media) override
    {
        s.m_d->cards->showNotice(MeetingLocalMedia::notAllowedText(media), 12000, 2);
    }
    void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly) override
    {
        s.a11yAnnounce(kind, text, hostOnly);
    }
    void speak(const QString &text) override
    {
        emit s.announce(text, true);
        s.windowPort()->a11ySay(text, true);
    }

    // The ways on and out.
    void setJoinName(const QString &name) override { s.setJoinName(name); }
    void beginJoin() override { s.m_d->beginJoin(); }
    void cancelJoin() override { s.cancelJoin(); }
    void leaveMeeting() override { s.leaveMeeting(); }
    void goHome() override { s.goHome(); }
    void tickRoomTimer() override { s.m_d->tickRoomTimer(); }
    void onFirstRoomInfo() override { s.m_d->onFirstRoomInfo(); }
    void reconnectMedia(int ignoreDisconnectMs) override { s.m_d->reconnectMedia(ignoreDisconnectMs); }
    void setE2eeRemovedAt(const std::optional<QDateTime> &at) override { s.m_d->e2eeRemovedAt = at; }
    void seatMoved() override
    {
        s.setSeatMovedAt(s.m_d->deps.clock->now());
        TdxLog::line(QStringLiteral("meeting: the server says this meeting was moved to another device"));
    }

private:
    MeetingSession &s;
};
