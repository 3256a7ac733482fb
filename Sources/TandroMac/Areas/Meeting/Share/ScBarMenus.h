#pragma once
// The share bar's menus: the More menu and the carets' menus of audio, video, participants,
// share and chat, built from the meeting and the share at each opening.

#include "MtDevice.h"
#include "ScBarMenu.h"

class MeetingSession;
class ScShareBar;
class ShareController;

namespace ScBarMenus {
ScBarMenu *more(ScShareBar &bar, ShareController &ctl);
// The presenter's "Remote control" menu: the rows the presenter's side builds.
ScBarMenu *remote(ShareController &ctl);
// Null for an unknown key.
ScBarMenu *caret(const QString &key, MeetingSession &session, ShareController &ctl);
// One device section: "Same as system (…)" first when offered, then each device.
QList<ScMenuRowData> devices(const QList<MtDevice> &list, const QString &picked, bool sameAsSystem,
                             std::function<void(const QString &)> pick);
// A device name without its trailing "(…)", when something is left.
QString shortName(const QString &name);
} // namespace ScBarMenus
