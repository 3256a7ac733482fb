/*
 * Turns the live state of a meeting into menu rows for QML and carries out the row the user picks.
 * The state is reached through a Host, normally SessionMenus over a MeetingSession; without one,
 * lists come back empty and picks do nothing. Rows are rebuilt on every call, and choose rebuilds
 * them again to check that a pick is still on offer. The "more" menu goes its own way: moreTiles
 * gathers the state, moreTilesFor lays out the tiles, and choose handles its actions before that
 * check.
 */
#include "MtMenuModel.h"
#include "MeetingSettings.h"
#include "CaptionsController.h"
#include "MtHeldHost.h"
#include "MeetingLocalMedia.h"
#include "MeetingSession.h"
#include "MtSpoken.h"

#include "MeetingWindowBehaviour.h"
#include "MtBars.h"
#include "MtPeopleActions.h"
#include "MtRecord.h"
#include "MtShareControl.h"
#include "MtVideoFx.h"

#include "SettingsStore.h"

namespace {

// The pair of action and arg is a row's identity when choose looks it up, so rows of one menu that
// share an action must differ in arg. checkColumn is separate from checked, so that an unticked
// row can still line up with ticked ones.
QVariantMap row(const QString &title, const QString &action, bool checkColumn, bool checked = false,
                const QString &arg = {}, bool danger = false)
{
    return {{QStringLiteral("kind"), QStringLiteral("row")}, {QStringLiteral("title"), title},
            {QStringLiteral("action"), action},              {QStringLiteral("arg"), arg},
            {QStringLiteral("checked"), checked},            {QStringLiteral("checkColumn"), checkColumn},
            {QStringLiteral("danger"), danger}};
}

// Carries no action key, so a named action passed to choose can never match a heading.
QVariantMap header(const QString &title, bool checkColumn)
{
    return {{QStringLiteral("kind"), QStringLiteral("header")},
            {QStringLiteral("title"), title},
            {QStringLiteral("checkColumn"), checkColumn}};
}

QVariantMap separator()
{
    return {{QStringLiteral("kind"), QStringLiteral("separator")}};
}

// The order here is the order offered. The heart ends in the variation selector U+FE0F, and
// reactionsFor compares whole strings, so a permitted list must hold the same two code points to
// let it through.
const QStringList &builtInReactions()
{
    static const QStringList r{QString::fromUcs4(U"\U0001F44F"),   QString::fromUcs4(U"\U0001F44D"),
                               QString::fromUcs4(U"\u2764\uFE0F"), QString::fromUcs4(U"\U0001F602"),
                               QString::fromUcs4(U"\U0001F62E"),   QString::fromUcs4(U"\U0001F389")};
    return r;
}

// The security rows, in the order the host sees them.
const QList<std::pair<QString, QString>> &securityRows()
{
    // The second string does three jobs: it names the MtSecurity property read for the tick, it is
    // the row's arg, and it is the key of the flips table in choose. A new row needs all three.
    // The empty pair marks where rows puts a separator and a heading.
    static const QList<std::pair<QString, QString>> r{
        {QStringLiteral("Lock meeting"), QStringLiteral("locked")},
        {QStringLiteral("Enable waiting room"), QStringLiteral("waitingRoom")},
        {QString(), QString()},
        {QStringLiteral("Share screen"), QStringLiteral("allowShare")},
        {QStringLiteral("Chat"), QStringLiteral("allowChat")},
        {QStringLiteral("Rename themselves"), QStringLiteral("allowRename")},
        {QStringLiteral("Unmute themselves"), QStringLiteral("allowUnmute")},
        {QStringLiteral("Start video"), QStringLiteral("allowVideo")}};
    return r;
}

} // namespace

// "Sara (screen)" becomes "Sara’s screen"; a name without that exact ending, leading space
// included, is returned unchanged.
QString MtMenuModel::shareTitle(const QString &name)
{
    static const QString kScreen = QStringLiteral(" (screen)");
    return name.endsWith(kScreen) ? name.chopped(kScreen.size()) + QStringLiteral("\u2019s screen") : name;
}

MtMenuModel::MtMenuModel(QObject *parent)
    : QObject(parent)
{
}

namespace {

// The menus' host over a live session; dropped with the session (setHost).
class SessionMenus final : public MtMenuModel::Host
{
public:
    // Keeps a plain reference, so the session must outlive this host.
    explicit SessionMenus(MeetingSession &session)
        : m_s(session)
    {
    }

