#include "ServiceThrottle.h"

#include <algorithm>

namespace {

// Records are swept once there are this many, so the tables stay small.
constexpr qsizetype kSweepAt = 4096;
// Tries waiting for others to settle; more are refused for a moment.
constexpr size_t kMaxWaiting = 512;
// Failures kept past the free ones; the back-off has reached any sensible bound by then.
constexpr int kKeptPastFree = 30;
// Known addresses kept; past it the oldest are forgotten and answer as new ones again.
constexpr qsizetype kMaxKnown = 65536;

qint64 backOffMs(const ServiceThrottle::Rule &rule, qsizetype failures)
{
    const qsizetype past = failures - rule.free;
    if (past < 0)
        return 0;
    return qMin<qint64>(rule.maxWaitMs, qint64(1000) << qMin<qsizetype>(past, kKeptPastFree));
}

} // namespace

ServiceThrottle::ServiceThrottle(std::function<qint64()> nowMs)
    : ServiceThrottle(std::move(nowMs), Policy())
{
}

ServiceThrottle::ServiceThrottle(std::function<qint64()> nowMs, const Policy &policy)
    : m_nowMs(std::move(nowMs))
    , m_policy(policy)
{
}

QList<ServiceThrottle::Scope> ServiceThrottle::scopes(const QString &account, const QString &address)
{
    QList<Scope> out;
    if (m_policy.pair.free >= 0)
        out.append({&m_pairs, account + QLatin1Char('\n') + address, &m_policy.pair});
    if (m_policy.account.free >= 0)
        out.append({&m_accounts, account, &m_policy.account});
    if (m_policy.address.free >= 0)
        out.append({&m_addresses, address, &m_policy.address});
    if (m_policy.fresh.free >= 0)
        out.append({&m_fresh, account, &m_policy.fresh});
    return out;
}

bool ServiceThrottle::hasFailed(const QString &account, const QString &address, qint64 now)
{
    const auto it = m_pairs.constFind(account + QLatin1Char('\n') + address);
    return it != m_pairs.cend() && !it->failures.isEmpty() && it->failures.last() + m_policy.pair.windowMs > now;
}

bool ServiceThrottle::isKnown(const QString &account, const QString &address, qint64 now) const
{
    const auto it = m_known.constFind(account + QLatin1Char('\n') + address);
    return it != m_known.cend() && *it + m_policy.knownMs > now;
}

void ServiceThrottle::noteKnown(const QString &account, const QString &address, qint64 now)
{
    if (m_known.size() >= kMaxKnown) {
        m_known.removeIf([&](const auto &it) { return it.value() + m_policy.knownMs <= now; });
        // Still full: the older half goes.
        if (m_known.size() >= kMaxKnown) {
            QList<qint64> times = m_known.values();
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            const qint64 median = times.at(times.size() / 2);
            m_known.removeIf([&](const auto &it) { return it.value() <= median; });
        }
    }
    m_known.insert(account + QLatin1Char('\n') + address, now);
}

QList<ServiceThrottle::Scope> ServiceThrottle::rulesFor(const QString &account, const QString &address, bool trusted,
                                                        qint64 now)
{
    QList<Scope> out = scopes(account, address);
    const bool failedHere = hasFailed(account, address, now);
    const bool known = !failedHere && isKnown(account, address, now);
    out.removeIf([&](const Scope &scope) {
        if (scope.records == &m_accounts)
            return trusted || !failedHere;
        if (scope.records == &m_fresh)
            return trusted || failedHere || known;
        return false;
    });
    return out;
}

void ServiceThrottle::admit(const QString &account, const QHostAddress &peer, Go go, bool trusted)
{
    const QString key = accountKey(account);
    const QString address = peer.toString();
    const qint64 now = m_nowMs();
    qint64 wait = 0;
    {
        QMutexLocker locked(&m_lock);
        switch (judge(key, address, now, &wait, trusted)) {
        case Verdict::Go:
            break;
        case Verdict::Refuse:
            break;
        case Verdict::Wait:
            if (m_waiting.size() >= kMaxWaiting) {
                wait = 1;
                break;
            }
            m_waiting.push_back({key, address, std::move(go), trusted});
            return;
        }
    }
    go(wait);
}

void ServiceThrottle::settle(const QString &account, const QHostAddress &peer, Outcome outcome, bool trusted)
{
    std::vector<std::pair<Go, qint64>> ready;
    {
        QMutexLocker locked(&m_lock);
        settleLocked(accountKey(account), peer.toString(), outcome, trusted);
        ready = wakeWaiting();
    }
    // A callback may come back here.
    for (auto &[go, wait] : ready)
        go(wait);
}

