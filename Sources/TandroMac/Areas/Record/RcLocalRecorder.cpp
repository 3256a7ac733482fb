/*
 * Runs the local recording of one meeting. Starting checks the connection, the host role and the
 * free space, makes a meeting folder, opens the writer and then attaches the tap that feeds it;
 * finishing takes these down in reverse. Each finished file joins a pending list, and when the
 * meeting ends the whole list goes to the conversion window. A one-second timer watches for a
 * failed writer, a filling drive and the end of the meeting. Whether a writer exists decides if a
 * recording runs; the flags mirror that for the interface.
 */
#include "RcLocalRecorder.h"

#include "RecordingSettings.h"
#include "LocalParticipant.h"
#include "MeetingDialogs.h"
#include "MeetingJoin.h"
#include "MeetingRecording.h"
#include "MeetingSession.h"
#include "RcAdminLock.h"
#include "RcConvertWindow.h"
#include "RcFolders.h"
#include "RcLibrary.h"
#include "RcRegistry.h"
#include "RcTap.h"
#include "RcWriter.h"
#include "RoomClient.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QDir>

namespace {

constexpr qint64 kMiB = 1048576;
const QString kNoSpace = QStringLiteral("There is not enough free space in the recording folder. Free up space, or "
                                        "choose another folder in Settings > Recording.");
const QString kRequired = QStringLiteral("Automatic recording is locked on by your account admin, so this recording "
                                         "can't be paused or stopped.");

// Null when the bridge's object is not a MeetingSession. Callers then fall back to the room and
// the join data.
MeetingSession *sessionOf(MeetingBridge *bridge)
{
    return bridge ? qobject_cast<MeetingSession *>(bridge->bridgeObject()) : nullptr;
}

bool connected(MeetingBridge *bridge)
{
    return bridge && bridge->room() && bridge->room()->connectionState() == tandro::room::ConnectionState::Connected;
}

// When the static function freeSpaceOf is set, it replaces the real reading. No value means the
// space is unknown.
std::optional<qint64> freeSpace(const QString &dir)
{
    return RcLocalRecorder::freeSpaceOf ? RcLocalRecorder::freeSpaceOf(dir) : RcFolders::freeSpace(dir);
}

} // namespace

RcLocalRecorder::RcLocalRecorder(MeetingBridge *bridge, RcRegistry &registry, RcLibrary &library, ScShareState &share,
                                 SettingsStore &settings, RcTapHubs tap)
    : m_registry(registry)
    , m_library(library)
    , m_share(share)
    , m_settings(settings)
    , m_tapHubs(tap)
    , m_bridge(bridge)
    , m_sharePill(share)
{
    m_watch.setInterval(1000);
    connect(&m_watch, &QTimer::timeout, this, &RcLocalRecorder::watchTick);
    m_adminLocked = RcAdminLock::on();
    m_registry.add(this, bridge);
    // Queued, so the panel is updated from the event loop and not in the middle of the share
    // state's own change.
    connect(&m_share, &ScShareState::changed, this, &RcLocalRecorder::syncSharePill, Qt::QueuedConnection);
    // The panel is up before the capture of a starting share begins.
    m_share.willStart.push_back([self = QPointer<RcLocalRecorder>(this)] {
        // The callback stays in the share state's list and may outlive this recorder; the QPointer
        // is null by then.
        if (self && self->m_isRecording)
            self->m_sharePill.show(self);
    });
}

void RcLocalRecorder::syncSharePill()
{
    // The panel needs both a recording and a share, so this runs whenever either one changes.
    if (m_isRecording && m_share.sharing())
        m_sharePill.show(this);
    else
        m_sharePill.close();
}

RcLocalRecorder::~RcLocalRecorder()
{
    // The tap holds a reference to the writer and must go first. The file keeps its writing name
    // and isn't handed to conversion here; RcLibrary renames it at a later listing.
    if (m_writer) {
        m_tap.reset();
        m_writer->stop();
    }
}

bool RcLocalRecorder::isHost() const
{
    MeetingBridge *b = m_bridge.get();
    if (!b)
        return false;
    // The session's answer is final when there is one. Otherwise an identity starting with "host-"
    // is enough, and the join data decides last.
    if (MeetingSession *s = sessionOf(b))
        return s->isHost();
    if (b->room() && b->room()->localParticipant().identity().startsWith(QLatin1String("host-")))
        return true;
    return b->join().asHost;
}

