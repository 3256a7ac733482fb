#pragma once
// The Notifications & sounds page's lists for its flyouts: the academy's group chats and
// channels, and its people, loaded from the service each time a flyout opens. Made by the
// page, gone with it. Main thread.

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <QCoroTask>

#include <optional>

struct StNotifGroup
{
    QString id;
    int kind = 1; // 1 channel, 2 meeting chat
    QString name;
    bool operator==(const StNotifGroup &) const = default;
};

struct StNotifContact
{
    QString id;
    QString name;
    bool operator==(const StNotifContact &) const = default;
};

class StNotifModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Maps of "id", "kind", "name" and "key" (the exception's key).
    Q_PROPERTY(QVariantList groups READ groupRows NOTIFY changed)
    Q_PROPERTY(QString groupsNote READ groupsNote NOTIFY changed)
    // Maps of "id" and "name".
    Q_PROPERTY(QVariantList contacts READ contactRows NOTIFY changed)
    Q_PROPERTY(QString contactsNote READ contactsNote NOTIFY changed)

public:
    static inline const QString kLoading = QStringLiteral("Loading\u2026");

    explicit StNotifModel(QObject *parent = nullptr);

    QVariantList groupRows() const;
    QVariantList contactRows() const;
    QString groupsNote() const { return m_groupsNote; }
    QString contactsNote() const { return m_contactsNote; }
    const QList<StNotifGroup> &groups() const { return m_groups; }
    const QList<StNotifContact> &contacts() const { return m_contacts; }

    Q_INVOKABLE void showGroups();
    Q_INVOKABLE void showContacts();
    QCoro::Task<> loadGroups();
    QCoro::Task<> loadContacts();

    // A list answer: a top-level array of objects, or an object's "items" array.
    static QList<QJsonObject> items(const QByteArray &body);
    // The channels, then the meeting chats; archived ones and those without an id left out.
    static QList<StNotifGroup> groupsFrom(const std::optional<QByteArray> &channels,
                                          const std::optional<QByteArray> &meetingChats);
    // The people with an id and a name, other than `me`.
    static QList<StNotifContact> contactsFrom(const QByteArray &directory, const QString &me);

    // The exceptions flyout's choice for a group: 0 Default, 1 All messages, 2 Off.
    Q_INVOKABLE static int mode(int kind, const QString &id);
    Q_INVOKABLE static void setMode(int kind, const QString &id, int mode);
    Q_INVOKABLE static bool contactOn(const QString &id);
    Q_INVOKABLE static void setContactOn(const QString &id, bool on);
    Q_INVOKABLE static void resetContacts();
    // The contacts whose name holds the search, in the model's order.
    Q_INVOKABLE QVariantList contactsMatching(const QString &search) const;

signals:
    void changed();

private:
    QCoro::Task<std::pair<QString, QString>> orgAndMe();

    QList<StNotifGroup> m_groups;
    QString m_groupsNote = kLoading;
    QList<StNotifContact> m_contacts;
    QString m_contactsNote = kLoading;
};
