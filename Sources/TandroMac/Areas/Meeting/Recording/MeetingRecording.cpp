// Cloud recording as the service runs it (confirmation, announcements, the live state) and
// recording on this computer through the installed hook.
#include "MeetingRecording.h"
#include "RecordingSettings.h"
#include "MeetingDataChannel.h"

#include "MeetingBridge.h"
#include "MeetingDialogs.h"
#include "MtApi.h"
#include "MtClock.h"
#include "MtJson.h"
#include "MtRecord.h"
#include "MtSounds.h"

#include "SettingsStore.h"
#include "TdxLog.h"

#include <utility>

#include <QPointer>
#include <QUrl>

namespace {

// A flag that MtJson::flag cannot supply counts as false, so the tests below treat an absent key
// as switched off.
bool flagOn(const QJsonObject &o, const char *key)
{
    return MtJson::flag(o, QLatin1String(key)).value_or(false);
}

// The id is percent-encoded so that it stays one path segment: "a/b" becomes
// /recordings/live/a%2Fb. The tail is appended as it is, so it must be ready path text such as
// "/start".
QString livePath(const QString &meetingId, const QString &tail = {})
{
    return QStringLiteral("/recordings/live/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) + tail;
}

} // namespace

MeetingRecording::MeetingRecording(MeetingDialogs &dialogs, MeetingDataChannel &data, MtClock &clock, Host &host,
                                   Seen seen, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_data(data)
    , m_clock(clock)
    , m_host(host)
    , m_seen(std::move(seen))
    , m_settings(settings)
{
    if (MtRecordHook *hook = MtRecord::hook())
        hook->meetingOpened();
    // Claims only the RecConfirm dialog; returning false for other kinds marks their answers as
    // not handled here.
    m_dialogs.addAnswer([this](const MtDialog &shown, bool primary, bool, const QString &) {
        if (!shown.is(MtDialog::Plain::RecConfirm))
            return false;
        recConfirmAnswer(primary);
        return true;
    });
}

// Every change of the two local flags goes through here, so views get localChanged once per real
// change and repeated syncs stay silent.
void MeetingRecording::setLocal(bool recording, bool paused)
{
    if (m_localRecording == recording && m_localRecPaused == paused)
        return;
    // Compared before the fields are overwritten. Pausing from (true, false) to (true, true)
    // updates the views but sends nothing to the room, as recording itself did not turn on or off.
    const bool turned = m_localRecording != recording;
    m_localRecording = recording;
    m_localRecPaused = paused;
    emit localChanged();
    if (turned) {
        // Must follow the assignments above, because announceLocal reads m_localRecording for the
        // packet. The empty list addresses everyone.
        announceLocal({}, false);
        m_host.a11yAnnounce(QStringLiteral("recording"),
                            recording ? QStringLiteral("Recording started") : QStringLiteral("Recording stopped"), false);
    }
}

void MeetingRecording::announceLocal(const QStringList &to, bool toNewcomer)
{
    if (!m_host.inRoom())
        return;
    // The "joined" key is added only for a seat that learns of a recording already running; its
    // receiver then picks the on-join cue instead of the started one in onPeerLocal.
    QVariantMap fields{{QStringLiteral("on"), m_localRecording}};
    if (toNewcomer)
        fields.insert(QStringLiteral("joined"), true);
    m_data.sendRoomData(kLocalPacket, fields, to);
}

void MeetingRecording::peerJoined(const QString &identity)
{
    // A newcomer learns at once that this meeting is being recorded here.
    if (m_localRecording && !identity.isEmpty())
        announceLocal({identity}, true);
}

void MeetingRecording::peerLeft(const QString &identity)
{
    // remove() returns how many entries went, so a participant who was not recording leaves
    // without a signal.
    if (m_peerRecording.remove(identity) > 0)
        emit othersChanged();
}

QString MeetingRecording::peerNotice(const QString &name, bool on)
{
    const QString who = name.isEmpty() ? QStringLiteral("A participant") : name;
    return on ? who + QStringLiteral(" is recording this meeting.") : who + QStringLiteral(" stopped recording.");
}

QString MeetingRecording::othersRecordingText() const
{
    if (m_peerRecording.isEmpty())
        return {};
    const QStringList names = m_peerRecording.values();
    if (names.size() == 1)
        return names.front() + QStringLiteral(" is recording this meeting on their computer");
    return names.join(QStringLiteral(", ")) + QStringLiteral(" are recording this meeting on their computers");
}

// Keeps the map of recording participants in step with their packets. A packet without a usable
// "on" counts as a stop, and one without a sender identity is dropped.
void MeetingRecording::onPeerLocal(const QString &identity, const QString &name, const QJsonObject &packet)
{
    if (identity.isEmpty())
        return;
    const bool on = MtJson::flag(packet, QStringLiteral("on")).value_or(false);
    const bool was = m_peerRecording.contains(identity);
    // Repeats are expected, since a recording is announced again after a room loss. They bring no
    // second notice or cue; a repeated "on" only refreshes a changed name, and a stop from someone
    // not listed does nothing.
    if (on == was) {
        if (on && m_peerRecording.value(identity) != name) {
            m_peerRecording.insert(identity, name);
            emit othersChanged();
        }
        return;
    }
    if (on)
        m_peerRecording.insert(identity, name);
    else
        m_peerRecording.remove(identity);
    emit othersChanged();
    const QString text = peerNotice(name, on);
    TdxLog::line(QStringLiteral("recording: ") + (on ? QStringLiteral("a participant records this meeting on their "
                                                                      "computer")
                                                     : QStringLiteral("a participant stopped recording on their "
                                                                      "computer")));
    m_host.noticeFor(text, 4000);
    m_host.a11yAnnounce(QStringLiteral("recording"), text, false);
    // The same spoken cues as a cloud recording's.
    const bool prompt = RecordingSettings::read(m_settings).voicePrompt && recPromptAllowed();
    if (prompt && !m_seen.audioLeft()) {
        const bool joined = MtJson::flag(packet, QStringLiteral("joined")).value_or(false);
        // A stop takes the stopped cue whatever "joined" says; the key only decides between the
        // two cues for a running recording.
        m_host.playCue(!on ? MtSounds::RecordingStopped : joined ? MtSounds::RecordingOnJoin : MtSounds::RecordingStarted);
    }
}

void MeetingRecording::setStopLocked(bool on)
{
    if (m_recStopLocked == on)
        return;
    m_recStopLocked = on;
    emit stopLockChanged();
}

// Takes the recording settings from a grant, preferring its own "recording" object to the one
// inside "meetingSettings". With neither, m_recMeta stays empty and nothing of an earlier grant
// survives. The settings are only stored here; onConnected applies their lock and confirmation
// once the room is up.
void MeetingRecording::recOnGrant(const QJsonObject &grant)
{
    m_recMeta.reset();
    setStopLocked(false);
    if (const auto rec = MtJson::object(grant, QStringLiteral("recording")))
        m_recMeta = *rec;
    else if (const auto settings = MtJson::object(grant, QStringLiteral("meetingSettings")))
        if (const auto inner = MtJson::object(*settings, QStringLiteral("recording")))
            m_recMeta = *inner;
}

void MeetingRecording::recApplyMeta(const QJsonObject &meta)
{
    m_recMeta = meta;
    // Settings without a "locked" object leave the present stop lock unchanged.
    if (const auto locked = MtJson::object(meta, QStringLiteral("locked"))) {
        setStopLocked(flagOn(*locked, "stopRecording"));
        MtRecordHook *hook = MtRecord::hook();
        MtLocalRecorder *active = hook ? hook->active() : nullptr;
        // Under the stop lock recTogglePauseLocal refuses to act, so a recording already paused
        // could no longer be resumed by the user. It is therefore set going as the lock arrives.
        if (m_recStopLocked && active && active->isRecording() && active->isPaused()) {
            active->resume();
            recSyncLocal();
        }
    }
    if (m_host.inRoom() && m_host.isHost() && flagOn(meta, "pendingConfirm") && !m_seen.cloudRecording())
        recHostConfirm();
}

void MeetingRecording::recHostConfirm()
{
    // With another dialog on screen nothing opens and m_recConfirmOpen stays false, so later
    // settings with "pendingConfirm" can still bring up the question.
    if (!m_host.inRoom() || !m_host.isHost() || m_recConfirmOpen || m_seen.cloudRecording() || m_dialogs.dialog())
        return;
    m_recConfirmOpen = true;
    MtDialog d;
    d.kind = MtDialog::Plain::RecConfirm;
    d.title = QStringLiteral("Start recording this meeting?");
    d.message = QStringLiteral("Your settings record this meeting automatically and ask you first.\n\nEveryone in the "
                               "meeting will be told that it is being recorded.");
    d.primary = QStringLiteral("Record");
    d.close = QStringLiteral("Not now");
    m_dialogs.openDialog(std::move(d));
}

void MeetingRecording::recConfirmAnswer(bool start)
{
    // Cleared before the checks, so that an answer given after leaving the room does not block the
    // next confirmation.
    m_recConfirmOpen = false;
    if (!m_host.inRoom() || !m_host.isHost() || m_host.meetingId().isEmpty())
        return;
    TdxLog::line(QStringLiteral("recording: the host chose ") +
                 (start ? QStringLiteral("Record") : QStringLiteral("Not now")) +
                 QStringLiteral(" (ask host to confirm)"));
    // The values go in as parameters because a coroutine copies those into its own frame; captures
    // would die with the temporary lambda at the first suspension. The QPointer shows after the
    // wait whether the object still exists.
    [](QPointer<MeetingRecording> self, QString path, bool start) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, QJsonObject());
        // Only a failed start is worth a notice to the host; a failed decline passes silently.
        if (r.ok || !start || !self || !self->m_host.inRoom())
            co_return;
        self->m_host.noticeFor(r.message(QStringLiteral("The recording could not be started.")), 2500);
    }(this, livePath(m_host.meetingId(), start ? QStringLiteral("/start") : QStringLiteral("/decline")), start);
}