QString RcLocalRecorder::topic() const
{
    MeetingBridge *b = m_bridge.get();
    QString t;
    if (MeetingSession *s = sessionOf(b))
        t = s->topic();
    else if (b)
        t = b->join().title;
    // Also reached when a session exists but has an empty topic; the join title is not tried in
    // that case.
    if (t.isEmpty() && b && b->room())
        t = b->room()->name();
    return t.isEmpty() ? QStringLiteral("Tandro Meeting") : t;
}

QString RcLocalRecorder::meetingId() const
{
    MeetingBridge *b = m_bridge.get();
    if (MeetingSession *s = sessionOf(b))
        return s->meetingId();
    return b ? b->join().id.digits() : QString();
}

void RcLocalRecorder::notice(const QString &title, const QString &message)
{
    TdxLog::line(QStringLiteral("lrec: notice - ") + title);
    // Without a session there is no dialog to open, and the log line is all that remains.
    if (MeetingSession *s = sessionOf(m_bridge.get())) {
        MtDialog d;
        d.kind = MtDialog::Plain::Note;
        d.title = title;
        d.message = message;
        d.close = QStringLiteral("OK");
        s->features()->dialogs->openDialog(d);
    }
}

void RcLocalRecorder::changed()
{
    emit stateChanged();
}

void RcLocalRecorder::start(const QString &givenTopic)
{
    MeetingBridge *bridge = m_bridge.get();
    // A running recording, a missing connection or a participant who is not the host ends the call
    // without a notice.
    if (m_writer || !connected(bridge) || !isHost())
        return;
    const QString t = givenTopic.isEmpty() ? topic() : givenTopic;
    const QString root = RcFolders::folder(m_settings);
    // Needs 500 MiB to begin. When the space can't be read the recording starts anyway.
    if (const auto space = freeSpace(root); space && *space < 500 * kMiB) {
        TdxLog::line(QStringLiteral("lrec: start refused - %1 MB free").arg(*space / kMiB));
        notice(QStringLiteral("Unable to record"),
               QStringLiteral("Tandro could not start recording on this computer.\n\n") + kNoSpace);
        return;
    }
    QString error;
    std::unique_ptr<RcWriter> writer;
    const std::optional<QString> dir = RcFolders::newMeetingFolder(m_settings, t);
    if (!dir)
        error = QStringLiteral("The recording folder could not be created.");
    else
        writer = RcWriter::start(QDir(*dir).filePath(RcFolders::kWriting), {}, &error);
    if (!writer) {
        TdxLog::line(QStringLiteral("lrec: start failed - ") + error);
        // Takes the new folder away again, so a failed start leaves no empty meeting behind.
        if (dir)
            RcFolders::removeEmptyMeetingFolder(*dir);
        notice(QStringLiteral("Unable to record"),
               QStringLiteral("Tandro could not start recording on this computer.") +
                   (error.isEmpty() ? QString() : QStringLiteral("\n\n") + error));
        return;
    }
    m_dir = *dir;
    m_writer = std::move(writer);
    TdxLog::line(QStringLiteral("lrec: recording on this computer - ") + m_dir);
    // The result is not used: a missing description file doesn't stop the recording.
    RcFolders::writeMeetingInfo(m_dir, t, meetingId());
    // The tap is given a reference to the writer, so m_writer has to be set before this and
    // outlive the tap.
    m_tap = std::make_unique<RcTap>(bridge, *m_writer, m_tapHubs.audio(), m_tapHubs.board());
    m_tap->start();
    m_isPaused = false;
    m_isRecording = true;
    // The connection was checked on entry, so a later Disconnected state counts as the end of the
    // meeting.
    m_wasConnected = true;
    // The timer may still be running from an earlier recording, because a plain stop leaves it on.
    if (!m_watch.isActive())
        m_watch.start();
    changed();
    emit m_library.changed();
    syncSharePill();
}

void RcLocalRecorder::pause()
{
    // The stop lock blocks pausing but not resuming, so a recording paused before the lock can
    // still go on.
    if (!m_writer || m_writer->isPaused() || m_stopLocked)
        return;
    m_writer->pause();
    m_isPaused = true;
    TdxLog::line(QStringLiteral("lrec: paused"));
    changed();
}

void RcLocalRecorder::resume()
{
    if (!m_writer || !m_writer->isPaused())
        return;
    m_writer->resume();
    m_isPaused = false;
    TdxLog::line(QStringLiteral("lrec: resumed"));
    changed();
}

void RcLocalRecorder::togglePause()
{
    // The stored flag and the current setting are both asked, so a lock applies even before
    // setAdminLocked() has reported it.
    if (m_adminLocked || RcAdminLock::on()) {
        notice(QStringLiteral("Recording is required"), kRequired);
        return;
    }
    m_isPaused ? resume() : pause();
}