    // These getters dereference what the session holds at the moment of the call, so the session's
    // features must exist before a menu is read. windowPort and captionsController hand on the
    // pointer instead.
    MeetingDevices &devices() const override { return *m_s.features()->devices; }
    MeetingLocalMedia &localMedia() const override { return *m_s.features()->localMedia; }
    MeetingTiles &tiles() const override { return *m_s.features()->tiles; }
    MeetingHostTools &hostTools() const override { return *m_s.features()->hostTools; }
    MeetingRoomInfo &roomInfo() const override { return *m_s.features()->roomInfo; }
    MeetingRecording &recorder() const override { return *m_s.features()->recorder; }
    MeetingDialogs &dialogs() const override { return *m_s.features()->dialogs; }
    MeetingChat &chat() const override { return *m_s.features()->chat; }
    MeetingReactions &reactions() const override { return *m_s.features()->reactions; }
    MtPrejoin &prejoin() const override { return *m_s.prejoin(); }
    MeetingWindowPort *windowPort() const override { return m_s.windowPort(); }
    bool isHost() const override { return m_s.isHost(); }
    const std::optional<QJsonObject> &grantSettings() const override { return m_s.grantSettings(); }
    MeetingMicMode &micMode() const override { return *m_s.features()->micMode; }
    void copyInvite() override { m_s.copyInvite(); }
    CaptionsController *captionsController() const override { return m_s.captionsController(); }
    SettingsStore &settings() const override { return m_s.hubs().settings; }
    bool tasksTileShown() const override { return MtPeopleActions::tasksShown(m_s); }
    void openTasks(const QString &accountId) override { MtPeopleActions::openTasks(m_s, accountId); }
    QString accountIdOf(const QString &identity) const override
    {
        return MtPeopleActions::vouchedAccount(m_s.room(), identity);
    }
    void setShareController(MtShareControl *control) override { m_s.setShareController(control); }
    bool shareStartAllowed() override { return m_s.features()->hostTools->shareStartAllowed(); }

private:
    MeetingSession &m_s;
};

} // namespace

// Callers get the interface alone, since SessionMenus is private to this source; another Host can
// be given to setHost in its place.
std::unique_ptr<MtMenuModel::Host> MtMenuModel::hostFor(MeetingSession &session)
{
    return std::make_unique<SessionMenus>(session);
}

void MtMenuModel::setSession(QObject *session)
{
    mtTakeSession<MeetingSession>(this, session);
}

// Ownership of the host moves into m_host through the helper, and source is kept beside it. The
// callback lets the helper raise this object's own signal, on which the views' rows depend.
void MtMenuModel::setHost(std::unique_ptr<Host> host, QObject *source)
{
    mtHoldHost(this, m_host, m_source, std::move(host), source, [this] { emit sessionChanged(); });
}

