#include "MtMenuModel.h"

#include "MeetingWindowBehaviour.h"

namespace {

QVariantMap row(const QString &title, const QString &action, bool checkColumn, bool checked = false,
                const QString &arg = {}, bool danger = false)
{
    return {{QStringLiteral("kind"), QStringLiteral("row")}, {QStringLiteral("title"), title},
            {QStringLiteral("action"), action},              {QStringLiteral("arg"), arg},
            {QStringLiteral("checked"), checked},            {QStringLiteral("checkColumn"), checkColumn},
            {QStringLiteral("danger"), danger}};
}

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

MtMenuModel::MtMenuModel(QObject *parent)
    : QObject(parent)
{
}

void MtMenuModel::setSession(MeetingSession *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

QVariantList MtMenuModel::rows(const QString &menu) const
{
    if (!m_session)
        return {};
    const MeetingSession &s = *m_session;
    QVariantList out;
    if (menu == QLatin1String("audio")) {
        out << header(QStringLiteral("Select a microphone"), true)
            << row(QStringLiteral("Same as system"), QStringLiteral("mic"), true, s.micId().isEmpty());
        for (const MtDevice &d : s.mics())
            out << row(d.name, QStringLiteral("mic"), true, d.id == s.micId(), d.id);
        out << separator() << header(QStringLiteral("Select a speaker"), true)
            << row(QStringLiteral("Same as system"), QStringLiteral("speaker"), true, s.speakerId().isEmpty());
        for (const MtDevice &d : s.speakers())
            out << row(d.name, QStringLiteral("speaker"), true, d.id == s.speakerId(), d.id);
        out << separator() << header(QStringLiteral("Microphone modes"), true);
        const bool original = s.x().voiceMode == 1;
        QVariantMap noise = row(QStringLiteral("Noise removal (default)"), QStringLiteral("voiceMode"), true,
                                !original, QStringLiteral("0"));
        QVariantMap music = row(QStringLiteral("Original sound for musicians"), QStringLiteral("voiceMode"), true,
                                original, QStringLiteral("1"));
        music[QStringLiteral("tip")] = QStringLiteral(
            "No noise removal and no volume levelling — long notes, ghunnah and qalqalah reach the class as they "
            "are. Best in a quiet room.");
        out << noise << music;
        if (original) {
            QVariantMap hiFi = row(QStringLiteral("High-fidelity music mode"), QStringLiteral("hiFi"), true, s.hiFi());
            hiFi[QStringLiteral("tip")] = QStringLiteral(
                "Turns off echo cancellation and all processing and sends your sound at higher quality. Use "
                "headphones.");
            QVariantMap echo = row(QStringLiteral("Echo cancellation"), QStringLiteral("echoCancel"), true,
                                   s.echoCancel() && !s.hiFi());
            echo[QStringLiteral("tip")] =
                QStringLiteral("Keep this on with speakers. Turn it off only when you wear headphones.");
            // Hi-fi sends without echo cancellation: the row shows that it has no say then.
            echo[QStringLiteral("dim")] = s.hiFi();
            out << hiFi << echo;
        }
        out << separator() << row(QStringLiteral("Test speaker & microphone"), QStringLiteral("audioTest"), true);
        if (!s.audioLeft())
            out << row(QStringLiteral("Leave computer audio"), QStringLiteral("leaveAudio"), true);
        out << row(QStringLiteral("Audio settings"), QStringLiteral("settings"), true, false, QStringLiteral("Audio"));
    } else if (menu == QLatin1String("video")) {
        out << header(QStringLiteral("Select a camera"), true);
        if (s.cameras().isEmpty())
            out << header(QStringLiteral("No camera found"), true);
        for (qsizetype i = 0; i < s.cameras().size(); ++i) {
            const MtDevice &d = s.cameras().at(i);
            const bool on = d.id == s.camId() || (s.camId().isEmpty() && i == 0);
            out << row(d.name, QStringLiteral("camera"), true, on, d.id);
        }
        out << separator()
            << row(QStringLiteral("Video & effects settings"), QStringLiteral("settings"), true, false,
                   QStringLiteral("Video & effects"));
    } else if (menu == QLatin1String("participants")) {
        const bool host = s.isHost();
        out << row(QStringLiteral("Invite…"), QStringLiteral("invite"), host)
            << row(QStringLiteral("Copy invite link"), QStringLiteral("copyInvite"), host);
        if (host)
            out << separator() << header(QStringLiteral("Host tools for participants"), true)
                << row(QStringLiteral("Mute all"), QStringLiteral("muteAll"), true)
                << row(QStringLiteral("Allow participants to unmute themselves"), QStringLiteral("allowUnmute"), true,
                       s.security().allowUnmute);
        out << row(QStringLiteral("Remove from toolbar"), QStringLiteral("remove"), host, false, QStringLiteral("16"));
    } else if (menu == QLatin1String("hostTools")) {
        const QVariantMap flags = s.hostToolsFeature()->switches();
        for (const auto &[title, key] : securityRows()) {
            if (key.isEmpty())
                out << separator() << header(QStringLiteral("Allow all participants to:"), true);
            else
                out << row(title, QStringLiteral("security"), true, flags.value(key).toBool(), key);
        }
        out << separator()
            << row(QStringLiteral("Suspend participant activities"), QStringLiteral("suspend"), true, false, {}, true);
    } else if (menu == QLatin1String("chat")) {
        out << row(QStringLiteral("Chat settings"), QStringLiteral("chatSettings"), false)
            << row(QStringLiteral("Remove from toolbar"), QStringLiteral("remove"), false, false, QStringLiteral("4"));
    } else if (menu == QLatin1String("reactOptions")) {
        out << row(QStringLiteral("Reaction settings"), QStringLiteral("settings"), false, false,
                   QStringLiteral("Meetings & webinars"))
            << row(QStringLiteral("Remove from toolbar"), QStringLiteral("remove"), false, false, QStringLiteral("1"));
    }
    return out;
}

void MtMenuModel::choose(const QString &menu, const QString &action, const QString &arg)
{
    if (!m_session)
        return;
    MeetingSession &s = *m_session;
    if (menu == QLatin1String("more")) {
        if (action == QLatin1String("react"))
            s.setMenu(MtMenu::React);
        else if (action == QLatin1String("hostTools"))
            s.setMenu(MtMenu::HostTools);
        else if (action == QLatin1String("info"))
            s.setMenu(MtMenu::Info);
        else if (action == QLatin1String("chat") || action == QLatin1String("participants") ||
                 action == QLatin1String("settings")) {
            s.closeMenu();
            if (action == QLatin1String("chat"))
                s.toggleChatPanel();
            else if (action == QLatin1String("participants"))
                s.toggleParticipantsPanel();
            else
                s.prejoin()->openSettings(QStringLiteral("General"));
        }
        return;
    }
    const QVariantList offered = rows(menu);
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const QVariant &v) {
        const QVariantMap m = v.toMap();
        return m.value(QStringLiteral("action")).toString() == action && m.value(QStringLiteral("arg")).toString() == arg;
    });
    if (!known)
        return;
    MeetingHostTools &tools = *s.hostToolsFeature();
    if (action == QLatin1String("invite")) {
        s.setMenu(MtMenu::Info);
        return;
    }
    s.closeMenu();
    if (action == QLatin1String("mic"))
        s.pickMic(arg);
    else if (action == QLatin1String("speaker"))
        s.pickSpeaker(arg);
    else if (action == QLatin1String("camera"))
        s.pickCamera(arg);
    else if (action == QLatin1String("leaveAudio"))
        s.leaveComputerAudio();
    else if (action == QLatin1String("audioTest")) {
        if (auto *window = qobject_cast<MeetingWindowBehaviour *>(s.windowPort()))
            window->setAudioTest(true);
    } else if (action == QLatin1String("voiceMode"))
        s.setVoiceMode(arg.toInt(), s.echoCancel());
    else if (action == QLatin1String("hiFi"))
        s.toggleHiFi();
    else if (action == QLatin1String("echoCancel") && !s.hiFi())
        s.setVoiceMode(1, !s.echoCancel());
    else if (action == QLatin1String("settings"))
        s.prejoin()->openSettings(arg);
    else if (action == QLatin1String("copyInvite"))
        s.copyInvite();
    else if (action == QLatin1String("muteAll"))
        s.askMuteAll();
    else if (action == QLatin1String("allowUnmute"))
        s.toggleAllowUnmute();
    else if (action == QLatin1String("suspend"))
        s.askSuspend();
    else if (action == QLatin1String("chatSettings"))
        s.setPanel(MtPanel::ChatSettings);
    else if (action == QLatin1String("remove")) {
        if (auto *window = qobject_cast<MeetingWindowBehaviour *>(s.windowPort()))
            window->toolbarRemove(arg.toInt(), true);
    } else if (action == QLatin1String("security")) {
        static const QHash<QString, void (MeetingHostTools::*)()> flips{
            {QStringLiteral("locked"), &MeetingHostTools::toggleLock},
            {QStringLiteral("waitingRoom"), &MeetingHostTools::toggleWaitingRoom},
            {QStringLiteral("allowShare"), &MeetingHostTools::toggleAllowShare},
            {QStringLiteral("allowChat"), &MeetingHostTools::toggleAllowChat},
            {QStringLiteral("allowRename"), &MeetingHostTools::toggleAllowRename},
            {QStringLiteral("allowUnmute"), &MeetingHostTools::toggleAllowUnmute},
            {QStringLiteral("allowVideo"), &MeetingHostTools::toggleAllowVideo}};
        if (const auto flip = flips.value(arg))
            (tools.*flip)();
    }
}

