#pragma once
// A list of microphones, speakers or cameras for the device menus: one row per device, with
// its id and name (roles "deviceId" and "deviceName"). Changed only when the devices change.

#include "MtDevice.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

class MtDeviceList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting's devices")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE QString idAt(int row) const { return row >= 0 && row < m_devices.size() ? m_devices.at(row).id : QString(); }
    Q_INVOKABLE QString nameAt(int row) const
    {
        return row >= 0 && row < m_devices.size() ? m_devices.at(row).name : QString();
    }

    int count() const { return int(m_devices.size()); }
    const QList<MtDevice> &devices() const { return m_devices; }
    // Replaces the rows; nothing happens when they are the same.
    void setDevices(const QList<MtDevice> &devices);

signals:
    void countChanged();

private:
    QList<MtDevice> m_devices;
};