// An unknown menu name gives an empty list, just as a missing host does. Because choose accepts
// only what this returns, leaving a row out here also forbids its action.
QVariantList MtMenuModel::rows(const QString &menu) const
{
    if (!m_host)
        return {};
    Host &s = *m_host;
    QVariantList out;
    if (menu == QLatin1String("audio")) {
        // An empty micId means the system's microphone, so the first row has an empty arg and is
        // ticked for it. A stored id such as "usb-1" ticks the device with that id; if that device
        // is gone, no row is ticked. The speakers below work the same way.
        out << header(QStringLiteral("Select a microphone"), true)
            << row(QStringLiteral("Same as system"), QStringLiteral("mic"), true, s.devices().micId().isEmpty());
        for (const MtDevice &d : s.devices().mics())
            out << row(d.name, QStringLiteral("mic"), true, d.id == s.devices().micId(), d.id);
        out << separator() << header(QStringLiteral("Select a speaker"), true)
            << row(QStringLiteral("Same as system"), QStringLiteral("speaker"), true, s.devices().speakerId().isEmpty());
        for (const MtDevice &d : s.devices().speakers())
            out << row(d.name, QStringLiteral("speaker"), true, d.id == s.devices().speakerId(), d.id);
        out << separator() << header(QStringLiteral("Microphone modes"), true);
        // Mode 1 is original sound; every other value shows as noise removal. The args "0" and "1"
        // return through choose as the number for setVoiceMode.
        const bool original = s.windowPort()->x().voiceMode == 1;
        QVariantMap noise = row(QStringLiteral("Noise removal (default)"), QStringLiteral("voiceMode"), true,
                                !original, QStringLiteral("0"));
        QVariantMap music = row(QStringLiteral("Original sound for musicians"), QStringLiteral("voiceMode"), true,
                                original, QStringLiteral("1"));
        music[QStringLiteral("tip")] = QStringLiteral(
            "No noise removal and no volume levelling — long notes, ghunnah and qalqalah reach the class as they "
            "are. Best in a quiet room.");
        out << noise << music;
        // Offered in original sound only, which also makes choose refuse hiFi and echoCancel in
        // the other mode.
        if (original) {
            QVariantMap hiFi = row(QStringLiteral("High-fidelity music mode"), QStringLiteral("hiFi"), true, s.micMode().hiFi());
            hiFi[QStringLiteral("tip")] = QStringLiteral(
                "Turns off echo cancellation and all processing and sends your sound at higher quality. Use "
                "headphones.");
            // With hi-fi on the tick is hidden even if echoCancel is still stored as true, so the
            // earlier choice shows again once hi-fi is off. The dimmed row still counts as
            // offered; choose tests hiFi itself before acting on it.
            QVariantMap echo = row(QStringLiteral("Echo cancellation"), QStringLiteral("echoCancel"), true,
                                   s.micMode().echoCancel() && !s.micMode().hiFi());
            echo[QStringLiteral("tip")] =
                QStringLiteral("Keep this on with speakers. Turn it off only when you wear headphones.");
            // Hi-fi sends without echo cancellation: the row shows that it has no say then.
            echo[QStringLiteral("dim")] = s.micMode().hiFi();
            out << hiFi << echo;
        }
        out << separator() << row(QStringLiteral("Test speaker & microphone"), QStringLiteral("audioTest"), true);
        // Once computer audio has been left there is nothing more to leave, so the row goes.
        if (!s.localMedia().audioLeft())
            out << row(QStringLiteral("Leave computer audio"), QStringLiteral("leaveAudio"), true);
        out << row(QStringLiteral("Audio settings"), QStringLiteral("settings"), true, false, QStringLiteral("Audio"));
    } else if (menu == QLatin1String("video")) {
        out << header(QStringLiteral("Select a camera"), true);
        // The notice is a heading and not a row, so it cannot be picked.
        if (s.devices().cameras().isEmpty())
            out << header(QStringLiteral("No camera found"), true);
        for (qsizetype i = 0; i < s.devices().cameras().size(); ++i) {
            const MtDevice &d = s.devices().cameras().at(i);
            // Without a stored camera the first in the list is ticked: camId "" ticks index 0. A
            // stored id that matches no camera ticks none.
            const bool on = d.id == s.devices().camId() || (s.devices().camId().isEmpty() && i == 0);
            out << row(d.name, QStringLiteral("camera"), true, on, d.id);
        }
        out << separator();
        // The rows below are added without a runtime test, so a build without the effects must
        // fail here.
        static_assert(MtVideoFx::kEffectsBuilt, "the effects rows need the camera processor");
        // Ticked only while the blur can be made: without a person mask it would blur the person too.
        const QString noMask = s.localMedia().noMaskReason();
        QVariantMap blur = row(QStringLiteral("Blur my background"), QStringLiteral("blur"), true,
                               s.localMedia().bgMode() == 1 && noMask.isEmpty());
        // The cause goes into tip and not reason: choose turns away rows that have a reason, and
        // this one stays selectable.
        if (!noMask.isEmpty())
            blur[QStringLiteral("tip")] =
                QStringLiteral("No person mask can be made, so your background is not blurred: ") + noMask;
        out << blur
            << row(QStringLiteral("Auto-frame my video"), QStringLiteral("autoFrame"), true,
                   s.localMedia().autoFraming());
        // Ticked when the picture is visible, the reverse of "Hide self view" in the view menu;
        // both read the same hideSelf flag.
        out << row(QStringLiteral("Show self view"), QStringLiteral("selfView"), true, !s.tiles().hideSelf())
            << row(QStringLiteral("Video & effects settings"), QStringLiteral("settings"), true, false,
                   QStringLiteral("Video & effects"));
    } else if (menu == QLatin1String("participants")) {
        // Also passed as checkColumn: only the host's version of this menu has a row that can be
        // ticked, so others need no room for a tick.
        const bool host = s.isHost();
        out << row(QStringLiteral("Invite…"), QStringLiteral("invite"), host)
            << row(QStringLiteral("Copy invite link"), QStringLiteral("copyInvite"), host);
        if (host)
            out << separator() << header(QStringLiteral("Host tools for participants"), true)
                << row(QStringLiteral("Mute all"), QStringLiteral("muteAll"), true)
                << row(QStringLiteral("Allow participants to unmute themselves"), QStringLiteral("allowUnmute"), true,
                       s.hostTools().security().allowUnmute);
        // The arg is the button's toolbar bit written as text. Bit 16 is Participants in
        // moreTilesFor as well, and the share, chat and reaction menus use 8, 4 and 1 in the same
        // way.
        out << row(QStringLiteral("Remove from toolbar"), QStringLiteral("remove"), host, false, QStringLiteral("16"));
    } else if (menu == QLatin1String("hostTools")) {
        const MtSecurity &flags = s.hostTools().security();
        const QMetaObject &mo = MtSecurity::staticMetaObject;
        // The tick is read by name through the meta-object, so no switch over the flags is needed.
        // A name that MtSecurity lacks yields an invalid property and reads as unticked instead of
        // failing, so spelling matters in securityRows.
        for (const auto &[title, key] : securityRows()) {
            if (key.isEmpty())
                out << separator() << header(QStringLiteral("Allow all participants to:"), true);
            else
                out << row(title, QStringLiteral("security"), true,
                           mo.property(mo.indexOfProperty(key.toLatin1().constData())).readOnGadget(&flags).toBool(),
                           key);
        }
        out << separator()
            << row(QStringLiteral("Suspend participant activities"), QStringLiteral("suspend"), true, false, {}, true);
    } else if (menu == QLatin1String("share")) {
        // As in the participants menu, the tick column is there for the host's rows alone.
        const bool host = s.isHost();
        out << row(QStringLiteral("Share whiteboard"), QStringLiteral("whiteboard"), host)
            << row(QStringLiteral("Share settings"), QStringLiteral("settings"), host, false,
                   QStringLiteral("Share screen"));
        // One flag drives two rows that act as a radio pair: exactly one is ticked, and the arg
        // says which value to set, so picking the ticked one again changes nothing in meaning.
        if (host)
            out << separator() << header(QStringLiteral("Host tools for share"), true)
                << row(QStringLiteral("One participant can share at a time"), QStringLiteral("multiShare"), true,
                       !s.hostTools().security().multiShare, QStringLiteral("0"))
                << row(QStringLiteral("Multiple participants can share simultaneously"), QStringLiteral("multiShare"),
                       true, s.hostTools().security().multiShare, QStringLiteral("1"))
                << row(QStringLiteral("Advanced sharing options…"), QStringLiteral("advancedShare"), true);
        out << row(QStringLiteral("Remove from toolbar"), QStringLiteral("remove"), host, false, QStringLiteral("8"));
    } else if (menu == QLatin1String("view")) {
        const bool speaker = s.tiles().viewSpeaker();
        // The setting is stored as "show" while its row says "hide", hence the negated tick below.
        const bool showNonVideo = MeetingSettings::read(s.settings()).showNonVideo;
        out << row(QStringLiteral("Speaker"), QStringLiteral("viewSpeaker"), true, speaker, QStringLiteral("1"))
            << row(QStringLiteral("Gallery"), QStringLiteral("viewSpeaker"), true, !speaker, QStringLiteral("0"))
            << separator() << header(QStringLiteral("Self view options"), true)
            << row(QStringLiteral("Hide self view"), QStringLiteral("hideSelf"), true, s.tiles().hideSelf())
            << row(QStringLiteral("Hide non-video participants"), QStringLiteral("nonVideo"), true, !showNonVideo)
            << row(QStringLiteral("Show meeting timers"), QStringLiteral("timer"), true, s.roomInfo().showTimer());
        // Screen tiles are collected first, because their number decides whether the section
        // appears.
        QVariantList shares;
        for (const MtTileModel &t : s.tiles().tileList())
            if (t.isScreen)
                shares << row(shareTitle(t.name), QStringLiteral("pickShare"), true, t.id == s.tiles().currentShareKey(),
                              t.id);
        // With a single shared screen there is nothing to choose between, so heading and rows
        // appear from two upwards. A pickShare action is therefore refused when only one share
        // remains.
        if (shares.size() >= 2)
            out << separator() << header(QStringLiteral("View options"), true) << shares;
        // The title names what a pick will do; the action is the same both ways, as choose simply
        // toggles.
        out << separator()
            << row(s.windowPort()->x().fullScreen ? QStringLiteral("Exit fullscreen") : QStringLiteral("Fullscreen"),
                   QStringLiteral("fullScreen"), true);
    } else if (menu == QLatin1String("chat")) {
        out << row(QStringLiteral("Chat settings"), QStringLiteral("chatSettings"), false)
            << row(QStringLiteral("Remove from toolbar"), QStringLiteral("remove"), false, false, QStringLiteral("4"));
    } else if (menu == QLatin1String("recordMenu")) {
        // No row is checked and none keeps a check column.
        for (const QVariant &v : s.recorder().recordMenuRows()) {
            // The recorder's numeric action becomes the arg, and all these rows share the action
            // "record". An entry with action 2 gets arg "2", which choose turns back into 2 for
            // recordMenuChoose.
            const QVariantMap r = v.toMap();
            out << row(r.value(QStringLiteral("title")).toString(), QStringLiteral("record"), false, false,
                       QString::number(r.value(QStringLiteral("action")).toInt()));
        }
    } else if (menu == QLatin1String("reactOptions")) {
        out << row(QStringLiteral("Reaction settings"), QStringLiteral("settings"), false, false,
                   QStringLiteral("Meetings & webinars"))
            << row(QStringLiteral("Remove from toolbar"), QStringLiteral("remove"), false, false, QStringLiteral("1"));
    }
    return out;
}

