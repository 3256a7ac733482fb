#pragma once
// The meeting's way into local recording: finds or makes the meeting's recorder, keeps
// recorders alive while they have work, and acts on the one started last. Main thread.

#include "MtRecord.h"
#include "RcLocalRecorder.h"

#include <QList>
#include <QPointer>

#include <memory>

class RcLibrary;
class RcRegistry;
class ScShareState;
class SettingsStore;

class RcMeetingHook : public MtRecordHook
{
public:
    // The hubs outlive the hook.
    RcMeetingHook(RcRegistry &registry, RcLibrary &library, ScShareState &share, SettingsStore &settings,
                  RcTapHubs tap);
    // Installs the hook as the meeting's recording hook, unless one is already, and resets the
    // admin lock. The hook lives for the rest of the process.
    static void install(RcMeetingHook &hook);

    MtLocalRecorder *active() override;
    void start(MeetingBridge *bridge, const QString &topic) override;
    void stop(bool meetingEnded) override;
    // Each meeting window starts with the admin lock off.
    void meetingOpened() override;
    // While on, no local recording can be paused or stopped.
    void adminLocked(bool locked) override;

    RcLocalRecorder *activeRecorder() const { return m_active.data(); }
    int ownedCount() const { return int(m_owned.size()); }

private:
    RcRegistry &m_registry;
    RcLibrary &m_library;
    ScShareState &m_share;
    SettingsStore &m_settings;
    RcTapHubs m_tap;
    std::vector<std::unique_ptr<RcLocalRecorder>> m_owned;
    QPointer<RcLocalRecorder> m_active;
};
