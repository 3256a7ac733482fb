#pragma once
// The My account page's sign-in sessions, one row each with its texts made, in the service's
// order.

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

struct StSession
{
    QString id;
    bool current = false;
    bool canRevoke = false;
    bool legacy = false;
    QString device;
    QString os;
    QString client;
    QString signedIn;
    QString seenLine;
    bool operator==(const StSession &) const = default;
    // The symbol of the kind of device: a browser, a phone or tablet, else a computer.
    QString icon() const;
};

class StSessionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the account model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        CurrentRole,
        CanRevokeRole,
        DeviceRole,
        DetailRole,
        SignedInRole,
        SeenRole,
        IconRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<StSession> &rows() const { return m_rows; }
    void setRows(const QList<StSession> &rows);

signals:
    void countChanged();

private:
    QList<StSession> m_rows;
};
