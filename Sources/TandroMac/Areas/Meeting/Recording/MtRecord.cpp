/*
 * Keeps the one program-wide pointer to the recording hook, null until setHook installs one, and
 * turns plain state values into menu rows and clock text without consulting that hook.
 */
#include "MtRecord.h"

namespace {
MtRecordHook *g_hook = nullptr;
}

MtRecordHook *MtRecord::hook()
{
    return g_hook;
}

void MtRecord::setHook(MtRecordHook *hook)
{
    g_hook = hook;
}

QList<MtRecordMenu::Row> MtRecordMenu::rows(bool hookInstalled, bool localRecording, bool localRecPaused,
                                            bool recStopLocked, bool recording)
{
    QList<Row> out;
    // While recording under the stop lock neither branch applies, so the menu has no local row.
    if (hookInstalled && localRecording && !recStopLocked) {
        out.append({localRecPaused ? QStringLiteral("Resume recording") : QStringLiteral("Pause recording"),
                    Action::PauseResume});
        out.append({QStringLiteral("Stop recording"), Action::Stop});
    } else if (hookInstalled && !localRecording) {
        out.append({QStringLiteral("Record on this computer"), Action::Start});
    }
    if (recording)
        out.append({QStringLiteral("Cloud recording…"), Action::CloudCard});
    return out;
}

QString MtRecordMenu::recClock(int seconds)
{
    // Negative input shows as 0:00; 754 gives 12:34 and 3725 gives 1:02:05.
    const int s = seconds < 0 ? 0 : seconds;
    const int h = s / 3600;
    const int m = (s / 60) % 60;
    const int sec = s % 60;
    const QString ss = QStringLiteral("%1").arg(sec, 2, 10, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}
