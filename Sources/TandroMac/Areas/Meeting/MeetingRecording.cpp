// Cloud recording as the service runs it (confirmation, announcements, the live state) and
// recording on this computer through the installed hook.
#include "MeetingSession.h"

#include "MtApi.h"
#include "MtJson.h"
#include "MtSounds.h"

#include "SettingsStore.h"
#include "TdxLog.h"

#include <QUrl>

namespace {

// Keeps the service's recording metadata and acts on it: it asks the host for confirmation, plays
// voice prompts, starts automatic recording on this computer and applies the stop lock. Metadata
// arrives with the grant or through recFetchLive, which hands its answer to recApplyMeta before it
// decides on prompts and retries. Local recording is reached through the MtRecord hook, which may
// be absent, and recSyncLocal copies the recorder's state into the session's own flags. A flag for
// which the metadata gives no value counts as off.
bool flagOn(const QJsonObject &o, const char *key)
{
    return MtJson::flag(o, QLatin1String(key)).value_or(false);
}

// With an empty tail this is the path recFetchLive reads; recConfirmAnswer adds /start or /decline
// to it.
QString livePath(const QString &meetingId, const QString &tail = {})
{
    return QStringLiteral("/recordings/live/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)) + tail;
}

} // namespace

void MeetingSession::recOnGrant(const QJsonObject &grant)
{
    // Both are cleared first, so a grant without recording data carries nothing over from the
    // meeting before.
    m_recMeta.reset();
    set(m_recStopLocked, false);
    // A recording object at the top of the grant wins; the one inside meetingSettings is looked at
    // only when the first is missing.
    if (const auto rec = MtJson::object(grant, QStringLiteral("recording")))
        m_recMeta = *rec;
    else if (const auto settings = MtJson::object(grant, QStringLiteral("meetingSettings")))
        if (const auto inner = MtJson::object(*settings, QStringLiteral("recording")))
            m_recMeta = *inner;
}

void MeetingSession::recApplyMeta(const QJsonObject &meta)
{
    m_recMeta = meta;
    // Without a locked object the stop lock keeps its last value. With one, a missing
    // stopRecording turns the lock off.
    if (const auto locked = MtJson::object(meta, QStringLiteral("locked"))) {
        set(m_recStopLocked, flagOn(*locked, "stopRecording"));
        MtRecordHook *hook = MtRecord::hook();
        MtLocalRecorder *active = hook ? hook->active() : nullptr;
        // Under the lock recTogglePauseLocal does nothing, so a recorder that is paused when the
        // lock arrives has to be resumed here. Otherwise the user could not get it going again.
        if (m_recStopLocked && active && active->isRecording() && active->isPaused()) {
            active->resume();
            recSyncLocal();
        }
    }
    if (m_mtPhase.is(MtPhase::Kind::Room) && m_isHost && flagOn(meta, "pendingConfirm") && !m_recording)
        recHostConfirm();
}

void MeetingSession::recHostConfirm()
{
    // recApplyMeta can run again with the same pendingConfirm, and m_recConfirmOpen keeps that
    // from opening a second question. Another open dialog also ends the call, with nothing queued;
    // a later metadata update has to bring the question up again.
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || m_recConfirmOpen || m_recording || m_dialog)
        return;
    m_recConfirmOpen = true;
    MtDialog d;
    d.kind = MtDialog::Plain::RecConfirm;
    d.title = QStringLiteral("Start recording this meeting?");
    d.message = QStringLiteral("Your settings record this meeting automatically and ask you first.\n\nEveryone in the "
                               "meeting will be told that it is being recorded.");
    d.primary = QStringLiteral("Record");
    d.close = QStringLiteral("Not now");
    openDialog(std::move(d));
}

