#pragma once
// Failed sign-ins, counted per account and per client address over a sliding window. Past the
// limit a try is refused, with the seconds to wait, until the oldest counted failure has left the
// window. A try that is still being checked counts against the limit, so parallel tries gain nothing.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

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

    explicit ServiceThrottle(std::function<qint64()> nowMs);

    void setPolicy(const Policy &policy) { m_policy = policy; }

    // 0 when the try may go ahead (then settle() it), else the seconds to wait.
    qint64 admit(const QString &account, const QHostAddress &peer);
    void settle(const QString &account, const QHostAddress &peer, Outcome outcome);
    // "Too many failed sign-in attempts. Try again in 2 minutes."
    static QString waitSentence(qint64 seconds);

private:
    struct Record
    {
        QList<qint64> failures; // oldest first, at most the limit
        int pending = 0;
    };

    qint64 waitFor(QHash<QString, Record> &records, const QString &key, int limit, qint64 now);
    void settleOne(QHash<QString, Record> &records, const QString &key, int limit, bool failed, qint64 now);
    void prune(QHash<QString, Record> &records, qint64 now);
    static QString accountKey(const QString &account) { return account.trimmed().toLower(); }

    std::function<qint64()> m_nowMs;
    Policy m_policy;
    QHash<QString, Record> m_accounts;
    QHash<QString, Record> m_addresses;
};
