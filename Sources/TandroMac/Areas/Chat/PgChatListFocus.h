#pragma once
// Keyboard use of the chat sidebar and the message list: the sidebar's cursor over its headings
// ("s:" and the section number) and rows (their list-row ids), which list has the keyboard, and
// what each key does there. The views own the key catchers ("chat.list", "chat.messages") and
// hand their key presses here. Main thread.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <optional>

class PgChatModel;
class QQuickItem;

class PgChatListFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the chat model owns its keyboard focus")
    Q_PROPERTY(QString cursor READ cursor NOTIFY cursorChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusChanged)
    Q_PROPERTY(bool messagesFocused READ messagesFocused WRITE setMessagesFocused NOTIFY focusChanged)

public:
    // One line of the message list, and the part of a page kept in view when paging.
    static constexpr qreal kLine = 40;

    PgChatListFocus(PgChatModel &model, QObject *parent);

    // Headings always, rows of open sections, in the sidebar's order.
    QStringList order() const;
    // The cursor on the open conversation (else the first row), and the sidebar focused.
    Q_INVOKABLE bool focusList();
    // A Qt::Key pressed in the sidebar; true when handled.
    Q_INVOKABLE bool key(int key);
    // A Qt::Key pressed in the message list, which scrolls `list` (a Flickable); true when handled.
    Q_INVOKABLE bool messagesKey(int key, QQuickItem *list);
    // How far a key moves the message list in a view `viewHeight` high (positive: towards the
    // newest); none for keys the list does not take.
    static std::optional<qreal> messagesDelta(int key, qreal viewHeight);
    // Whether the sidebar element is drawn with the focus ring.
    Q_INVOKABLE bool isOn(const QString &key) const { return m_focused && m_cursor == key; }
    // The sidebar entry the cursor names; -1 when none.
    Q_INVOKABLE int cursorEntry() const;

    QString cursor() const { return m_cursor; }
    void setCursor(const QString &cursor);
    bool focused() const { return m_focused; }
    void setFocused(bool on);
    bool messagesFocused() const { return m_messagesFocused; }
    void setMessagesFocused(bool on);

signals:
    void cursorChanged();
    void focusChanged();

private:
    void activate();
    bool focusComposer();

    PgChatModel &m_model;
    QString m_cursor;
    bool m_focused = false;
    bool m_messagesFocused = false;
};
