/*
 * Builds the rows of the share bar's menus from the current state of the meeting and the share,
 * and binds each row's click to a call on the object behind it. The small helpers make single
 * rows, and the public functions string them together. The menus from more and remote stay
 * connected to their sources and rebuild while open, whereas a caret menu is read once. The bar's
 * contributors are asked after the built-in rows of more and of the caret menus are in place. A
 * menu is returned without a parent, so its lifetime is up to the caller.
 */
#include "ScBarMenus.h"

#include "MeetingDevices.h"
#include "MtDeviceList.h"
#include "RmHost.h"
#include "ScAnnotator.h"
#include "ScBarMenuContributor.h"
#include "ScShareBar.h"
#include "ShareController.h"

#include <QPointer>

namespace {

const QString kSoundReason = QStringLiteral("No sound server is running, so the computer's sound cannot be shared");
const QString kAnnotateReason = QStringLiteral("Screen annotation is not available in this version");

ScMenuRowData row(const QString &id, const QString &title, std::function<void()> action)
{
    ScMenuRowData r;
    r.id = id;
    r.title = title;
    r.action = std::move(action);
    return r;
}

// A row whose tick shows whether it is on.
ScMenuRowData ticked(const QString &id, const QString &title, std::function<void()> action, bool checked)
{
    ScMenuRowData r = row(id, title, std::move(action));
    r.checkable = true;
    r.checked = checked;
    return r;
}

// The action stays empty, and ScBarMenu::activate would not run one on a disabled row anyway.
ScMenuRowData disabled(const QString &id, const QString &title, const QString &reason)
{
    ScMenuRowData r = row(id, title, {});
    r.enabled = false;
    r.reason = reason;
    return r;
}

// These rows get no id, so no lookup by id can find, replace or remove them.
ScMenuRowData kind(ScMenuRowData::Kind k, const QString &title = {})
{
    ScMenuRowData r;
    r.kind = k;
    r.title = title;
    return r;
}

// The closure takes host and page by value: the row shares ownership of the host and can still
// call it after caret has returned.
std::function<void()> settings(const std::shared_ptr<ScBarMenus::CaretHost> &host, const QString &page)
{
    return [host, page] {
        host->openSettings(page);
    };
}

// Runs after the built-in rows are in, so that a contributor can replace one of them by its id as
// well as add its own.
void contribute(ShareController &ctl, ScBarMenu &menu)
{
    for (ScBarMenuContributor *c : ctl.barContributors())
        c->addRows(menu.owner(), menu);
}

} // namespace

// Cuts at the last opening bracket, so "Mic (A) (B)" becomes "Mic (A)". The name must end with the
// closing bracket: "Mic (A) 2" stays whole.
QString ScBarMenus::shortName(const QString &name)
{
    if (name.endsWith(QLatin1Char(')'))) {
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        // At 0 the whole name is in brackets and at -1 there is no opening one; both keep the full
        // name. A head of nothing but blanks is caught below.
        if (open > 0) {
            QString head = name.left(open);
            while (!head.isEmpty() && (head.front() == u' ' || head.front() == u'\t'))
                head.remove(0, 1);
            while (!head.isEmpty() && (head.back() == u' ' || head.back() == u'\t'))
                head.chop(1);
            if (!head.isEmpty())
                return head;
        }
    }
    return name;
}

// An empty picked id stands for the system's choice, and pick receives an empty string when that
// row is clicked. With sameAsSystem false and nothing picked, no device is ticked; the same holds
// for a picked id that is no longer in the list.
QList<ScMenuRowData> ScBarMenus::devices(const QList<MtDevice> &list, const QString &picked, bool sameAsSystem,
                                         std::function<void(const QString &)> pick)
{
    if (list.isEmpty())
        return {kind(ScMenuRowData::Note,
                     sameAsSystem ? QStringLiteral("No devices found") : QStringLiteral("No camera found"))};
    QList<ScMenuRowData> out;
    // The label borrows the first device's name: with "Speakers (USB)" first in the list it reads
    // "Same as system (Speakers)".
    if (sameAsSystem)
        out.append(ticked(
            QStringLiteral("device:"),
            QStringLiteral("Same as system (") + shortName(list.first().name) + QLatin1Char(')'),
            [pick] { pick(QString()); }, picked.isEmpty()));
    for (const MtDevice &d : list) {
        // The id is copied into the closure because d is only a reference into a list that the row
        // may outlive.
        ScMenuRowData r = ticked(
            QStringLiteral("device:") + d.id, shortName(d.name), [pick, id = d.id] { pick(id); },
            !picked.isEmpty() && picked == d.id);
        // The title is shortened, so two devices can read alike; the tip keeps the full name to
        // tell them apart.
        r.tip = d.name;
        out.append(r);
    }
    return out;
}

