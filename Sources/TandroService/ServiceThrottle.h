#pragma once
// Failed guesses (sign-in passwords, meeting passcodes), counted over a sliding window for an
// account (or meeting) and a client address together, and more loosely for each of them alone.
// A few failures are free; past them each try waits a back-off that doubles with every further
// failure up to a bound, so a guesser slows to a crawl while nobody is ever locked out for long:
// an honest user at another address is not held by a guesser's failures at all. Tries still being
// checked count against the free ones: one past them waits for their outcome instead of starting,
// so parallel tries gain nothing and honest ones are only delayed. Safe to use from any thread;
// `go` is never called with the throttle's lock held.
//
// The account's own rule binds the addresses that failed on it. An address new to it answers to
// a second rule instead, over the failures of such new addresses only: guessers spread over
// many addresses use up both (the bound on guesses is the two together), but one lone guessing
// address never locks out everyone else. An address that gave the right secret lately and has
// not failed since is known: it answers to neither, so a guesser who takes a new address for
// every try never holds up the people who came in from theirs before. A trusted try (a signed-in
// member of the academy for its meeting) answers to neither either, only to its own pair and
// address rules.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

class ServiceThrottle
{
public:
    // One scope's rule: `free` failures within the window cost nothing; the next waits a second,
    // each further one twice as long as the one before, at most `maxWaitMs`. free < 0: no rule.
    struct Rule
    {
        int free = -1;
        qint64 maxWaitMs = 0;
        qint64 windowMs = 60 * 60 * 1000;
    };
    struct Policy
    {
        Rule pair{5, 15 * 60 * 1000};     // the account at one address
        Rule account{100, 60 * 1000};     // the account from addresses that failed on it
        Rule address{20, 60 * 1000};      // one address across accounts
        Rule fresh{100, 60 * 1000};       // the account from addresses new to it
        qint64 knownMs = 30LL * 24 * 3600 * 1000; // how long a right secret makes its address known
    };
    enum class Outcome { Succeeded, Failed, Unknown }; // Unknown: the check itself could not run
    // 0: go ahead, then settle() the try; otherwise the seconds to wait.
    using Go = std::function<void(qint64 waitSec)>;

    explicit ServiceThrottle(std::function<qint64()> nowMs);
    ServiceThrottle(std::function<qint64()> nowMs, const Policy &policy);

    void setPolicy(const Policy &policy)
    {
        QMutexLocker locked(&m_lock);
        m_policy = policy;
    }

    // Calls `go` now, or once the tries it waits for have settled.
    void admit(const QString &account, const QHostAddress &peer, Go go, bool trusted = false);
    void settle(const QString &account, const QHostAddress &peer, Outcome outcome, bool trusted = false);
    // For checks that finish at once: the seconds to wait (nothing counted then), or 0 after
    // the outcome `check` gives has been counted.
    qint64 tryNow(const QString &account, const QHostAddress &peer, const std::function<Outcome()> &check,
                  bool trusted = false);
    // "Too many failed sign-in attempts. Try again in 2 minutes."
    static QString waitSentence(qint64 seconds);
    // "a second", "20 seconds", "a minute", "5 minutes".
    static QString inTime(qint64 seconds);

private:
    struct Record
    {
        QList<qint64> failures; // oldest first
        int pending = 0;
    };
    struct Waiting
    {
        QString account;
        QString address;
        Go go;
        bool trusted = false;
    };
    struct Scope
    {
        QHash<QString, Record> *records;
        QString key;
        const Rule *rule;
    };
    enum class Verdict { Go, Wait, Refuse };

    // Every scope of a try; pending tries are counted in all of them.
    QList<Scope> scopes(const QString &account, const QString &address);
    // The scopes whose rules a try answers to now.
    QList<Scope> rulesFor(const QString &account, const QString &address, bool trusted, qint64 now);
    bool hasFailed(const QString &account, const QString &address, qint64 now);
    bool isKnown(const QString &account, const QString &address, qint64 now) const;
    void noteKnown(const QString &account, const QString &address, qint64 now);
    Verdict judge(const QString &account, const QString &address, qint64 now, qint64 *waitSec, bool trusted = false);
    qint64 refusal(const Scope &scope, qint64 now, bool *full);
    void settleOne(const Scope &scope, bool failed, qint64 now);
    void prune(QHash<QString, Record> &records, qint64 windowMs, qint64 now);
    // The waiting tries that may go on now, each with its wait; the caller calls them unlocked.
    std::vector<std::pair<Go, qint64>> wakeWaiting();
    void settleLocked(const QString &key, const QString &address, Outcome outcome, bool trusted);
    static QString accountKey(const QString &account) { return account.trimmed().toLower(); }

    std::function<qint64()> m_nowMs;
    QMutex m_lock;
    Policy m_policy;
    QHash<QString, Record> m_pairs;
    QHash<QString, Record> m_accounts;
    QHash<QString, Record> m_addresses;
    QHash<QString, Record> m_fresh;
    QHash<QString, qint64> m_known; // account and address: when the right secret last came from there
    std::deque<Waiting> m_waiting;
};
