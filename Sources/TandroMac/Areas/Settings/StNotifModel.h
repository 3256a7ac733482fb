#pragma once
// The Notifications & sounds page's lists for its flyouts: the academy's group chats and
// channels, and its people, loaded from the service each time a flyout opens. Made by the
// page, gone with it. Main thread.

#include "SettingsStore.h"
#include "ShRowModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

#include <QCoroTask>

#include <optional>

// Also the rows of the groups and contacts lists.
struct StNotifGroup
{
    QString id;
    int kind = 1; // 1 channel, 2 meeting chat
    QString name;
    QString key() const { return QString::number(kind) + u':' + id; }
    static inline const ShRowFields<StNotifGroup> fields{
        {"key", [](const StNotifGroup &r) { return QVariant(r.key()); }},
        {"groupId", &StNotifGroup::id},
        {"kind", &StNotifGroup::kind}, {"name", &StNotifGroup::name}
    };
    bool operator==(const StNotifGroup &) const = default;
};

struct StNotifContact
{
    QString id;
    QString name;
    QString key() const { return id; }
    static inline const ShRowFields<StNotifContact> fields{
        {"contactId", &StNotifContact::id}, {"name", &StNotifContact::name}
    };
    bool operator==(const StNotifContact &) const = default;
};

class StNotifModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Rows of "groupId", "kind" and "name".
    Q_PROPERTY(QAbstractItemModel *groups READ groupModel CONSTANT)
    Q_PROPERTY(QString groupsNote READ groupsNote NOTIFY changed)
    // Rows of "contactId" and "name": the contacts whose name holds contactSearch, in their order.
    Q_PROPERTY(QAbstractItemModel *contacts READ contactModel CONSTANT)
    Q_PROPERTY(QString contactSearch READ contactSearch WRITE setContactSearch NOTIFY contactSearchChanged)
    Q_PROPERTY(QString contactsNote READ contactsNote NOTIFY changed)
    // Set by the view: the app's settings, where the choices are kept; none are shown or kept until it is.
    Q_PROPERTY(SettingsStore *settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    static inline const QString kLoading = QStringLiteral("Loading\u2026");

    explicit StNotifModel(QObject *parent = nullptr);

    ShRowModel<StNotifGroup> *groupModel() const { return m_groupModel; }
    ShRowModel<StNotifContact> *contactModel() const { return m_contactModel; }
    QString contactSearch() const { return m_contactSearch; }
    void setContactSearch(const QString &search);
    SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);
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
    Q_INVOKABLE int mode(int kind, const QString &id) const;
    Q_INVOKABLE void setMode(int kind, const QString &id, int mode);
    Q_INVOKABLE bool contactOn(const QString &id) const;
    Q_INVOKABLE void setContactOn(const QString &id, bool on);
    Q_INVOKABLE void resetContacts();
signals:
    void changed();
    void contactSearchChanged();
    void settingsChanged();

private:
    QPointer<SettingsStore> m_settings;
    QCoro::Task<std::pair<QString, QString>> orgAndMe();
    void publish();

    QList<StNotifGroup> m_groups;
    QString m_groupsNote = kLoading;
    QList<StNotifContact> m_contacts;
    QString m_contactsNote = kLoading;
    QString m_contactSearch;
    ShRowModel<StNotifGroup> *m_groupModel = nullptr;
    ShRowModel<StNotifContact> *m_contactModel = nullptr;
};
