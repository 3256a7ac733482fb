/*
 * line() stamps and encodes the text on the calling thread, then queues it for a single worker
 * that appends the entries to the log file in order. One mutex guards the pending lines and the
 * stop and busy flags, and it is released during the file write, so that callers do not wait for
 * the disk. The queue and its thread start on first use.
 */
#include "TdxLog.h"

#include "TdxPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// One writer thread plays the serial queue: lines land in the order they were queued.
class LogQueue
{
public:
    LogQueue()
        : m_worker([this] { work(); })
    {
    }

    // The worker leaves its loop only when nothing is pending, so the join also waits until the
    // remaining lines have been handled.
    ~LogQueue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    void push(QByteArray line)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(std::move(line));
        }
        m_wake.notify_all();
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        // An empty queue is not enough: the last line may be off the queue but still on its way to
        // the file, which m_busy shows.
        m_idle.wait(lock, [this] { return m_pending.empty() && !m_busy; });
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
            if (m_pending.empty() && m_stop)
                return;
            QByteArray line = std::move(m_pending.front());
            m_pending.pop_front();
            m_busy = true;
            lock.unlock();
            append(line);
            lock.lock();
            m_busy = false;
            if (m_pending.empty())
                m_idle.notify_all();
        }
    }

    void append(const QByteArray &line)
    {
        if (m_path.isEmpty()) {
            TdxPaths::ensureDir(TdxPaths::logsDir());
            m_path = TdxPaths::logFile();
        }
        QFile file(m_path);
        // Failures lose at most this line; nobody is told.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<QByteArray> m_pending;
    bool m_stop = false;
    bool m_busy = false;
    QString m_path; // worker thread only
    // Declared last, so that the mutex, the conditions and the flags exist before the thread that
    // uses them starts.
    std::thread m_worker;
};

LogQueue &queue()
{
    static LogQueue q;
    return q;
}

} // namespace

QString TdxLog::stamp(const QDateTime &when)
{
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

void TdxLog::line(const QString &text)
{
    const QString entry = stamp(QDateTime::currentDateTimeUtc()) + QLatin1Char(' ') + text + QLatin1Char('\n');
    queue().push(entry.toUtf8());
}

void TdxLog::flush()
{
    queue().flush();
}