ScBarMenu *ScBarMenus::more(ScShareBar &bar, ShareController &ctl)
{
    auto *menu = new ScBarMenu(QStringLiteral("bar.more"), 368);
    QPointer<ScShareBar> b(&bar);
    QPointer<ShareController> c(&ctl);
    // Each opening starts collapsed: the sound row's sub-row shows once it is clicked.
    auto soundOpen = std::make_shared<bool>(false);
    // Created empty so that build can take a weak pointer to it; the function itself is filled in
    // further down, before anything calls it.
    auto rebuild = std::make_shared<std::function<void()>>();
    // Makes the complete list afresh from the controller on each call. It holds only guarded or
    // weak pointers, because rows can be clicked after the bar or the controller is gone. A strong
    // pointer to rebuild would form a cycle, since rebuild contains build, and neither would ever
    // be freed.
    auto build = [b, c, soundOpen, weak = std::weak_ptr(rebuild)]() {
        QList<ScMenuRowData> rows;
        if (!c)
            return rows;
        // When a window is shared, the annotation rows and their separator are left out
        // altogether; otherwise a missing annotator leaves them visible but disabled.
        if (!c->shareIsWindow()) {
            if (QPointer<ScAnnotator> ann = c->annotator()) {
                // Titles say what a click does; the next opening reads the other way.
                rows.append(row(QStringLiteral("annotate.allow"),
                                ann->allowViewers() ? QStringLiteral("Disable annotation for others")
                                                    : QStringLiteral("Enable annotation for others"),
                                [ann] {
                                    // The state is read again at the click, so the row flips what
                                    // holds now, not what held when its title was made.
                                    if (ann)
                                        ann->setViewersMayAnnotate(!ann->allowViewers());
                                }));
                rows.append(row(QStringLiteral("annotate.names"),
                                ann->names() ? QStringLiteral("Hide names of annotators")
                                             : QStringLiteral("Show names of annotators"),
                                [ann] {
                                    if (ann)
                                        ann->setNames(!ann->names());
                                }));
            } else {
                rows.append(disabled(QStringLiteral("annotate.allow"), QStringLiteral("Enable annotation for others"),
                                     kAnnotateReason));
                rows.append(disabled(QStringLiteral("annotate.names"), QStringLiteral("Show names of annotators"),
                                     kAnnotateReason));
            }
            rows.append(kind(ScMenuRowData::Separator));
        }
        ScMenuRowData hide = row(QStringLiteral("hide"), QStringLiteral("Hide floating meeting controls"), [b] {
            if (b)
                b->hideByCommand();
        });
        hide.trailing = QStringLiteral("Alt");
        rows.append(hide);
        rows.append(kind(ScMenuRowData::Separator));
        if (c->isSharing() && c->soundAvailable()) {
            // The parent only opens and closes its sub-row; its tick says whether sound is shared.
            ScMenuRowData sound = ticked(
                QStringLiteral("sound"), QStringLiteral("Share computer sound"),
                [soundOpen, weak] {
                    *soundOpen = !*soundOpen;
                    // The first click turns soundOpen to true and the rebuild adds the sub-row;
                    // the second takes it away again. The rebuild replaces the row that owns this
                    // closure, which works because ScBarMenu::activate runs its own copy of the
                    // action.
                    if (auto again = weak.lock())
                        (*again)();
                },
                c->soundOn());
            sound.trailing = QStringLiteral("\u203A");
            // Without this the click would ask the flyout to close before the sub-row could be
            // seen.
            sound.keepOpen = true;
            rows.append(sound);
            // The sound is always stereo: this row switches the sharing of sound itself.
            if (*soundOpen)
                rows.append(ticked(
                    QStringLiteral("sound.stereo"), QStringLiteral("    Stereo (high-fidelity)"),
                    [c] {
                        // Flips the live state, so parent and sub-row show the same tick after the
                        // next rebuild.
                        if (c)
                            c->setSoundLive(!c->soundOn());
                    },
                    c->soundOn()));
        } else {
            rows.append(disabled(QStringLiteral("sound"), QStringLiteral("Share computer sound"), kSoundReason));
        }
        if (c->isSharing()) {
            ScMenuRowData opt = ticked(
                QStringLiteral("optimize"), QStringLiteral("Optimize for video sharing"),
                [c] {
                    if (c)
                        c->setOptimizeLive(!c->optimizeOn());
                },
                c->optimizeOn());
            // Stays open so that the new tick can be seen once the controller reports the change.
            opt.keepOpen = true;
            rows.append(opt);
        }
        // The separator and the stop row appear only while there is a controller id, and the
        // rebuild on RmHost::changed takes them away when it becomes empty.
        if (!c->remote()->controllerId().isEmpty()) {
            rows.append(kind(ScMenuRowData::Separator));
            rows.append(row(QStringLiteral("remote.stop"), QStringLiteral("Stop remote control"), [c] {
                if (c)
                    c->remote()->stopByPresenter(QStringLiteral("the teacher stopped it from More"));
            }));
        }
        return rows;
    };
    // The rows follow the share and remote control while the menu is open; the rows hold the
    // rebuild weakly (the menu's connections own it).
    QPointer<ScBarMenu> m(menu);
    *rebuild = [m, build, c] {
        if (!m)
            return;
        // setRows replaces the whole list, including what contributors added last time. They are
        // therefore asked again after each rebuild, and their rows do not pile up.
        m->setRows(build());
        if (c)
            contribute(*c, *m);
    };
    (*rebuild)();
    // The menu is the context object, so these connections end with it. They hold the only strong
    // references to rebuild once this function returns; deleting the menu thus frees the closure
    // and the state it holds.
    QObject::connect(&ctl, &ShareController::changed, menu, [rebuild] { (*rebuild)(); });
    QObject::connect(ctl.remote(), &RmHost::changed, menu, [rebuild] { (*rebuild)(); });
    if (ctl.annotator())
        QObject::connect(ctl.annotator(), &ScAnnotator::changed, menu, [rebuild] { (*rebuild)(); });
    return menu;
}

