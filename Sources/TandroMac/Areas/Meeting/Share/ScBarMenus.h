#pragma once
// The share bar's menus: the More menu and the carets' menus of audio, video, participants,
// share and chat, built from the meeting and the share at each opening.

#include "MtDevice.h"
#include "ScBarMenu.h"

#include <memory>

class MeetingDevices;
class ScShareBar;
class ShareController;

namespace ScBarMenus {
ScBarMenu *more(ScShareBar &bar, ShareController &ctl);
// The presenter's "Remote control" menu: the rows the presenter's side builds.
ScBarMenu *remote(ShareController &ctl);
// What the carets' menus read from the meeting when they open, and the calls of their rows.
// The rows hold the host and may run after the meeting has gone, so each call checks that it
// is still there.
class CaretHost
{
public:
    virtual ~CaretHost() = default;
    virtual const MeetingDevices *devices() const = 0;
    virtual bool audioLeft() const = 0;
    virtual bool isHost() const = 0;
    virtual bool allowUnmute() const = 0;
    virtual bool multiShare() const = 0;
    virtual void pickMic(const QString &id) = 0;
    virtual void pickSpeaker(const QString &id) = 0;
    virtual void pickCamera(const QString &id) = 0;
    virtual void leaveComputerAudio() = 0;
    virtual void copyInvite() = 0;
    virtual void muteAll() = 0;
    virtual void toggleAllowUnmute() = 0;
    virtual void setMultiShare(bool multi) = 0;
    virtual void openChat() = 0;
    // Opens a settings page after the click has closed the menu.
    virtual void openSettings(const QString &page) = 0;
};
// Null for an unknown key.
ScBarMenu *caret(const QString &key, const std::shared_ptr<CaretHost> &host, ShareController &ctl);
// One device section: "Same as system (…)" first when offered, then each device.
QList<ScMenuRowData> devices(const QList<MtDevice> &list, const QString &picked, bool sameAsSystem,
                             std::function<void(const QString &)> pick);
// A device name without its trailing "(…)", when something is left.
QString shortName(const QString &name);
} // namespace ScBarMenus
