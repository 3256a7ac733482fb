/*
 * Ties the meeting's recording calls to RcLocalRecorder objects held in m_owned. A start asks the
 * registry for the bridge's recorder and makes one if there is none; m_active then follows it as a
 * QPointer, which turns null once that recorder is destroyed, so a later stop does nothing.
 */
#include "RcMeetingHook.h"

#include "RcAdminLock.h"
#include "RcLocalRecorder.h"
#include "RcRegistry.h"

#include <QCoreApplication>

RcMeetingHook::RcMeetingHook(RcRegistry &registry, RcLibrary &library, ScShareState &share, SettingsStore &settings,
                             RcTapHubs tap)
    : m_registry(registry)
    , m_library(library)
    , m_share(share)
    , m_settings(settings)
    , m_tap(tap)
{
}

void RcMeetingHook::install(RcMeetingHook &hook)
{
    RcAdminLock::meetingOpened(hook.m_registry);
    if (!MtRecord::hook()) {
        MtRecord::setHook(&hook);
        // Recorders finish while the application and the sound devices they feed from still
        // exist; the hook itself outlives both.
        qAddPostRoutine([] {
            // A post routine is a plain function and can capture nothing, so the hook is fetched
            // again here.
            if (auto *installed = dynamic_cast<RcMeetingHook *>(MtRecord::hook())) {
                installed->m_active.clear();
                installed->m_owned.clear();
            }
        });
    }
}

void RcMeetingHook::meetingOpened()
{
    RcAdminLock::meetingOpened(m_registry);
}

void RcMeetingHook::adminLocked(bool locked)
{
    RcAdminLock::set(locked, m_registry);
}

MtLocalRecorder *RcMeetingHook::active()
{
    return m_active.data();
}

void RcMeetingHook::start(MeetingBridge *bridge, const QString &topic)
{
    // Idle recorders of other meetings go; this meeting's own is started again, not replaced.
    RcLocalRecorder *r = m_registry.recorder(bridge);
    // With no recorder for this bridge r is null, so every idle one is erased; one with a writer
    // or pending files stays.
    std::erase_if(m_owned, [r](const std::unique_ptr<RcLocalRecorder> &o) { return o.get() != r && o->isIdle(); });
    if (!r) {
        m_owned.push_back(std::make_unique<RcLocalRecorder>(bridge, m_registry, m_library, m_share, m_settings, m_tap));
        r = m_owned.back().get();
    }
    m_active = r;
    r->start(topic);
}

void RcMeetingHook::stop(bool meetingEnded)
{
    if (!m_active)
        return;
    if (meetingEnded)
        m_active->finish(true);
    else
        m_active->stop();
}
