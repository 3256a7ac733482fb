#pragma once
// The share bar's menus: the More menu and the carets' menus of audio, video, participants,
// share and chat, built from the meeting and the share at each opening.

#include "MtDevice.h"
#include "ScBarMenu.h"

class MeetingDevices;
class ScShareBar;
class ShareController;

namespace ScBarMenus {
ScBarMenu *more(ScShareBar &bar, ShareController &ctl);
// The presenter's "Remote control" menu: the rows the presenter's side builds.
ScBarMenu *remote(ShareController &ctl);
// What the carets' menus read from the meeting when they open, and the calls of their rows.
// The rows may run after the meeting has gone, so each call checks that it is still there.
struct CaretHost
{
    const MeetingDevices *devices = nullptr;
    bool audioLeft = false;
    bool isHost = false;
    bool allowUnmute = false;
    bool multiShare = false;
    std::function<void(const QString &)> pickMic;
    std::function<void(const QString &)> pickSpeaker;
    std::function<void(const QString &)> pickCamera;
    std::function<void()> leaveComputerAudio;
    std::function<void()> copyInvite;
    std::function<void()> muteAll;
    std::function<void()> toggleAllowUnmute;
    std::function<void(bool)> setMultiShare;
    std::function<void()> openChat;
    // Opens a settings page after the click has closed the menu.
    std::function<void(const QString &)> openSettings;
};
// Null for an unknown key.
ScBarMenu *caret(const QString &key, const CaretHost &host, ShareController &ctl);
// One device section: "Same as system (…)" first when offered, then each device.
QList<ScMenuRowData> devices(const QList<MtDevice> &list, const QString &picked, bool sameAsSystem,
                             std::function<void(const QString &)> pick);
// A device name without its trailing "(…)", when something is left.
QString shortName(const QString &name);
} // namespace ScBarMenus