// Asks the service for the live recording state, then applies it in order: settings and locks, the
// admin lock, the early voice prompt, automatic local recording, and last a possible retry.
void MeetingRecording::recFetchLive()
{
    if (!m_host.inRoom() || !m_host.isHost() || m_host.meetingId().isEmpty())
        return;
    [](QPointer<MeetingRecording> self, QString meetingId) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("GET"), livePath(meetingId));
        if (!self)
            co_return;
        Host &s = self->m_host;
        // The user may have left, lost the host role or entered another meeting during the
        // request; comparing the id keeps an old reply from changing the new meeting.
        if (!s.inRoom() || !s.isHost() || s.meetingId() != meetingId || !r.ok)
            co_return;
        const auto rec = MtJson::object(r.object(), QStringLiteral("recording"));
        if (!rec)
            co_return;
        self->recApplyMeta(*rec);
        const auto locked = MtJson::object(*rec, QStringLiteral("locked"));
        // The admin lock of local recording reaches the local recorder once it exists.
        const bool adminLock = locked && flagOn(*locked, "autoRecording") && flagOn(*rec, "autoLocal");
        self->postAdminLock(adminLock);
        const QJsonValue prompt = rec->value(QStringLiteral("voicePrompt"));
        // A missing or non-string value counts as "all". This seat is the host, so "guests" gives
        // no early prompt here.
        const bool promptAll = !prompt.isString() || prompt.toString() == QLatin1String("all");
        // The early prompt plays only when a cloud recording is due without any question to the
        // host, has not been declined and is not yet running. An m_recEarlyAt already set prevents
        // a second one on a later fetch.
        if (flagOn(*rec, "autoRecording") && flagOn(*rec, "cloudRecording") && !flagOn(*rec, "askHostConfirm") &&
            !flagOn(*rec, "pendingConfirm") && !flagOn(*rec, "declined") && !self->m_seen.cloudRecording() &&
            !self->m_recEarlyAt && promptAll &&
            RecordingSettings::read(self->m_settings).voicePrompt && !self->m_seen.audioLeft()) {
            // The time kept here lets recStarted recognise that this recording's cue was already
            // heard.
            self->m_recEarlyAt = self->m_clock.now();
            TdxLog::line(QStringLiteral("recording: early voice prompt (automatic recording is starting)"));
            s.playCue(MtSounds::RecordingOnJoin);
        }
        MtRecordHook *hook = MtRecord::hook();
        // A recorder already running is left alone, so fetching again does not start a second
        // recording.
        if (flagOn(*rec, "autoLocal") && hook && !(hook->active() && hook->active()->isRecording())) {
            TdxLog::line(QStringLiteral("recording: automatic recording on this computer starts"));
            hook->start(&self->m_data, s.topic());
            self->recSyncLocal();
        }
        // The host is to be asked, but the service does not report the question as pending yet, so
        // the state is fetched again shortly.
        if (flagOn(*rec, "autoRecording") && flagOn(*rec, "askHostConfirm") && !flagOn(*rec, "pendingConfirm") &&
            !flagOn(*rec, "active") && !flagOn(*rec, "declined") && !self->m_seen.cloudRecording()) {
            // The first fetch and up to three more, each 4 seconds after the previous reply: the
            // counter reaches 4 on the fourth reply and no timer follows. onConnected sets it back
            // to 0.
            if (++self->m_recLiveTries <= 3) {
                mtAfter(self->m_clock, 4000, [self] {
                    if (self)
                        self->recFetchLive();
                });
            }
        }
    }(this, m_host.meetingId());
}

