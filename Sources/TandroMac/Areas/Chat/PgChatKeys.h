#pragma once
// The chat page's keyboard shortcuts and the back and forward history of opened conversations.
// The app's shortcut centre runs the chat actions it has bound through run(); each acts on the
// chat model while the page is on screen.

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

class PgChatModel;

class PgChatKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the chat model owns its shortcuts")
    Q_PROPERTY(int dmPickerTick READ dmPickerTick NOTIFY dmPickerRequested)

public:
    static constexpr int kMaxHistory = 100;

    struct Ref
    {
        int kind = 0;
        QString id;
        bool platform = false;
        bool operator==(const Ref &) const = default;
    };

    PgChatKeys(PgChatModel &model, QObject *parent);

    // The actions run() knows.
    static QStringList actions();
    // Carries out one chat action; true when it acted.
    Q_INVOKABLE bool run(const QString &action);
    // Every opening of a conversation, whatever its cause.
    void noteOpen(int kind, const QString &id, bool platform);
    // Forgets the history, so the next account's Back and Forward never open this one's chats.
    void reset();

    const QList<Ref> &history() const { return m_hist; }
    int historyPos() const { return m_histPos; }
    int dmPickerTick() const { return m_dmPickerTick; }

signals:
    void dmPickerRequested();
    void focusSearchRequested();

private:
    bool focusList();
    bool focusInput();

    PgChatModel &m_model;
    QList<Ref> m_hist;
    int m_histPos = -1;
    bool m_histNav = false;
    int m_dmPickerTick = 0;
    int m_focusSearchTick = 0;
};