void RcLocalRecorder::stop()
{
    if (m_adminLocked || RcAdminLock::on()) {
        notice(QStringLiteral("Recording is required"), kRequired);
        return;
    }
    finish(false);
}

// With showConvert false this ends one recording and respects the stop lock. With true the meeting
// is over: the lock is ignored, the timer stops and the pending files are converted, even if no
// writer is running. The pending list is emptied as it is handed over, so a second call can't pass
// on the same files.
void RcLocalRecorder::finish(bool showConvert)
{
    if (!showConvert && m_stopLocked)
        return;
    if (m_writer) {
        // No more media may reach the writer once it stops, so the tap goes first.
        m_tap.reset();
        const bool whole = m_writer->stop();
        // Path and error are copied out because the writer is destroyed just below.
        const QString written = m_writer->path();
        const QString failure = m_writer->error();
        m_writer.reset();
        // A failed writer's file still plays up to its last update: it is kept as it is.
        const bool kept = QFileInfo(written).isFile() && QFileInfo(written).size() > 0;
        if (kept) {
            // If the rename fails this is still the old path, so the pending entry points at a
            // file that exists.
            const QString path = RcFolders::adoptWritingFile(written);
            m_pending.append(path);
            TdxLog::line(QStringLiteral("lrec: stopped - ") + path +
                         (whole ? QString() : QStringLiteral(" (") + failure + u')'));
        } else {
            TdxLog::line(QStringLiteral("lrec: stopped - nothing was written"));
            RcFolders::removeEmptyMeetingFolder(m_dir);
        }
        m_dir.clear();
    }
    m_isPaused = false;
    const bool was = m_isRecording;
    m_isRecording = false;
    // After a plain stop the timer goes on: its tick is what notices the end of the meeting and
    // converts the pending files.
    if (showConvert)
        m_watch.stop();
    if (was)
        changed();
    emit m_library.changed();
    syncSharePill();
    // The meeting is over: everything it recorded is converted now.
    if (showConvert && !m_pending.isEmpty())
        RcConvertWindow::show(std::exchange(m_pending, {}),
                              RecordingSettings::read(m_settings).askLocation, m_library, m_settings,
                              {}, true);
}

void RcLocalRecorder::watchTick()
{
    MeetingSession *s = sessionOf(m_bridge.get());
    // The lock is polled, so a change reaches the interface within about a second.
    if (s && s->features()->recorder->recStopLocked() != m_stopLocked) {
        m_stopLocked = s->features()->recorder->recStopLocked();
        emit stateChanged();
    }
    ++m_spaceTicks;
    // The writer failing (a full disk, a removed drive) ends the recording at once.
    if (m_writer && m_writer->failed()) {
        const QString why = m_writer->error();
        TdxLog::line(QStringLiteral("lrec: stopped - the file could not be written (") + why + u')');
        // finish(false) does nothing under the stop lock, but a writer that failed can't go on.
        // The lock is lifted for that one call and then restored.
        const bool locked = m_stopLocked;
        m_stopLocked = false;
        finish(false);
        m_stopLocked = locked;
        notice(QStringLiteral("Recording stopped"), kNoSpace);
    } else if (m_writer && m_spaceTicks % 5 == 0 && !m_dir.isEmpty()) {
        // Read on every fifth tick, about every five seconds. The limit of 150 MiB lies below the
        // 500 MiB needed to start, so a recording just allowed to start isn't stopped at once.
        if (const auto space = freeSpace(m_dir); space && *space < 150 * kMiB) {
            TdxLog::line(QStringLiteral("lrec: stopped - the drive is nearly full (%1 MB free)").arg(*space / kMiB));
            const bool locked = m_stopLocked;
            m_stopLocked = false;
            finish(false);
            m_stopLocked = locked;
            notice(QStringLiteral("Recording stopped"), kNoSpace);
        }
    }
    MeetingBridge *b = m_bridge.get();
    // Checked after the writer, so if a failure and the end of the meeting fall in one tick, the
    // file is already pending when finish(true) runs.
    if (connected(b)) {
        m_wasConnected = true;
        return;
    }
    // Only a vanished bridge or a full disconnect after a connection ends the meeting. Any other
    // state, such as one on the way to a connection, just waits for the next tick.
    if (!b ||
        (m_wasConnected && b->room() && b->room()->connectionState() == tandro::room::ConnectionState::Disconnected))
        finish(true);
}

void RcLocalRecorder::setAdminLocked(bool on)
{
    if (m_adminLocked == on)
        return;
    // The flag holds back togglePause() and stop() only. finish() doesn't look at it, so the end
    // of the meeting still closes a required recording.
    m_adminLocked = on;
    emit stateChanged();
}
