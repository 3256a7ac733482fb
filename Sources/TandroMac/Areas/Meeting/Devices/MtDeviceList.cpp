/*
 * Serves one device list to the views and replaces its rows as a whole by a model reset when the
 * new list differs.
 */
#include "MtDeviceList.h"

int MtDeviceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant MtDeviceList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_devices.size())
        return {};
    const MtDevice &d = m_devices.at(index.row());
    switch (role) {
    case IdRole:
        return d.id;
    case NameRole:
    case Qt::DisplayRole:
        return d.name;
    }
    return {};
}

QHash<int, QByteArray> MtDeviceList::roleNames() const
{
    return {{IdRole, "deviceId"}, {NameRole, "deviceName"}};
}

void MtDeviceList::setDevices(const QList<MtDevice> &devices)
{
    if (devices == m_devices)
        return;
    // Compared before the assignment, after which both sizes are equal. Two devices replaced by
    // two others reset the rows without a countChanged.
    const bool counted = devices.size() != m_devices.size();
    beginResetModel();
    m_devices = devices;
    endResetModel();
    if (counted)
        emit countChanged();
}
