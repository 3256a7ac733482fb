// What the meeting window's controls call: menus, the End and close buttons, dismissing a
// plain note, and whether a share may start.
#include "MeetingSession.h"

#include "SettingsStore.h"

void MeetingSession::setMenu(const std::optional<MtMenu> &menu)
{
    set(m_menu, menu);
    // The window's end card follows the end menus.
    setEndMenuOpen(menu == MtMenu::End || menu == MtMenu::EndFromClose);
}

void MeetingSession::closeEndMenu()
{
    if (m_menu == MtMenu::End || m_menu == MtMenu::EndFromClose)
        setMenu(std::nullopt);
}

void MeetingSession::setDialog(const std::optional<MtDialog> &dialog, std::function<void()> pendingNoteAction)
{
    m_dialog = dialog;
    m_pendingNoteAction = std::move(pendingNoteAction);
    emit stateChanged();
}

QVariantMap MeetingSession::dialogView() const
{
    if (!m_dialog)
        return {};
    const MtDialog &d = *m_dialog;
    QString kind = QStringLiteral("note");
    if (std::holds_alternative<MtDialog::Remove>(d.kind)) {
        kind = QStringLiteral("remove");
    } else if (std::holds_alternative<MtDialog::Rename>(d.kind)) {
        kind = QStringLiteral("rename");
    } else {
        switch (std::get<MtDialog::Plain>(d.kind)) {
        case MtDialog::Plain::AskUnmute: kind = QStringLiteral("askUnmute"); break;
        case MtDialog::Plain::MuteAll: kind = QStringLiteral("muteAll"); break;
        case MtDialog::Plain::E2eeSwitchOn: kind = QStringLiteral("e2eeSwitchOn"); break;
        case MtDialog::Plain::RecConfirm: kind = QStringLiteral("recConfirm"); break;
        case MtDialog::Plain::Note: break;
        }
    }
    return {{QStringLiteral("id"), d.id},           {QStringLiteral("kind"), kind},
            {QStringLiteral("title"), d.title},     {QStringLiteral("message"), d.message},
            {QStringLiteral("primary"), d.primary}, {QStringLiteral("close"), d.close},
            {QStringLiteral("checkLabel"), d.checkLabel}, {QStringLiteral("checkOn"), d.checkOn},
            {QStringLiteral("text"), d.text}};
}

void MeetingSession::openMenu(const QString &menu)
{
    if (const auto m = MtMenuText::from(menu))
        openMenu(*m);
}

void MeetingSession::openMenu(MtMenu menu)
{
    if (menu == MtMenu::Audio || menu == MtMenu::Video)
        refreshDevices();
    setMenu(m_menu == menu ? std::nullopt : std::optional<MtMenu>(menu));
}

void MeetingSession::endClicked()
{
    const bool confirm = SettingsStore::shared().boolValue(QStringLiteral("meetings.confirmLeave"), true);
    if (m_mtPhase.is(MtPhase::Kind::Room) && !m_isHost && !confirm) {
        leaveMeeting();
        return;
    }
    setMenu(m_menu == MtMenu::End ? std::nullopt : std::optional<MtMenu>(MtMenu::End));
}

void MeetingSession::endFromClose()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room)) {
        cancelJoin();
        return;
    }
    if (m_menu == MtMenu::End || m_menu == MtMenu::EndFromClose)
        return;
    if (!m_isHost && !SettingsStore::shared().boolValue(QStringLiteral("meetings.confirmLeave"), true)) {
        leaveMeeting();
        return;
    }
    setMenu(MtMenu::EndFromClose);
}

void MeetingSession::dialogCloseIfNote()
{
    if (!m_dialog || !m_dialog->is(MtDialog::Plain::Note) || !m_dialog->primary.isEmpty())
        return;
    // The note's action is dropped unrun.
    setDialog(std::nullopt);
}

bool MeetingSession::shareStartAllowed()
{
    if (m_isHost)
        return true;
    if (!security().allowShare) {
        const QString text = QStringLiteral("The host has disabled participant screen sharing.");
        showNotice(text, 2500, noticeKind(text));
        return false;
    }
    if (security().multiShare || security().shareTakeover)
        return true;
    if (std::any_of(tileList().begin(), tileList().end(), [](const MtTileModel &t) { return t.isScreen; })) {
        m_tileFeature->setRoomCard(MtStatusCard::SomeoneSharing);
        return false;
    }
    return true;
}