void ServiceThrottle::settleLocked(const QString &key, const QString &address, Outcome outcome, bool trusted)
{
    const qint64 now = m_nowMs();
    const bool failed = outcome == Outcome::Failed;
    // A new address's failure counts for the new ones; a trusted one for neither account rule.
    const bool failedHere = hasFailed(key, address, now);
    const bool known = !failedHere && isKnown(key, address, now);
    for (const Scope &scope : scopes(key, address)) {
        const bool counts = scope.records == &m_accounts ? !trusted
                            : scope.records == &m_fresh  ? !trusted && !failedHere && !known
                                                         : true;
        settleOne(scope, failed && counts, now);
    }
    if (outcome == Outcome::Succeeded) {
        // The right secret from this address: its own guesses are forgiven, and it is known now.
        m_pairs[key + QLatin1Char('\n') + address].failures.clear();
        noteKnown(key, address, now);
    }
}

qint64 ServiceThrottle::tryNow(const QString &account, const QHostAddress &peer, const std::function<Outcome()> &check,
                               bool trusted)
{
    const qint64 now = m_nowMs();
    qint64 wait = 0;
    {
        QMutexLocker locked(&m_lock);
        switch (judge(accountKey(account), peer.toString(), now, &wait, trusted)) {
        case Verdict::Refuse:
            return wait;
        case Verdict::Wait:
            return 1; // another try of the same is still being checked
        case Verdict::Go:
            break;
        }
    }
    settle(account, peer, check(), trusted);
    return 0;
}

QString ServiceThrottle::waitSentence(qint64 seconds)
{
    return QStringLiteral("Too many failed sign-in attempts. Try again in %1.").arg(inTime(seconds));
}

QString ServiceThrottle::inTime(qint64 seconds)
{
    if (seconds < 60)
        return seconds <= 1 ? QStringLiteral("a second") : QStringLiteral("%1 seconds").arg(seconds);
    const qint64 minutes = (seconds + 59) / 60;
    return minutes == 1 ? QStringLiteral("a minute") : QStringLiteral("%1 minutes").arg(minutes);
}

ServiceThrottle::Verdict ServiceThrottle::judge(const QString &account, const QString &address, qint64 now,
                                                qint64 *waitSec, bool trusted)
{
    bool full = false;
    *waitSec = 0;
    for (const Scope &scope : rulesFor(account, address, trusted, now))
        *waitSec = qMax(*waitSec, refusal(scope, now, &full));
    if (*waitSec > 0)
        return Verdict::Refuse;
    if (full)
        return Verdict::Wait;
    for (const Scope &scope : scopes(account, address))
        ++(*scope.records)[scope.key].pending;
    return Verdict::Go;
}

// The seconds left of the scope's back-off; `full` when tries being checked may use up what is free.
qint64 ServiceThrottle::refusal(const Scope &scope, qint64 now, bool *full)
{
    QHash<QString, Record> &records = *scope.records;
    if (records.size() >= kSweepAt)
        prune(records, scope.rule->windowMs, now);
    const auto it = records.find(scope.key);
    if (it == records.end())
        return 0;
    QList<qint64> &failures = it->failures;
    while (!failures.isEmpty() && failures.first() + scope.rule->windowMs <= now)
        failures.removeFirst();
    if (!failures.isEmpty()) {
        const qint64 until = failures.last() + backOffMs(*scope.rule, failures.size());
        if (until > now)
            return qMax<qint64>(1, (until - now + 999) / 1000);
    }
    if (it->pending > 0 && failures.size() + it->pending >= scope.rule->free)
        *full = true;
    return 0;
}

void ServiceThrottle::settleOne(const Scope &scope, bool failed, qint64 now)
{
    Record &record = (*scope.records)[scope.key];
    record.pending = qMax(0, record.pending - 1);
    if (!failed)
        return;
    record.failures.append(now);
    while (record.failures.size() > scope.rule->free + kKeptPastFree)
        record.failures.removeFirst();
}

void ServiceThrottle::prune(QHash<QString, Record> &records, qint64 windowMs, qint64 now)
{
    for (auto it = records.begin(); it != records.end();) {
        const bool stale = it->pending == 0 && (it->failures.isEmpty() || it->failures.last() + windowMs <= now);
        it = stale ? records.erase(it) : std::next(it);
    }
}

std::vector<std::pair<ServiceThrottle::Go, qint64>> ServiceThrottle::wakeWaiting()
{
    const qint64 now = m_nowMs();
    std::deque<Waiting> still;
    std::vector<std::pair<Go, qint64>> ready;
    while (!m_waiting.empty()) {
        Waiting w = std::move(m_waiting.front());
        m_waiting.pop_front();
        qint64 wait = 0;
        const Verdict verdict = judge(w.account, w.address, now, &wait, w.trusted);
        if (verdict == Verdict::Wait)
            still.push_back(std::move(w));
        else
            ready.emplace_back(std::move(w.go), verdict == Verdict::Go ? 0 : wait);
    }
    m_waiting = std::move(still);
    return ready;
}