// Works in stages whose order matters: the "more" tiles, then the check against rows, then picks
// that replace the menu or leave it open, and last those that run after it has closed.
void MtMenuModel::choose(const QString &menu, const QString &action, const QString &arg)
{
    if (!m_host)
        return;
    Host &s = *m_host;
    // These picks come from moreTilesFor, which rows knows nothing about, so they must be dealt
    // with before the offered check would drop them. Conditions such as isHost for recording and
    // tasksTileShown for tasks are therefore tested again here.
    if (menu == QLatin1String("more")) {
        if (action == QLatin1String("pin")) {
            s.dialogs().closeMenu();
            // A port of another type gives null from the cast; the menu then closes and nothing is
            // pinned.
            if (auto *window = qobject_cast<MeetingWindowBehaviour *>(s.windowPort())) {
                // 32 is the pin value of the captions tile and is kept apart from the toolbar
                // bits. Any other value goes to toolbarRemove with false, which undoes a removal:
                // 4 brings Chat back.
                if (arg.toInt() == 32)
                    window->captionsPin(true);
                else
                    window->toolbarRemove(arg.toInt(), false);
            }
        } else if (action == QLatin1String("reset")) {
            s.dialogs().closeMenu();
            if (auto *window = qobject_cast<MeetingWindowBehaviour *>(s.windowPort()))
                window->toolbarReset();
        } else if (action == QLatin1String("react"))
            s.dialogs().setMenu(MtMenu::React);
        else if (action == QLatin1String("hostTools"))
            s.dialogs().setMenu(MtMenu::HostTools);
        else if (action == QLatin1String("info"))
            s.dialogs().setMenu(MtMenu::Info);
        else if (action == QLatin1String("record") && s.isHost())
            s.dialogs().setMenu(MtMenu::RecordMenu);
        else if (action == QLatin1String("captions") || action == QLatin1String("captionLanguage")) {
            s.dialogs().closeMenu();
            // There may be no captions controller, in which case the pick only closes the menu.
            if (CaptionsController *captions = s.captionsController()) {
                if (action == QLatin1String("captions"))
                    captions->toggle();
                else
                    captions->askMenu(2);
            }
        } else if (action == QLatin1String("tasks") && s.tasksTileShown())
            s.openTasks({});
        else if (action == QLatin1String("chat") || action == QLatin1String("participants") ||
                 action == QLatin1String("settings")) {
            // Closed before the panel or settings open, so that the close cannot affect what has
            // just been opened.
            s.dialogs().closeMenu();
            if (action == QLatin1String("chat"))
                s.chat().toggleChatPanel();
            else if (action == QLatin1String("participants"))
                s.hostTools().toggleParticipantsPanel();
            else
                s.prejoin().openSettings(QStringLiteral("General"));
        }
        return;
    }
    // The state may have changed while the menu was open: a device unplugged, or the host role
    // lost. Both action and arg must match a row built now, so a microphone id that has since
    // vanished is dropped silently.
    const QVariantList offered = rows(menu);
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const QVariant &v) {
        const QVariantMap m = v.toMap();
        return m.value(QStringLiteral("action")).toString() == action &&
               m.value(QStringLiteral("arg")).toString() == arg && !m.contains(QStringLiteral("reason"));
    });
    if (!known)
        return;
    MeetingHostTools &tools = s.hostTools();
    // Another menu takes this one's place, so these branches return before the closeMenu further
    // down, which would shut the new one.
    if (action == QLatin1String("invite")) {
        s.dialogs().setMenu(MtMenu::Info);
        return;
    }
    if (action == QLatin1String("whiteboard")) {
        s.dialogs().setMenu(MtMenu::Whiteboard);
        return;
    }
    if (action == QLatin1String("advancedShare")) {
        s.windowPort()->openAdvancedShare();
        return;
    }
    if (action == QLatin1String("record")) {
        // The cloud card takes the menu's place; the local rows close it first.
        if (MtRecordMenu::Action(arg.toInt()) != MtRecordMenu::Action::CloudCard)
            s.dialogs().closeMenu();
        // The recorder answers with the name of a follow-up menu. Only the card name below is
        // acted on, and the close has to come before it or it would take the card away.
        const QString next = s.recorder().recordMenuChoose(arg.toInt());
        if (next == QLatin1String("recordCardFromMore"))
            s.dialogs().setMenu(MtMenu::RecordCardFromMore);
        return;
    }
    // Switches the menu stays open for.
    if (action == QLatin1String("selfView")) {
        // This changes the flag through setHideSelfHere, whereas hideSelf in the view menu goes
        // through setHideSelf; keep the two calls distinct.
        s.tiles().setHideSelfHere(!s.tiles().hideSelf());
        return;
    }
    if (action == QLatin1String("blur") || action == QLatin1String("autoFrame")) {
        // The action string itself is passed on, so renaming either row's action also means
        // changing what toggleVideoFx accepts.
        s.localMedia().toggleVideoFx(action);
        return;
    }
    // From here on the menu is closed first, so actions that open something, such as chat settings
    // or the audio test, are not undone by a later close.
    s.dialogs().closeMenu();
    // For "Same as system" arg is empty, the same value that rows reads as no device chosen. The
    // speaker branch relies on this too.
    if (action == QLatin1String("mic"))
        s.devices().pickMic(arg);
    else if (action == QLatin1String("speaker"))
        s.devices().pickSpeaker(arg);
    else if (action == QLatin1String("camera"))
        s.devices().pickCamera(arg);
    else if (action == QLatin1String("leaveAudio"))
        s.localMedia().leaveComputerAudio();
    else if (action == QLatin1String("audioTest")) {
        if (auto *window = qobject_cast<MeetingWindowBehaviour *>(s.windowPort()))
            window->setAudioTest(true);
    } else if (action == QLatin1String("voiceMode"))
        s.micMode().setVoiceMode(arg.toInt(), s.micMode().echoCancel());
    else if (action == QLatin1String("hiFi"))
        s.micMode().toggleHiFi();
    else if (action == QLatin1String("echoCancel") && !s.micMode().hiFi())
        s.micMode().setVoiceMode(1, !s.micMode().echoCancel());
    else if (action == QLatin1String("settings"))
        s.prejoin().openSettings(arg);
    else if (action == QLatin1String("copyInvite"))
        s.copyInvite();
    else if (action == QLatin1String("muteAll"))
        s.hostTools().askMuteAll();
    else if (action == QLatin1String("allowUnmute"))
        s.hostTools().toggleAllowUnmute();
    else if (action == QLatin1String("suspend"))
        s.hostTools().askSuspend();
    else if (action == QLatin1String("multiShare"))
        s.hostTools().setMultiShare(arg == QLatin1String("1"));
    else if (action == QLatin1String("viewSpeaker"))
        s.tiles().setViewSpeaker(arg == QLatin1String("1"));
    else if (action == QLatin1String("hideSelf"))
        s.tiles().setHideSelf(!s.tiles().hideSelf());
    else if (action == QLatin1String("nonVideo")) {
        // Flips the value as read from the store at this moment, so no copy is kept here that
        // could go stale.
        SettingsStore &settings = s.settings();
        settings.setValue(MeetingSettings::kShowNonVideo,
                          !MeetingSettings::read(settings).showNonVideo);
    } else if (action == QLatin1String("timer")) {
        // The new value is worked out from the room's copy, not from the store. Without the
        // reload, a second pick would still see the old copy and write the same value again.
        s.settings().setValue(MeetingSettings::kShowTimer, !s.roomInfo().showTimer());
        // At once, not at the room's next read of the settings.
        s.roomInfo().reloadPrefs();
    } else if (action == QLatin1String("pickShare"))
        s.tiles().setPickedShare(arg);
    else if (action == QLatin1String("fullScreen"))
        s.windowPort()->toggleFullScreen();
    else if (action == QLatin1String("chatSettings"))
        s.chat().setPanel(MtPanel::ChatSettings);
    else if (action == QLatin1String("remove")) {
        // The counterpart of "pin" above: true takes the button off, false puts it back. An arg of
        // "16" removes Participants.
        if (auto *window = qobject_cast<MeetingWindowBehaviour *>(s.windowPort()))
            window->toolbarRemove(arg.toInt(), true);
    } else if (action == QLatin1String("security")) {
        // Maps each securityRows key to its toggle, so a new security row needs an entry here too.
        static const QHash<QString, void (MeetingHostTools::*)()> flips{
            {QStringLiteral("locked"), &MeetingHostTools::toggleLock},
            {QStringLiteral("waitingRoom"), &MeetingHostTools::toggleWaitingRoom},
            {QStringLiteral("allowShare"), &MeetingHostTools::toggleAllowShare},
            {QStringLiteral("allowChat"), &MeetingHostTools::toggleAllowChat},
            {QStringLiteral("allowRename"), &MeetingHostTools::toggleAllowRename},
            {QStringLiteral("allowUnmute"), &MeetingHostTools::toggleAllowUnmute},
            {QStringLiteral("allowVideo"), &MeetingHostTools::toggleAllowVideo}};
        // A key missing from the table yields a null member pointer, which must not be called; the
        // pick then has no effect.
        if (const auto flip = flips.value(arg))
            (tools.*flip)();
    }
}

