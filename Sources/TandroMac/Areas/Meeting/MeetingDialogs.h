#pragma once
// The meeting window's menus and dialogs: the one anchored menu or card that is open, the End
// menus, and the one dialog shown with the action its note's button runs. Features open
// dialogs here; the views bind to it.

#include "TdxField.h"

#include "MtDialog.h"
#include "MtMenu.h"

#include <QObject>
#include <QQmlEngine>

#include <functional>
#include <optional>
#include <vector>

class SettingsStore;

// The pending dialog as its view reads it; id 0 while none is pending.
struct MtDialogView
{
    Q_GADGET
    QML_VALUE_TYPE(mtDialogView)
    TDX_FIELD(int, id, 0)
    TDX_FIELD(QString, kind, QStringLiteral("note"))
    TDX_FIELD(QString, title, {})
    TDX_FIELD(QString, message, {})
    TDX_FIELD(QString, primary, {})
    TDX_FIELD(QString, close, QStringLiteral("OK"))
    TDX_FIELD(QString, checkLabel, {})
    TDX_FIELD(bool, checkOn, false)
    TDX_FIELD(QString, text, {})
};

class MeetingDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(QString menu READ menuText NOTIFY menuChanged)
    Q_PROPERTY(MtDialogView dialogView READ dialogView NOTIFY dialogChanged)

public:
    // What the menus ask of their meeting.
    class Host
    {
    public:
        virtual bool inRoom() const = 0;
        virtual bool isHost() const = 0;
        // The device lists read again, for the audio and camera menus.
        virtual void refreshDeviceLists() = 0;
        virtual void leaveMeeting() = 0;
        virtual void cancelJoin() = 0;
        // Hears after every menu write whether an End menu is the open one.
        virtual void endMenuOpened(bool open) = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the dialogs.
    MeetingDialogs(Host &host, SettingsStore &settings, QObject *parent);

    const std::optional<MtMenu> &menu() const { return m_menu; }
    QString menuText() const { return m_menu ? MtMenuText::raw(*m_menu) : QString(); }
    void setMenu(const std::optional<MtMenu> &menu);
    // Opens the menu, or closes it when it is the open one.
    Q_INVOKABLE void openMenu(const QString &menu);
    void openMenu(MtMenu menu);
    Q_INVOKABLE void closeMenu() { setMenu(std::nullopt); }
    Q_INVOKABLE void endClicked();
    Q_INVOKABLE void endFromClose();
    Q_INVOKABLE void closeEndMenu();
    bool endMenuShown() const { return m_menu == MtMenu::End || m_menu == MtMenu::EndFromClose; }

    const std::optional<MtDialog> &dialog() const { return m_dialog; }
    MtDialogView dialogView() const;
    void setDialog(const std::optional<MtDialog> &dialog, std::function<void()> pendingNoteAction = {});
    // Numbers the dialog and shows it; a note's primary button runs `noteAction`.
    void openDialog(MtDialog dialog, std::function<void()> noteAction = {});
    Q_INVOKABLE void dialogCloseIfNote();
    // The note's action, handed over once.
    std::function<void()> takeNoteAction() { return std::exchange(m_pendingNoteAction, nullptr); }
    void dropNoteAction() { m_pendingNoteAction = nullptr; }
    // A feature answers the dialogs it opens: called with the dialog that was shown, whether its
    // primary button was pressed (else its close button) and the check and text it held; true
    // when the dialog was the feature's. A note's primary runs its action.
    using Answer = std::function<bool(const MtDialog &shown, bool primary, bool check, const QString &text)>;
    void addAnswer(Answer answer) { m_answers.push_back(std::move(answer)); }
    // The pending dialog's buttons, as its view presses them.
    Q_INVOKABLE void primaryShown(bool check, const QString &text);
    Q_INVOKABLE void closeShown();

signals:
    void menuChanged();
    void dialogChanged();

private:
    bool confirmLeave() const;
    void answerShown(bool primary, bool check, const QString &text);

    Host &m_host;
    SettingsStore &m_settings;
    std::optional<MtMenu> m_menu;
    std::optional<MtDialog> m_dialog;
    std::function<void()> m_pendingNoteAction;
    int m_dialogSeq = 0;
    std::vector<Answer> m_answers;
};
