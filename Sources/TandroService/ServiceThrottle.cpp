#include "ServiceThrottle.h"

namespace {

// Records are swept once there are this many, so the tables stay small.
constexpr qsizetype kSweepAt = 4096;
// Tries waiting for others to settle; more are refused for a moment.
constexpr size_t kMaxWaiting = 512;

} // namespace

ServiceThrottle::ServiceThrottle(std::function<qint64()> nowMs)
    : m_nowMs(std::move(nowMs))
{
}

void ServiceThrottle::admit(const QString &account, const QHostAddress &peer, Go go)
{
    const QString key = accountKey(account);
    const QString address = peer.toString();
    qint64 wait = 0;
    switch (judge(key, address, m_nowMs(), &wait)) {
    case Verdict::Go:
        go(0);
        return;
    case Verdict::Refuse:
        go(wait);
        return;
    case Verdict::Wait:
        if (m_waiting.size() >= kMaxWaiting) {
            go(1);
            return;
        }
        m_waiting.push_back({key, address, std::move(go)});
        return;
    }
}

void ServiceThrottle::settle(const QString &account, const QHostAddress &peer, Outcome outcome)
{
    const qint64 now = m_nowMs();
    const bool failed = outcome == Outcome::Failed;
    settleOne(m_addresses, peer.toString(), m_policy.perAddress, failed, now);
    settleOne(m_accounts, accountKey(account), m_policy.perAccount, failed, now);
    if (outcome == Outcome::Succeeded)
        m_accounts[accountKey(account)].failures.clear();
    wakeWaiting();
}

QString ServiceThrottle::waitSentence(qint64 seconds)
{
    const qint64 minutes = qMax<qint64>(1, (seconds + 59) / 60);
    return minutes == 1 ? QStringLiteral("Too many failed sign-in attempts. Try again in a minute.")
                        : QStringLiteral("Too many failed sign-in attempts. Try again in %1 minutes.").arg(minutes);
}

ServiceThrottle::Verdict ServiceThrottle::judge(const QString &account, const QString &address, qint64 now,
                                                qint64 *waitSec)
{
    bool addressFull = false;
    bool accountFull = false;
    *waitSec = qMax(refusal(m_addresses, address, m_policy.perAddress, now, &addressFull),
                    refusal(m_accounts, account, m_policy.perAccount, now, &accountFull));
    if (*waitSec > 0)
        return Verdict::Refuse;
    if (addressFull || accountFull)
        return Verdict::Wait;
    ++m_addresses[address].pending;
    ++m_accounts[account].pending;
    return Verdict::Go;
}

// The seconds to wait when the failures alone reach the limit; `full` when the tries being
// checked fill what is left.
qint64 ServiceThrottle::refusal(QHash<QString, Record> &records, const QString &key, int limit, qint64 now, bool *full)
{
    if (records.size() >= kSweepAt)
        prune(records, now);
    const auto it = records.find(key);
    if (it == records.end())
        return 0;
    QList<qint64> &failures = it->failures;
    while (!failures.isEmpty() && failures.first() + m_policy.windowMs <= now)
        failures.removeFirst();
    if (failures.size() >= limit)
        return qMax<qint64>(1, (failures.first() + m_policy.windowMs - now + 999) / 1000);
    *full = failures.size() + it->pending >= limit;
    return 0;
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
        const bool stale =
            it->pending == 0 && (it->failures.isEmpty() || it->failures.last() + m_policy.windowMs <= now);
        it = stale ? records.erase(it) : std::next(it);
    }
}

void ServiceThrottle::wakeWaiting()
{
    const qint64 now = m_nowMs();
    std::deque<Waiting> still;
    std::vector<std::pair<Go, qint64>> ready;
    while (!m_waiting.empty()) {
        Waiting w = std::move(m_waiting.front());
        m_waiting.pop_front();
        qint64 wait = 0;
        const Verdict verdict = judge(w.account, w.address, now, &wait);
        if (verdict == Verdict::Wait)
            still.push_back(std::move(w));
        else
            ready.emplace_back(std::move(w.go), verdict == Verdict::Go ? 0 : wait);
    }
    m_waiting = std::move(still);
    // Called after the queue is whole again, as a callback may come back here.
    for (auto &[go, wait] : ready)
        go(wait);
}
