#pragma once
// The camera frame processor that every local camera track runs its frames through. The
// effects themselves are not part of this build: frames pass unchanged, and the menus that
// would switch effects say so.

#include "MediaHooks.h"

#include <atomic>

class MtVideoFx final : public tandro::room::VideoProcessor
{
public:
    static MtVideoFx &shared();
    // Whether blur, pictures and the other effects can be switched on.
    static constexpr bool kEffectsBuilt = false;

    std::optional<tandro::room::VideoFrame> process(const tandro::room::VideoFrame &frame) override { return frame; }
    // Reloads the effect settings; backgrounds only where the meeting allows them.
    void sync(bool allowBackground) { m_allowBackground.store(allowBackground); }
    bool backgroundAllowed() const { return m_allowBackground.load(); }

private:
    std::atomic<bool> m_allowBackground{true};
};