// Depends on the given MoreState alone, so the same state gives the same tiles without a live
// session. In folded, 1 is React, 2 Host tools, 4 Chat, 8 Share and 16 Participants. With folded
// at 5 and every other field off, the result is Chat, React, Meeting info, Settings.
QVariantList MtMenuModel::moreTilesFor(const MoreState &m)
{
    // A pin of 0 means the tile cannot be pinned.
    auto tile = [](const QString &id, const QString &icon, const QString &action, int pin = 0,
                   const QString &reason = {}) {
        QVariantMap t{{QStringLiteral("id"), id},
                      {QStringLiteral("icon"), icon},
                      {QStringLiteral("action"), action},
                      {QStringLiteral("pin"), pin}};
        // The key is added only when there is something to say, so its mere presence can mark a
        // tile as unavailable.
        if (!reason.isEmpty())
            t.insert(QStringLiteral("reason"), reason);
        return t;
    };
    // A button can be folded without having been removed, and then there is nothing to pin back.
    // With folded 12 and removed 4, Chat gets pin 4 and Share gets 0.
    auto pinOf = [&m](int bit) {
        return (m.removed & bit) ? bit : 0;
    };
    QVariantList out;
    if (m.folded & 4)
        out << tile(QStringLiteral("Chat"), QStringLiteral("bubble"), QStringLiteral("chat"), pinOf(4));
    if (m.folded & 1)
        out << tile(QStringLiteral("React"), QStringLiteral("heart"), QStringLiteral("react"), pinOf(1));
    if (m.folded & 8)
        out << tile(m.sharing ? QStringLiteral("Stop share") : QStringLiteral("Share"), QStringLiteral("share"),
                    QStringLiteral("share"), pinOf(8),
                    m.shareBuilt ? QString() : MtBars::notYet(QStringLiteral("Screen sharing")));
    // Folding alone is not enough here: a participant who is not the host gets no such tile. It
    // has no pin either.
    if ((m.folded & 2) && m.host)
        out << tile(QStringLiteral("Host tools"), QStringLiteral("shield"), QStringLiteral("hostTools"));
    if (m.folded & 16)
        out << tile(QStringLiteral("Participants"), QStringLiteral("people"), QStringLiteral("participants"),
                    pinOf(16));
    // Captions do not depend on folded; the tiles appear whenever captions are not pinned and the
    // user is the host or is allowed them.
    if (!m.captionsPinned && (m.host || m.captionsAllowed)) {
        // When captions are unavailable, the controller's own explanation wins over the general
        // one. Both tiles below share the result.
        const QString reason = m.captionsBuilt                  ? QString()
                               : !m.captionsReason.isEmpty() ? m.captionsReason
                                                             : MtBars::notYet(QStringLiteral("Live captions"));
        out << tile(m.captionsOn ? QStringLiteral("Hide captions") : QStringLiteral("Show captions"),
                    QStringLiteral("captions"), QStringLiteral("captions"), 32, reason)
            << tile(QStringLiteral("Caption language"), QStringLiteral("globe"), QStringLiteral("captionLanguage"), 0,
                    reason);
    }
    // A running recording keeps the tile even without a hook. A local recording changes the title
    // but does not bring up the tile by itself.
    if (m.host && (m.recordHook || m.recording))
        out << tile(m.recording || m.localRecording ? QStringLiteral("Recording") : QStringLiteral("Record"),
                    QStringLiteral("record"), QStringLiteral("record"));
    if (m.tasksShown)
        out << tile(QStringLiteral("Tasks"), QStringLiteral("checklist"), QStringLiteral("tasks"));
    // Added without a condition, so the list is never empty.
    out << tile(QStringLiteral("Meeting info"), QStringLiteral("info"), QStringLiteral("info"))
        << tile(QStringLiteral("Settings"), QStringLiteral("gear"), QStringLiteral("settings"));
    return out;
}

