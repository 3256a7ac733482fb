#pragma once
// Recording on this computer, as the meeting reaches it: one hook object that the local
// recorder installs once per process. Until one is installed local recording is unavailable and
// the recording menu shows no local rows.

#include <QList>
#include <QString>

class MeetingBridge;

class MtLocalRecorder
{
public:
    virtual ~MtLocalRecorder() = default;
    virtual bool isRecording() const = 0;
    virtual bool isPaused() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void finish(bool showConvert) = 0;
};

class MtRecordHook
{
public:
    virtual ~MtRecordHook() = default;
    // The active recorder; null when none.
    virtual MtLocalRecorder *active() = 0;
    virtual void start(MeetingBridge *bridge, const QString &topic) = 0;
    virtual void stop(bool meetingEnded) = 0;
    // A meeting window's session was made (once per window).
    virtual void meetingOpened() {}
    // The account admin locked automatic recording on (true), or no longer (false).
    virtual void adminLocked(bool locked) { (void)locked; }
};

namespace MtRecord {
// The installed hook, or null. The recorder's owner keeps it alive. The meeting re-reads the
// active recorder's state once a second.
MtRecordHook *hook();
void setHook(MtRecordHook *hook);
} // namespace MtRecord

// The recording card's words and the host's recording menu, as the views draw them.
namespace MtRecordMenu {

enum class Action { PauseResume, Stop, Start, CloudCard };
struct Row
{
    QString title;
    Action action;
    bool operator==(const Row &) const = default;
};
QList<Row> rows(bool hookInstalled, bool localRecording, bool localRecPaused, bool recStopLocked, bool recording);

inline QString cardTitle()
{
    return QStringLiteral("Recording…");
}
inline QString cardSubtitle()
{
    return QStringLiteral("Cloud recording is on");
}
inline QString cardText(bool isHost)
{
    return isHost ? QStringLiteral("Your academy records this class to the cloud. The recording is in Recordings "
                                   "after the meeting.")
                  : QStringLiteral("The host is recording this meeting to the cloud.");
}
// "m:ss" under an hour, "h:mm:ss" from an hour on.
QString recClock(int seconds);

} // namespace MtRecordMenu
