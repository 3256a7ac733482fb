#include "ServiceThrottle.h"

namespace {

// Records are swept once there are this many, so the tables stay small.
constexpr qsizetype kSweepAt = 4096;

} // namespace

ServiceThrottle::ServiceThrottle(std::function<qint64()> nowMs)
    : m_nowMs(std::move(nowMs))
{
}

qint64 ServiceThrottle::admit(const QString &account, const QHostAddress &peer)
{
    const qint64 now = m_nowMs();
    const QString address = peer.toString();
    const qint64 wait = qMax(waitFor(m_addresses, address, m_policy.perAddress, now),
                             waitFor(m_accounts, accountKey(account), m_policy.perAccount, now));
    if (wait > 0)
        return wait;
    ++m_addresses[address].pending;
    ++m_accounts[accountKey(account)].pending;
    return 0;
}

void ServiceThrottle::settle(const QString &account, const QHostAddress &peer, Outcome outcome)
{
    const qint64 now = m_nowMs();
    const bool failed = outcome == Outcome::Failed;
    settleOne(m_addresses, peer.toString(), m_policy.perAddress, failed, now);
    settleOne(m_accounts, accountKey(account), m_policy.perAccount, failed, now);
    if (outcome == Outcome::Succeeded)
        m_accounts[accountKey(account)].failures.clear();
}

QString ServiceThrottle::waitSentence(qint64 seconds)
{
    const qint64 minutes = qMax<qint64>(1, (seconds + 59) / 60);
    return minutes == 1 ? QStringLiteral("Too many failed sign-in attempts. Try again in a minute.")
                        : QStringLiteral("Too many failed sign-in attempts. Try again in %1 minutes.").arg(minutes);
}

qint64 ServiceThrottle::waitFor(QHash<QString, Record> &records, const QString &key, int limit, qint64 now)
{
    if (records.size() >= kSweepAt)
        prune(records, now);
    const auto it = records.find(key);
    if (it == records.end())
        return 0;
    QList<qint64> &failures = it->failures;
    while (!failures.isEmpty() && failures.first() + m_policy.windowMs <= now)
        failures.removeFirst();
    if (failures.size() + it->pending < limit)
        return 0;
    // Tries still being checked settle within moments.
    if (failures.isEmpty())
        return 1;
    return qMax<qint64>(1, (failures.first() + m_policy.windowMs - now + 999) / 1000);
}

void ServiceThrottle::settleOne(QHash<QString, Record> &records, const QString &key, int limit, bool failed, qint64 now)
{
    Record &record = records[key];
    record.pending = qMax(0, record.pending - 1);
    if (!failed)
        return;
    record.failures.append(now);
    while (record.failures.size() > limit)
        record.failures.removeFirst();
}

void ServiceThrottle::prune(QHash<QString, Record> &records, qint64 now)
{
    for (auto it = records.begin(); it != records.end();) {
        const bool stale = it->pending == 0 &&
                           (it->failures.isEmpty() || it->failures.last() + m_policy.windowMs <= now);
        it = stale ? records.erase(it) : std::next(it);
    }
}