QList<PgTaskMeetingSeat> MtMenuModel::taskSeats(int tileCount) const
{
    // Has no part in the result; a QML binding that passes the tile count is evaluated again when
    // the count changes.
    Q_UNUSED(tileCount);
    QList<PgTaskMeetingSeat> out;
    if (!m_host)
        return out;
    // The user's own tile and screen tiles are skipped, leaving the other people. The account is
    // settled by accountFrom, from the identity together with the account the host reports for it.
    for (const MtTileModel &t : m_host->tiles().tileList()) {
        if (!t.isSelf && !t.isScreen)
            out << PgTaskMeetingSeat{t.identity, t.name,
                                     MtPeopleActions::accountFrom(t.identity, m_host->accountIdOf(t.identity))};
    }
    return out;
}

// share and captions arrive as plain objects and are read by property name. A null object, or one
// without the property, counts as off or unavailable.
QVariantList MtMenuModel::moreTiles(int folded, QObject *share, QObject *captions) const
{
    if (!m_host)
        return {};
    Host &s = *m_host;
    MoreState m;
    m.folded = folded;
    m.removed = s.windowPort()->x().toolbarRemoved;
    m.host = s.isHost();
    m.captionsPinned = s.windowPort()->x().captionsPinned;
    // Permission comes from the toolbar's own rule, fed with the live grant settings, so both
    // places agree; moreTilesFor adds the host's exemption.
    m.captionsAllowed = MtBars::captionsPinned(true, false, s.grantSettings());
    m.captionsOn = captions && captions->property("isOn").toBool();
    m.captionsBuilt = captions && captions->property("available").toBool();
    if (captions)
        m.captionsReason = captions->property("unavailableReason").toString();
    m.sharing = share && share->property("isSharing").toBool();
    m.shareBuilt = share && share->property("available").toBool();
    m.recording = s.roomInfo().recording();
    m.localRecording = s.recorder().localRecording();
    m.recordHook = MtRecord::hook() != nullptr;
    m.tasksShown = s.tasksTileShown();
    return moreTilesFor(m);
}