void MeetingSession::recConfirmAnswer(bool start)
{
    // Cleared before the checks, so an answer given after the room has ended still lets the
    // question be asked another time.
    m_recConfirmOpen = false;
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || m_meetingId.isEmpty())
        return;
    TdxLog::line(QStringLiteral("recording: the host chose ") +
                 (start ? QStringLiteral("Record") : QStringLiteral("Not now")) +
                 QStringLiteral(" (ask host to confirm)"));
    QPointer<MeetingSession> self(this);
    [](QPointer<MeetingSession> self, QString path, bool start) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("POST"), path, QJsonObject());
        // Only a failed start is shown to the host. A failed decline passes without a notice, and
        // so does a reply that comes after the room has ended.
        if (r.ok || !start || !self || !self->m_mtPhase.is(MtPhase::Kind::Room))
            co_return;
        const QString text = r.message(QStringLiteral("The recording could not be started."));
        self->showNotice(text, 2500, noticeKind(text));
    }(self, livePath(m_meetingId, start ? QStringLiteral("/start") : QStringLiteral("/decline")), start);
}

void MeetingSession::recFetchLive()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || m_meetingId.isEmpty())
        return;
    QPointer<MeetingSession> self(this);
    [](QPointer<MeetingSession> self, QString meetingId) -> QCoro::Task<> {
        const MtApiResult r = co_await MtApi::call(QStringLiteral("GET"), livePath(meetingId));
        // A late reply for an earlier meeting, or one that comes after the host role is lost, must
        // not overwrite the current metadata.
        if (!self || !self->m_mtPhase.is(MtPhase::Kind::Room) || !self->m_isHost || self->m_meetingId != meetingId ||
            !r.ok)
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
        // A voicePrompt that is absent or not a string counts as "all". The values for guests or
        // none rule out the early prompt.
        const bool promptAll = !prompt.isString() || prompt.toString() == QLatin1String("all");
        // Plays the prompt before the room reports a recording, when automatic cloud recording
        // needs no confirmation. m_recEarlyAt keeps a repeated fetch from playing it again and
        // lets recStarted know that it has been heard.
        if (flagOn(*rec, "autoRecording") && flagOn(*rec, "cloudRecording") && !flagOn(*rec, "askHostConfirm") &&
            !flagOn(*rec, "pendingConfirm") && !flagOn(*rec, "declined") && !self->m_recording && !self->m_recEarlyAt &&
            promptAll && SettingsStore::shared().boolValue(QStringLiteral("recording.voicePrompt"), true) &&
            !self->audioLeft()) {
            self->m_recEarlyAt = self->m_deps.clock->now();
            TdxLog::line(QStringLiteral("recording: early voice prompt (automatic recording is starting)"));
            self->sounds().play(MtSounds::RecordingOnJoin, self->m_speakerId);
        }
        MtRecordHook *hook = MtRecord::hook();
        // A recorder that is already running is left alone, so a repeated fetch does not start
        // another.
        if (flagOn(*rec, "autoLocal") && hook && !(hook->active() && hook->active()->isRecording())) {
            TdxLog::line(QStringLiteral("recording: automatic recording on this computer starts"));
            hook->start(self.data(), self->m_topic);
            self->recSyncLocal();
        }
        if (flagOn(*rec, "autoRecording") && flagOn(*rec, "askHostConfirm") && !flagOn(*rec, "pendingConfirm") &&
            !flagOn(*rec, "active") && !flagOn(*rec, "declined") && !self->m_recording) {
            // The confirmation may not be pending yet, so the live state is fetched again after 4
            // seconds. From a counter of 0, the counts 1, 2 and 3 each schedule one more fetch and
            // the count of 4 ends it.
            if (++self->m_recLiveTries <= 3) {
                mtAfter(*self->m_deps.clock, 4000, [self] {
                    if (self)
                        self->recFetchLive();
                });
            }
        }
    }(self, m_meetingId);
}