// Translates the host's menu rows into this model's rows and does so again on each change of the
// host. Contributors are not asked for this menu. If the host is gone, the list is empty.
ScBarMenu *ScBarMenus::remote(ShareController &ctl)
{
    auto *menu = new ScBarMenu(QStringLiteral("bar.remote"), 300);
    QPointer<RmHost> host(ctl.remote());
    auto build = [host]() {
        QList<ScMenuRowData> rows;
        if (!host)
            return rows;
        for (const RmMenuRow &r : host->menuRows()) {
            // The id is built from the host's row id, so a rebuild in which only ticks or texts
            // differ keeps the shape that setRows compares, and the rows are updated in place.
            const QString id = QStringLiteral("remote.%1").arg(r.id);
            // Kinds 3, 4 and 6 become a separator, a header and a note, none of which can be
            // clicked; any other kind becomes a row with an action.
            if (r.kind == 3) {
                rows.append(kind(ScMenuRowData::Separator));
            } else if (r.kind == 4) {
                rows.append(kind(ScMenuRowData::Header, r.text));
            } else if (r.kind == 6) {
                rows.append(kind(ScMenuRowData::Note, r.text));
            } else {
                ScMenuRowData d = ticked(
                    id, r.text,
                    [host, r] {
                        // The host receives the row as it stood when the menu was built, including
                        // its tick before the click.
                        if (host)
                            host->menuAction(r.kind, r.checked, r.peerId, r.text);
                    },
                    r.checked);
                // Stop acts; the other rows switch, or say who has the control.
                d.checkable = r.kind != 0;
                if (r.kind == 5)
                    d.tip =
                        r.checked
                            ? r.text + QStringLiteral(" is controlling your screen - click to take the control back")
                            : QStringLiteral("Give ") + r.text + QStringLiteral(" control of your mouse and keyboard");
                rows.append(d);
            }
        }
        return rows;
    };
    menu->setRows(build());
    // The raw menu pointer is good here because the menu is also the context: once it is
    // destroyed, the closure is no longer called.
    QObject::connect(ctl.remote(), &RmHost::changed, menu, [menu, build] { menu->setRows(build()); });
    return menu;
}

