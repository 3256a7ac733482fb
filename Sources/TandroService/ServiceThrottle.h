#pragma once
// Failed sign-ins, counted per account and per client address over a sliding window. Past the
// limit a try is refused, with the seconds to wait, until the oldest counted failure has left the
// window. Tries still being checked count against the limit: one past them waits for their
// outcome instead of starting, so parallel tries gain nothing and honest ones are only delayed.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

class ServiceThrottle
{
public:
    struct Policy
    {
        int perAccount = 5;
        int perAddress = 20;
        qint64 windowMs = 10 * 60 * 1000;
    };
    enum class Outcome { Succeeded, Failed, Unknown }; // Unknown: the check itself could not run
    // 0: go ahead, then settle() the try; otherwise the seconds to wait.
    using Go = std::function<void(qint64 waitSec)>;

    explicit ServiceThrottle(std::function<qint64()> nowMs);

    void setPolicy(const Policy &policy) { m_policy = policy; }

    // Calls `go` now, or once the tries it waits for have settled.
    void admit(const QString &account, const QHostAddress &peer, Go go);
    void settle(const QString &account, const QHostAddress &peer, Outcome outcome);
    // "Too many failed sign-in attempts. Try again in 2 minutes."
    static QString waitSentence(qint64 seconds);

private:
    struct Record
    {
        QList<qint64> failures; // oldest first, at most the limit
        int pending = 0;
    };
    struct Waiting
    {
        QString account;
        QString address;
        Go go;
    };
    enum class Verdict { Go, Wait, Refuse };

    Verdict judge(const QString &account, const QString &address, qint64 now, qint64 *waitSec);
    qint64 refusal(QHash<QString, Record> &records, const QString &key, int limit, qint64 now, bool *full);
    void settleOne(QHash<QString, Record> &records, const QString &key, int limit, bool failed, qint64 now);
    void prune(QHash<QString, Record> &records, qint64 now);
    void wakeWaiting();
    static QString accountKey(const QString &account) { return account.trimmed().toLower(); }

    std::function<qint64()> m_nowMs;
    Policy m_policy;
    QHash<QString, Record> m_accounts;
    QHash<QString, Record> m_addresses;
    std::deque<Waiting> m_waiting;
};