// The Share tile is handled here and not in choose, because it needs the control object itself. An
// object of another type, or one that is not available, is ignored and the menu stays open.
void MtMenuModel::moreShare(QObject *share)
{
    auto *control = qobject_cast<MtShareControl *>(share);
    if (!m_host || !control || !share->property("available").toBool())
        return;
    m_host->dialogs().closeMenu();
    // Handed over before anything starts or stops, so the session already knows the control by
    // then.
    m_host->setShareController(control);
    // Stopping needs no permission; shareStartAllowed is asked only before a new share.
    if (control->isSharing())
        control->stop();
    else if (m_host->shareStartAllowed())
        control->pickAndStart();
}

// The footer appears if something can be pinned or if the toolbar differs from its default. With
// captions pinned, removed at 0 and no pinnable tile, it shows the reset without the hint.
QVariantMap MtMenuModel::moreFooter(const QVariantList &tiles, int removed, bool captionsPinned)
{
    const bool pinnable = std::any_of(tiles.begin(), tiles.end(), [](const QVariant &t) {
        return t.toMap().value(QStringLiteral("pin")).toInt() != 0;
    });
    const bool customised = removed != 0 || captionsPinned;
    return {{QStringLiteral("shown"), pinnable || customised},
            {QStringLiteral("hint"), pinnable ? QStringLiteral("Right-click to pin to toolbar") : QString()},
            {QStringLiteral("reset"), customised}};
}

// Three cases: not allowed gives nothing, an empty list means no restriction, and otherwise the
// built-in set is filtered. The result keeps the built-in order, so a list of party popper and
// clap comes back with the clap first, and entries outside the set are dropped.
QStringList MtMenuModel::reactionsFor(bool allowed, const QStringList &only)
{
    if (!allowed)
        return {};
    if (only.isEmpty())
        return builtInReactions();
    QStringList out;
    for (const QString &r : builtInReactions())
        if (only.contains(r))
            out << r;
    return out;
}

QStringList MtMenuModel::reactions() const
{
    return m_host ? reactionsFor(m_host->hostTools().security().allowReactions, m_host->reactions().allowed())
                  : QStringList();
}

QString MtMenuModel::handLabel() const
{
    // The label names what a press will do, so a raised hand reads "Lower hand". Without a host
    // the hand counts as down and the emoji keeps its plain tone.
    const bool up = m_host && m_host->reactions().myHand();
    const QString hand = QString::fromUcs4(U"\u270B");
    return (m_host ? MtSpoken::toned(hand, m_host->settings()) : hand) +
           (up ? QStringLiteral("  Lower hand") : QStringLiteral("  Raise hand"));
}