// Each known key makes its own menu; there are no connections, so ticks and device lists show the
// state at opening.
ScBarMenu *ScBarMenus::caret(const QString &key, const std::shared_ptr<CaretHost> &host, ShareController &ctl)
{
    ScBarMenu *menu = nullptr;
    // Takes menu by reference because it is still null here; it may be called only after a branch
    // has created the menu.
    auto add = [&menu](const QList<ScMenuRowData> &rows) {
        for (const ScMenuRowData &r : rows)
            menu->append(r);
    };
    if (key == QLatin1String("audio")) {
        menu = new ScBarMenu(QStringLiteral("bar.audio"), 300);
        const MeetingDevices *dev = host->devices();
        menu->append(kind(ScMenuRowData::Header, QStringLiteral("Select a microphone")));
        // The flag true offers "Same as system" for microphones and speakers; the camera section
        // passes false, which also selects the camera wording for an empty list.
        add(devices(dev->micList()->devices(), dev->micId(), true, [host](const QString &id) { host->pickMic(id); }));
        menu->appendSeparator();
        menu->append(kind(ScMenuRowData::Header, QStringLiteral("Select a speaker")));
        add(devices(dev->speakerList()->devices(), dev->speakerId(), true, [host](const QString &id) { host->pickSpeaker(id); }));
        menu->appendSeparator();
        // The row and the separator below it go together, so two separators never stand side by
        // side once audio has been left.
        if (!host->audioLeft()) {
            menu->append(
                row(QStringLiteral("leaveAudio"), QStringLiteral("Leave computer audio"), [host] { host->leaveComputerAudio(); }));
            menu->appendSeparator();
        }
        menu->append(
            row(QStringLiteral("settings"), QStringLiteral("Audio settings"), settings(host, QStringLiteral("Audio"))));
    } else if (key == QLatin1String("video")) {
        menu = new ScBarMenu(QStringLiteral("bar.video"), 208);
        const MeetingDevices *dev = host->devices();
        menu->append(kind(ScMenuRowData::Header, QStringLiteral("Select a camera")));
        add(devices(dev->cameraList()->devices(), dev->camId(), false, [host](const QString &id) { host->pickCamera(id); }));
        menu->appendSeparator();
        menu->append(row(QStringLiteral("settings"), QStringLiteral("Video & effects settings"),
                         settings(host, QStringLiteral("Video & effects"))));
    } else if (key == QLatin1String("participants")) {
        menu = new ScBarMenu(QStringLiteral("bar.participants"), 300);
        menu->append(row(QStringLiteral("invite"), QStringLiteral("Invite"), [host] { host->copyInvite(); }));
        // Anyone gets the invite row; only the host sees the rows that act on the other
        // participants.
        if (host->isHost()) {
            menu->append(row(QStringLiteral("muteAll"), QStringLiteral("Mute all"), [host] { host->muteAll(); }));
            menu->appendSeparator();
            menu->append(ticked(QStringLiteral("allowUnmute"), QStringLiteral("Allow participants to unmute themselves"),
                             [host] { host->toggleAllowUnmute(); }, host->allowUnmute()));
        }
    } else if (key == QLatin1String("share")) {
        menu = new ScBarMenu(QStringLiteral("bar.share"), 368);
        menu->append(row(QStringLiteral("settings"), QStringLiteral("Share settings"),
                         settings(host, QStringLiteral("Share screen"))));
        if (host->isHost()) {
            menu->appendSeparator();
            menu->append(kind(ScMenuRowData::Note, QStringLiteral("Host tools for share")));
            // Read once for both rows, so exactly one of them is ticked. Each click sets a fixed
            // value instead of toggling, so clicking the ticked row asks for the mode already
            // shown.
            const bool multi = host->multiShare();
            menu->append(ticked(
                QStringLiteral("oneShare"), QStringLiteral("One participant can share at a time"),
                [host] { host->setMultiShare(false); }, !multi));
            menu->append(ticked(
                QStringLiteral("multiShare"), QStringLiteral("Multiple participants can share simultaneously"),
                [host] { host->setMultiShare(true); }, multi));
        }
    } else if (key == QLatin1String("chat")) {
        menu = new ScBarMenu(QStringLiteral("bar.chat"), 300);
        menu->append(row(QStringLiteral("chatAll"), QStringLiteral("Chat with everyone"), [host] { host->openChat(); }));
    }
    // An unknown key has made no menu, so there is nothing to contribute to and null is returned.
    if (menu)
        contribute(ctl, *menu);
    return menu;
}
