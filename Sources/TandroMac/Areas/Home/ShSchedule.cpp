/*
 * Passes scheduling requests from QML to the host the app has set. The invokables are static, so
 * they go through shared() to find that host, and they do nothing while there is none.
 */
#include "ShSchedule.h"

#include "ShScheduleHost.h"

ShSchedule::ShSchedule(QObject *parent)
    : QObject(parent)
{
}

ShSchedule &ShSchedule::shared()
{
    static ShSchedule *instance = new ShSchedule(nullptr);
    return *instance;
}

ShSchedule *ShSchedule::create(QQmlEngine *, QJSEngine *)
{
    ShSchedule *s = &shared();
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void ShSchedule::setHost(ShScheduleHost *host)
{
    if (m_host == host)
        return;
    // The pointer is only borrowed, so the host must outlive its use here or be replaced with null
    // first.
    m_host = host;
    emit availableChanged();
}

bool ShSchedule::available() const
{
    return m_host != nullptr;
}

QString ShSchedule::unavailableTip()
{
    return QStringLiteral("Scheduling is not available in this build");
}

void ShSchedule::open(const QVariant &date)
{
    ShScheduleHost *host = shared().m_host;
    if (!host)
        return;
    const QDateTime when = date.toDateTime();
    // A null or undefined value from QML converts to an invalid date, which reaches the host as no
    // date.
    host->openNew(when.isValid() ? std::optional<QDateTime>(when) : std::nullopt);
}

void ShSchedule::edit(const QString &meetingId, const QString &topic, const QDateTime &start, const QDateTime &end,
                      const QString &passcode)
{
    if (ShScheduleHost *host = shared().m_host)
        host->openEdit(meetingId, topic, start, end, passcode);
}
