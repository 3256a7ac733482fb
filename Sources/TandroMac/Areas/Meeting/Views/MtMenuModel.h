#pragma once
// The rows of the meeting's row menus (audio, video, participants, host tools, chat, reaction
// options) and the reaction panel's buttons, built from the live meeting, and what choosing
// one does. Main thread.

#include "MeetingSession.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

class MtMenuModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    explicit MtMenuModel(QObject *parent = nullptr);

    MeetingSession *session() const { return m_session.data(); }
    void setSession(MeetingSession *session);

    // Items top to bottom: {kind: "row" | "header" | "separator", title, action, arg, checked,
    // checkColumn, danger}.
    Q_INVOKABLE QVariantList rows(const QString &menu) const;
    // Runs one row's action; an action the menu does not offer does nothing.
    Q_INVOKABLE void choose(const QString &menu, const QString &action, const QString &arg = {});
    // The More grid's tiles for the items reached through it (`folded`: 1 reactions, 2 host
    // tools, 4 chat, 16 participants), then meeting information and settings: {id, icon, action}.
    static QVariantList moreTilesFor(int folded, bool host);
    Q_INVOKABLE QVariantList moreTiles(int folded) const;
    // The reactions the panel offers, in the built-in order.
    static QStringList reactionsFor(bool allowed, const QStringList &only);
    Q_INVOKABLE QStringList reactions() const;
    Q_INVOKABLE QString handLabel() const;

signals:
    void sessionChanged();

private:
    QPointer<MeetingSession> m_session;
};