void MeetingSession::recStarted(bool onJoin)
{
    const bool prompt =
        SettingsStore::shared().boolValue(QStringLiteral("recording.voicePrompt"), true) && recPromptAllowed();
    TdxLog::line(QStringLiteral("recording: prompt (voice ") +
                 (prompt && !audioLeft() ? QStringLiteral("on") : QStringLiteral("off")) + u')');
    const QDateTime now = m_deps.clock->now();
    // An early prompt less than 60 seconds old stands in for this one. If it was played 20 seconds
    // ago, nothing more is heard; at 60 seconds the sound plays. The mark is cleared in both
    // cases, so it covers one start only.
    const bool early = m_recEarlyAt && m_recEarlyAt->msecsTo(now) < 60000;
    m_recEarlyAt.reset();
    if (prompt && !early && !audioLeft())
        sounds().play(onJoin ? MtSounds::RecordingOnJoin : MtSounds::RecordingStarted, m_speakerId);
}

bool MeetingSession::recPromptAllowed() const
{
    // Missing metadata, a value that is not a string and an unknown word all end up as allowed;
    // only "none" silences everyone, and "guests" silences the host.
    const QJsonValue v = m_recMeta ? m_recMeta->value(QStringLiteral("voicePrompt")) : QJsonValue();
    const QString who = v.isString() ? v.toString() : QStringLiteral("all");
    if (who == QLatin1String("none"))
        return false;
    if (who == QLatin1String("guests"))
        return !m_isHost;
    return true;
}

void MeetingSession::recToggleLocal()
{
    MtRecordHook *hook = MtRecord::hook();
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !m_isHost || !hook)
        return;
    MtLocalRecorder *active = hook->active();
    if (active && active->isRecording()) {
        // The lock bars stopping only: a host with no recording running can still start one.
        if (m_recStopLocked)
            return;
        hook->stop(false);
    } else {
        hook->start(this, m_topic);
    }
    recSyncLocal();
}

void MeetingSession::recTogglePauseLocal()
{
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    if (!m_mtPhase.is(MtPhase::Kind::Room) || !active || !active->isRecording() || m_recStopLocked)
        return;
    if (active->isPaused())
        active->resume();
    else
        active->pause();
    recSyncLocal();
}

void MeetingSession::recSyncLocal()
{
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    // Paused is tied to recording, so a recorder that has ended or a missing hook clears both
    // flags. The room clock calls this every second, which picks up changes made outside these
    // methods.
    const bool recording = active && active->isRecording();
    set(m_localRecording, recording);
    set(m_localRecPaused, recording && active->isPaused());
}

void MeetingSession::recTearDown()
{
    MtRecordHook *hook = MtRecord::hook();
    MtLocalRecorder *active = hook ? hook->active() : nullptr;
    // The stop lock is not consulted here: the tear-down finishes a running local recording in any
    // case.
    if (active && active->isRecording())
        active->finish(true);
    set(m_localRecording, false);
    set(m_localRecPaused, false);
    set(m_recPaused, false);
    m_recConfirmOpen = false;
}

QString MeetingSession::recTileLabel() const
{
    return m_recording || m_localRecording ? QStringLiteral("Recording") : QStringLiteral("Record");
}

QVariantList MeetingSession::recordMenuRows() const
{
    QVariantList out;
    // The action travels to the menu as a plain int and comes back to recordMenuChoose, which
    // casts it to the same enum.
    for (const MtRecordMenu::Row &row : MtRecordMenu::rows(MtRecord::hook() != nullptr, m_localRecording,
                                                           m_localRecPaused, m_recStopLocked, m_recording))
        out.append(QVariantMap{{QStringLiteral("title"), row.title}, {QStringLiteral("action"), int(row.action)}});
    return out;
}

QString MeetingSession::recordMenuChoose(int action)
{
    switch (MtRecordMenu::Action(action)) {
    case MtRecordMenu::Action::PauseResume:
        recTogglePauseLocal();
        break;
    // Both rows lead to the same toggle, so the recorder's state at the moment of the choice
    // decides, not the title that was shown.
    case MtRecordMenu::Action::Stop:
    case MtRecordMenu::Action::Start:
        recToggleLocal();
        break;
    case MtRecordMenu::Action::CloudCard:
        // The only action that returns a name; the others do their work here and return an empty
        // string.
        return QStringLiteral("recordCardFromMore");
    }
    return {};
}
