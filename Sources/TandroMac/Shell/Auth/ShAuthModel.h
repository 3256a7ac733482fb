#pragma once
// The sign-in and session model as the shell sees it: whether the session is known yet,
// the session restore, sign-out and the sign-in pane's error line.
// Until sign-in lands there is never a stored token: the restore only marks the session known.

#include <QObject>
#include <QQmlEngine>
#include <QString>

class ShAuthModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool sessionKnown READ sessionKnown NOTIFY sessionKnownChanged)
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY errorTextChanged)

public:
    // No default argument: QML must take the shared instance through create().
    explicit ShAuthModel(QObject *parent);
    static ShAuthModel &shared();
    static ShAuthModel *create(QQmlEngine *, QJSEngine *);

    // False at start; true once the app knows whether a session exists, and never false again.
    bool sessionKnown() const { return m_sessionKnown; }

    // Acts once per process.
    Q_INVOKABLE void restoreSession();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void showSignIn();

    // The sign-in pane's error line; empty when there is none.
    QString errorText() const { return m_errorText; }
    void setErrorText(const QString &text);

signals:
    void sessionKnownChanged();
    void errorTextChanged();
    void signInShown();

private:
    void markKnown();

    bool m_restoreStarted = false;
    bool m_sessionKnown = false;
    QString m_errorText;
};