void MeetingRecording::recStarted(bool onJoin)
{
    const bool prompt = RecordingSettings::read(m_settings).voicePrompt && recPromptAllowed();
    const bool audioLeft = m_seen.audioLeft();
    TdxLog::line(QStringLiteral("recording: prompt (voice ") +
                 (prompt && !audioLeft ? QStringLiteral("on") : QStringLiteral("off")) + u')');
    const QDateTime now = m_clock.now();
    // An early prompt less than 60 seconds old replaces this cue: after 59,999 ms the cue is
    // skipped, after 60,000 ms it plays.
    const bool early = m_recEarlyAt && m_recEarlyAt->msecsTo(now) < 60000;
    // Used up by this one start, so a second recording in the same meeting gets its own cue.
    m_recEarlyAt.reset();
    if (prompt && !early && !audioLeft)
        m_host.playCue(onJoin ? MtSounds::RecordingOnJoin : MtSounds::RecordingStarted);
    // The cue is not for everyone: a screen reader hears it in words, whatever the cue setting.
    m_host.a11yAnnounce(QStringLiteral("recording"),
                        onJoin ? QStringLiteral("This meeting is being recorded") : QStringLiteral("Recording started"),
                        false);
}

void MeetingRecording::recStopped()
{
    m_host.a11yAnnounce(QStringLiteral("recording"), QStringLiteral("Recording stopped"), false);
}