QVariantList MtMenuModel::moreTilesFor(int folded, bool host)
{
    auto tile = [](const QString &id, const QString &icon, const QString &action) {
        return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("icon"), icon}, {QStringLiteral("action"), action}};
    };
    QVariantList out;
    if (folded & 4)
        out << tile(QStringLiteral("Chat"), QStringLiteral("bubble"), QStringLiteral("chat"));
    if (folded & 1)
        out << tile(QStringLiteral("React"), QStringLiteral("heart"), QStringLiteral("react"));
    if ((folded & 2) && host)
        out << tile(QStringLiteral("Host tools"), QStringLiteral("shield"), QStringLiteral("hostTools"));
    if (folded & 16)
        out << tile(QStringLiteral("Participants"), QStringLiteral("people"), QStringLiteral("participants"));
    out << tile(QStringLiteral("Meeting info"), QStringLiteral("info"), QStringLiteral("info"))
        << tile(QStringLiteral("Settings"), QStringLiteral("gear"), QStringLiteral("settings"));
    return out;
}

QVariantList MtMenuModel::moreTiles(int folded) const
{
    return m_session ? moreTilesFor(folded, m_session->isHost()) : QVariantList();
}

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
    return m_session ? reactionsFor(m_session->security().allowReactions, m_session->reactOnly()) : QStringList();
}

QString MtMenuModel::handLabel() const
{
    const bool up = m_session && m_session->myHand();
    return MeetingSession::toned(QString::fromUcs4(U"\u270B")) + (up ? QStringLiteral("  Lower hand")
                                                                       : QStringLiteral("  Raise hand"));
}
