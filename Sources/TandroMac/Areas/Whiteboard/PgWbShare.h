#pragma once
// The share panel of the board editor: the people with access to a board, inviting someone by
// e-mail address as editor or viewer, and taking access away. Lives while the panel is shown.

#include <QObject>
#include <QVariantList>
#include <qqmlintegration.h>

#include <QCoroTask>

#include "ShRowModel.h"


class PgWbShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString boardId MEMBER m_boardId NOTIFY changed)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(int roleIndex MEMBER m_roleIndex NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // The board's owner and the signed-in user, to list each person once with the owner first.
    Q_PROPERTY(QString ownerId MEMBER m_ownerId NOTIFY changed)
    Q_PROPERTY(QString ownerName MEMBER m_ownerName NOTIFY changed)
    Q_PROPERTY(QString meId MEMBER m_meId NOTIFY changed)
    Q_PROPERTY(QString meName MEMBER m_meName NOTIFY changed)
    // Everyone with access as peopleOf lists them: {userId, name, email, role, you}.
    Q_PROPERTY(QAbstractItemModel *people READ people CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool inviting READ inviting NOTIFY changed)

public:
    explicit PgWbShare(QObject *parent = nullptr);

    QString note() const { return m_note; }
    // The shared rows as loaded, without the owner.
    QVariantList rows() const { return m_rows; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool inviting() const { return m_inviting; }
    // A person the board is shared with, keyed by user id ("@" and the e-mail for an invitee).
    struct PersonRow
    {
        QString userId;
        QString name;
        QString email;
        QString role;
        bool you = false;
        QString key() const { return userId.isEmpty() ? u'@' + email : userId; }
        static inline const ShRowFields<PersonRow> fields{{"userId", &PersonRow::userId}, {"name", &PersonRow::name},
                                                          {"email", &PersonRow::email}, {"role", &PersonRow::role},
                                                          {"you", &PersonRow::you}};
        bool operator==(const PersonRow &) const = default;
    };
    ShRowModel<PersonRow> *people() const { return m_people; }

    // Accepted: something before an "@" and a "." after it.
    static bool validEmail(const QString &trimmed);
    // Rows of a load answer: its objects, each with userId, name, email and role.
    static QVariantList rowsOf(const QByteArray &body, bool *ok);
    // Everyone with access, once each: the owner first (role "owner"), or the user when the owner
    // is not known, then the shared rows in their order; "you" marks the user's own entry.
    static QVariantList peopleOf(const QVariantList &rows, const QString &ownerId, const QString &ownerName,
                                 const QString &meId, const QString &meName);

    // The panel is shown: loads the list, or nothing for a board without an id.
    Q_INVOKABLE void load();
    Q_INVOKABLE void invite();
    Q_INVOKABLE void remove(const QString &userId);

signals:
    void changed();

private:
    QCoro::Task<> runLoad(QString id);
    QCoro::Task<> runInvite(QString id, QString email, QString role);
    QCoro::Task<> runRemove(QString id, QString userId);

    QString m_boardId;
    QString m_email;
    int m_roleIndex = 0;
    QString m_note;
    QString m_ownerId;
    QString m_ownerName;
    QString m_meId;
    QString m_meName;
    QVariantList m_rows;
    ShRowModel<PersonRow> *m_people = nullptr;
    bool m_loading = true;
    bool m_failed = false;
    bool m_inviting = false;
};