// Decides by the meeting's "voicePrompt": "none" silences every seat, "guests" silences the host
// alone. Missing settings, "all" and unknown words allow the prompt. The user's own switch is
// checked by the callers.
bool MeetingRecording::recPromptAllowed() const
{
    const QJsonValue v = m_recMeta ? m_recMeta->value(QStringLiteral("voicePrompt")) : QJsonValue();
    const QString who = v.isString() ? v.toString() : QStringLiteral("all");
    if (who == QLatin1String("none"))
        return false;
    if (who == QLatin1String("guests"))
        return !m_host.isHost();
    return true;
}

void MeetingRecording::recToggleLocal()
{
    MtRecordHook *hook = MtRecord::hook();
    if (m_host.inRoom() && !m_host.isHost() && hook) {
        // The shortcut reaches every seat; only the host records.
        m_host.noticeFor(QStringLiteral("Only the host can record this meeting on this computer."), 2500);
        return;
    }
    if (!m_host.inRoom() || !m_host.isHost() || !hook)
        return;
    MtLocalRecorder *active = hook->active();
    if (active && active->isRecording()) {
        // The lock forbids stopping only; starting a recording stays possible while it is set.
        if (m_recStopLocked)
            return;
        hook->stop(false);
    } else {
        hook->start(&m_data, m_host.topic());
    }
    // The flags are read back from the recorder instead of assumed, so a start that did not take
    // effect is not shown or announced.
    recSyncLocal();
}

void MeetingRecording::recTogglePauseLocal()
{
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    // Pausing is refused under the stop lock as well, since a paused recording would also leave a
    // gap.
    if (!m_host.inRoom() || !active || !active->isRecording() || m_recStopLocked)
        return;
    if (active->isPaused())
        active->resume();
    else
        active->pause();
    recSyncLocal();
}

