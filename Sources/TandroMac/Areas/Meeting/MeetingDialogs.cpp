/*
 * Holds two independent slots, the open menu and the pending dialog, and turns presses from the
 * views into calls on the meeting's host or answers for the features. Menu writes pass through
 * setMenu, which also reports the End menus' state; dialog writes pass through setDialog, which
 * replaces the dialog together with its note action. A button press empties the dialog slot first,
 * then offers a copy of the dialog to the registered answers in order until one claims it.
 */
#include "MeetingDialogs.h"

#include "MeetingSettings.h"
#include "SettingsStore.h"

MeetingDialogs::MeetingDialogs(Host &host, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_settings(settings)
{
}

bool MeetingDialogs::confirmLeave() const
{
    return MeetingSettings::read(m_settings).confirmLeave;
}

void MeetingDialogs::setMenu(const std::optional<MtMenu> &menu)
{
    if (m_menu != menu) {
        m_menu = menu;
        emit menuChanged();
    }
    // The window's end card follows the end menus.
    m_host.endMenuOpened(endMenuShown());
}

void MeetingDialogs::openMenu(const QString &menu)
{
    if (const auto m = MtMenuText::from(menu))
        openMenu(*m);
}

void MeetingDialogs::openMenu(MtMenu menu)
{
    // This runs before the toggle is decided, so pressing the menu that is already open refreshes
    // the lists too.
    if (menu == MtMenu::Audio || menu == MtMenu::Video)
        m_host.refreshDeviceLists();
    setMenu(m_menu == menu ? std::nullopt : std::optional<MtMenu>(menu));
}

void MeetingDialogs::endClicked()
{
    if (m_host.inRoom() && !m_host.isHost() && !confirmLeave()) {
        m_host.leaveMeeting();
        return;
    }
    setMenu(m_menu == MtMenu::End ? std::nullopt : std::optional<MtMenu>(MtMenu::End));
}

void MeetingDialogs::endFromClose()
{
    if (!m_host.inRoom()) {
        m_host.cancelJoin();
        return;
    }
    // A repeated close request leaves the End menu up, where endClicked would toggle its own menu
    // shut.
    if (endMenuShown())
        return;
    if (!m_host.isHost() && !confirmLeave()) {
        m_host.leaveMeeting();
        return;
    }
    setMenu(MtMenu::EndFromClose);
}

void MeetingDialogs::closeEndMenu()
{
    if (endMenuShown())
        setMenu(std::nullopt);
}

void MeetingDialogs::setDialog(const std::optional<MtDialog> &dialog, std::function<void()> pendingNoteAction)
{
    m_dialog = dialog;
    m_pendingNoteAction = std::move(pendingNoteAction);
    emit dialogChanged();
}

void MeetingDialogs::openDialog(MtDialog dialog, std::function<void()> noteAction)
{
    // Counting up before use makes the first id 1, which keeps 0 free to mean that no dialog is
    // pending.
    dialog.id = ++m_dialogSeq;
    setDialog(std::move(dialog), std::move(noteAction));
}

void MeetingDialogs::primaryShown(bool check, const QString &text)
{
    answerShown(true, check, text);
}

void MeetingDialogs::closeShown()
{
    answerShown(false, false, QString());
}

void MeetingDialogs::answerShown(bool primary, bool check, const QString &text)
{
    if (!m_dialog)
        return;
    // A copy: the answer may open the next dialog.
    const MtDialog shown = *m_dialog;
    // Taken before the dialog is cleared, because setDialog overwrites the pending action with its
    // empty default.
    auto noteAction = takeNoteAction();
    setDialog(std::nullopt);
    if (shown.is(MtDialog::Plain::Note)) {
        if (primary && noteAction)
            noteAction();
        return;
    }
    // Copies: an answer may add answers.
    const std::vector<Answer> answers = m_answers;
    for (const Answer &answer : answers) {
        if (answer(shown, primary, check, text))
            return;
    }
}

void MeetingDialogs::dialogCloseIfNote()
{
    // A note with a primary label is a question, so it stays until one of its buttons is pressed.
    if (!m_dialog || !m_dialog->is(MtDialog::Plain::Note) || !m_dialog->primary.isEmpty())
        return;
    // The note's action is dropped unrun.
    setDialog(std::nullopt);
}

MtDialogView MeetingDialogs::dialogView() const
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
    // The values are matched by position, so their order has to follow the fields of MtDialogView.
    return {d.id, kind, d.title, d.message, d.primary, d.close, d.checkLabel, d.checkOn, d.text};
}
