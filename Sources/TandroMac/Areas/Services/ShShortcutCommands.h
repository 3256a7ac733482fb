#pragma once
// The menu items built from the shortcut table: the "Meeting" menu and a group of the View
// menu. They show their default keys but carry none of their own; the dispatcher matches them.

#include "ShRowModel.h"
#include "TdxShortcuts.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>
#include <QWindow>

#include <memory>

class StShortcutCenter;

class ShShortcutCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Rows of "command" (the raw id), "title" and "chord" (the default keys' text) in menu order.
    Q_PROPERTY(QAbstractItemModel *meetingItems READ meetingItems CONSTANT)
    Q_PROPERTY(QAbstractItemModel *viewItems READ viewItems CONSTANT)
    // The menu bar's titles' first letters, which open their menus with Alt outside a meeting.
    Q_PROPERTY(QString menuLetters MEMBER m_menuLetters NOTIFY menuLettersChanged)
    // The window whose menu bar has a menu open, or null.
    Q_PROPERTY(QWindow *menuOpenIn READ menuOpenIn WRITE setMenuOpenIn NOTIFY menuOpenInChanged)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    ShShortcutCommands(StShortcutCenter &shortcuts, QObject *parent);
    // One per engine, owned by it, as when QML made it itself.
    static ShShortcutCommands *create(QQmlEngine *, QJSEngine *);
    ~ShShortcutCommands() override;

    static QList<TdxShortcuts::Id> meetingIds();
    static QList<TdxShortcuts::Id> viewIds();
    // The table's label; the raw id for an id the table lacks.
    static QString title(TdxShortcuts::Id id);

    // A command of a menu, with the keys that run it.
    struct CommandRow
    {
        QString command;
        QString title;
        QString chord;
        QString key() const { return command; }
        static inline const ShRowFields<CommandRow> fields{
            {"command", &CommandRow::command}, {"title", &CommandRow::title}, {"chord", &CommandRow::chord}
        };
        bool operator==(const CommandRow &) const = default;
    };
    static QList<CommandRow> rowsOf(const QList<TdxShortcuts::Id> &ids);
    ShRowModel<CommandRow> *meetingItems() const { return m_meetingItems; }
    ShRowModel<CommandRow> *viewItems() const { return m_viewItems; }
    Q_INVOKABLE void run(const QString &rawId);
    static void run(StShortcutCenter &shortcuts, const QString &rawId);

    QWindow *menuOpenIn() const { return m_menuOpenIn; }
    void setMenuOpenIn(QWindow *window);

signals:
    // Alt pressed and let go alone in that window while no meeting is on.
    void altTapped(QWindow *window);
    // Alt with one of menuLetters in that window while no meeting is on.
    void menuLetter(QWindow *window, const QString &letter);
    void menuLettersChanged();
    void menuOpenInChanged();

private:
    // What the shortcut dispatcher asks of the menu bar.
    class Bar;

    StShortcutCenter &m_shortcuts;
    ShRowModel<CommandRow> *m_meetingItems = nullptr;
    ShRowModel<CommandRow> *m_viewItems = nullptr;
    QString m_menuLetters;
    QPointer<QWindow> m_menuOpenIn;
    std::unique_ptr<Bar> m_bar;
};