// The recorder is the source of truth and the flags are a copy of it. Without a hook or an active
// recorder both become false, and "paused" can be true only while recording.
void MeetingRecording::recSyncLocal()
{
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    const bool recording = active && active->isRecording();
    setLocal(recording, recording && active->isPaused());
}

void MeetingRecording::holdForLoss()
{
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    // A recording the user has already paused is left out, so m_pausedForLoss marks only pauses
    // made here and resumeAfterLoss does not undo the user's choice.
    if (m_pausedForLoss || !active || !active->isRecording() || active->isPaused())
        return;
    active->pause();
    m_pausedForLoss = true;
    TdxLog::line(QStringLiteral("recording: paused while the room is away"));
    recSyncLocal();
}

void MeetingRecording::resumeAfterLoss()
{
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    // The exchange clears the mark even when nothing can be resumed, so it cannot affect a later
    // loss.
    if (std::exchange(m_pausedForLoss, false) && active && active->isRecording() && active->isPaused()) {
        active->resume();
        TdxLog::line(QStringLiteral("recording: goes on, the room is back"));
    }
    recSyncLocal();
    // Needs its own announcement: pausing and resuming leave m_localRecording true, so setLocal
    // sent nothing to the room.
    if (m_localRecording)
        announceLocal({}, true);
}

void MeetingRecording::recTearDown()
{
    m_pausedForLoss = false;
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    // The recorder is finished before the flags are cleared below; setLocal then tells the room
    // too, if this seat is still in it.
    if (active && active->isRecording())
        active->finish(true);
    setLocal(false, false);
    m_recConfirmOpen = false;
    if (!m_peerRecording.isEmpty()) {
        m_peerRecording.clear();
        emit othersChanged();
    }
}

void MeetingRecording::onRoomEntry()
{
    m_recConfirmOpen = false;
    // A prompt time left from the previous room could otherwise silence the first recording cue in
    // this one.
    m_recEarlyAt.reset();
    if (!m_peerRecording.isEmpty()) {
        m_peerRecording.clear();
        emit othersChanged();
    }
}

void MeetingRecording::onConnected()
{
    // Applied again now because recApplyMeta opens the host's confirmation only inside a room.
    if (m_recMeta)
        recApplyMeta(*m_recMeta);
    if (m_host.isHost()) {
        m_recLiveTries = 0;
        recFetchLive();
    }
}

QString MeetingRecording::recTileLabel() const
{
    return m_seen.cloudRecording() || m_localRecording ? QStringLiteral("Recording") : QStringLiteral("Record");
}

QVariantList MeetingRecording::recordMenuRows() const
{
    QVariantList out;
    // The rows are built from the current flags on each call, and the action travels as an int
    // that recordMenuChoose casts back.
    for (const MtRecordMenu::Row &row : MtRecordMenu::rows(MtRecord::hook() != nullptr, m_localRecording,
                                                           m_localRecPaused, m_recStopLocked, m_seen.cloudRecording()))
        out.append(QVariantMap{{QStringLiteral("title"), row.title}, {QStringLiteral("action"), int(row.action)}});
    return out;
}

QString MeetingRecording::recordMenuChoose(int action)
{
    switch (MtRecordMenu::Action(action)) {
    case MtRecordMenu::Action::PauseResume:
        recTogglePauseLocal();
        break;
    // Both rows lead to the same toggle, which decides by the recorder's state at that moment and
    // not by the row chosen.
    case MtRecordMenu::Action::Stop:
    case MtRecordMenu::Action::Start:
        recToggleLocal();
        break;
    case MtRecordMenu::Action::CloudCard:
        return QStringLiteral("recordCardFromMore");
    }
    return {};
}

void MeetingRecording::postAdminLock(bool locked)
{
    // No value means nothing was posted yet, so a first "not locked" is dropped. The calls false,
    // true, true, false post twice: locked, then not locked.
    if (!m_adminLockPosted) {
        if (!locked)
            return;
    } else if (*m_adminLockPosted == locked) {
        return;
    }
    m_adminLockPosted = locked;
    TdxLog::line(QStringLiteral("recording: automatic recording is ") +
                 (locked ? QStringLiteral("locked on by the account admin") : QStringLiteral("not locked")));
    if (MtRecordHook *hook = MtRecord::hook())
        hook->adminLocked(locked);
}
