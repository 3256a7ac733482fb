#include "ShMeetingKeys.h"

#include "MeetingSession.h"
#include "StShortcutCenter.h"

#include <functional>

namespace {

using Step = std::function<void(MeetingSession &)>;

StShortcutCenter::Action inRoom(Step step, bool hostOnly = false)
{
    return [step = std::move(step), hostOnly](int) {
        MeetingSession *session = MeetingSession::current();
        if (!session || !session->inRoom() || (hostOnly && !session->isHost()))
            return false;
        step(*session);
        return true;
    };
}

} // namespace

void ShMeetingKeys::install()
{
    using enum TdxShortcuts::Id;
    StShortcutCenter &center = StShortcutCenter::shared();
    center.setAction(mic, inRoom([](MeetingSession &s) { s.toggleMic(); }));
    center.setAction(video, inRoom([](MeetingSession &s) { s.toggleCam(); }));
    // The participants and chat panels and the raised hands are not drawn yet: their entries
    // stay without an action, so the menu says they are not available.
    center.setAction(fullScreen, inRoom([](MeetingSession &s) { s.toggleFullScreen(); }));
    center.setAction(copyInvite, inRoom([](MeetingSession &s) { s.copyInvite(); }));
    center.setAction(muteAll, inRoom([](MeetingSession &s) { s.askMuteAll(); }, true));
    // The end menu opens in the meeting window, which comes forward to show it.
    center.setAction(end, inRoom([](MeetingSession &s) {
        s.bringMeetingForward();
        s.endClicked();
    }));
}
