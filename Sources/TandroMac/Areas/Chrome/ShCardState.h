#pragma once
// The profile card shown under the avatar, and its subject for the remove-account card. Cards
// of areas of their own (updates, what's new, about) are shown by that area: under the avatar in
// the view it hands over, or in a window of their own. Main thread only.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

class ShCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString payloadEmail READ payloadEmail WRITE setPayloadEmail NOTIFY payloadChanged)
    Q_PROPERTY(QString payloadName READ payloadName WRITE setPayloadName NOTIFY payloadChanged)
    // The view of the cards of their own area (update check, what's new, about); empty: none.
    Q_PROPERTY(QUrl cardView READ cardView NOTIFY kindChanged)

public:
    enum Kind { None = 0, Updates = 1, WhatsNew = 2, About = 3, SignOut = 4, RemoveAccount = 5 };
    Q_ENUM(Kind)

    static constexpr double kCardDelay = 0.15;

    // No default argument: QML must take the shared instance through create().
    explicit ShCardState(QObject *parent);
    static ShCardState &shared();
    static ShCardState *create(QQmlEngine *, QJSEngine *);

    int kind() const { return m_kind; }
    void setKind(int kind);
    QString payloadEmail() const { return m_email; }
    void setPayloadEmail(const QString &email);
    QString payloadName() const { return m_name; }
    void setPayloadName(const QString &name);
    QUrl cardView() const { return m_cardView; }
    void setCardView(const QUrl &view) { m_cardView = view; }

    // The sign-out and remove-account cards show under the avatar; the others open in their area.
    Q_INVOKABLE void show(int kind);
    // The same after the popover has gone.
    Q_INVOKABLE void showLater(int kind);

signals:
    void kindChanged();
    void payloadChanged();

private:
    int m_kind = None;
    QString m_email;
    QString m_name;
    QUrl m_cardView;
};
