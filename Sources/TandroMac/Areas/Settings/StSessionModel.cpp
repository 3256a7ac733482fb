/*
 * Hands a list of sign-in sessions to QML as a list model. setRows replaces the whole list inside
 * a model reset; data then answers each role from the stored row, joining the detail line and
 * choosing the icon at read time. Delegates bind to the names in roleNames, so these and the cases
 * in data must change together.
 */
#include "StSessionModel.h"

// A browser on a phone gets the globe, because the client is tested before the system.
QString StSession::icon() const
{
    // The service writes these names itself; other spellings are not its.
    if (client.startsWith(QLatin1String("Web")))
        return QStringLiteral("globe");
    if (os == QLatin1String("iOS") || os == QLatin1String("iPadOS") || os == QLatin1String("Android"))
        return QStringLiteral("iphone");
    return QStringLiteral("desktopcomputer");
}

int StSessionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StSessionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const StSession &s = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return s.id;
    case CurrentRole:
        return s.current;
    case CanRevokeRole:
        return s.canRevoke;
    case DeviceRole:
        return s.device;
    case DetailRole: {
        QStringList parts;
        // Empty parts are left out so that no separator dangles: "iOS" with no client gives just
        // "iOS".
        for (const QString &p : {s.os, s.client})
            if (!p.isEmpty())
                parts.append(p);
        return parts.join(QStringLiteral(" \u00B7 "));
    }
    case SignedInRole:
        return s.signedIn;
    case SeenRole:
        return s.seenLine;
    case IconRole:
        return s.icon();
    default:
        return {};
    }
}

QHash<int, QByteArray> StSessionModel::roleNames() const
{
    return {{IdRole, "sessionId"},  {CurrentRole, "current"},   {CanRevokeRole, "canRevoke"}, {DeviceRole, "device"},
            {DetailRole, "detail"}, {SignedInRole, "signedIn"}, {SeenRole, "seenLine"},       {IconRole, "deviceIcon"}};
}

void StSessionModel::setRows(const QList<StSession> &rows)
{
    if (rows == m_rows)
        return;
    // Compared before m_rows is overwritten; afterwards the sizes would be equal.
    const bool counted = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (counted)
        emit countChanged();
}
