/*
 * Runs posted jobs on two groups of threads, each with its own queue, under a single mutex. The
 * first post() starts the threads of both lanes, and each then takes jobs in loop() until stop()
 * sets the flag, wakes the sleepers and joins them.
 */
#include "ServiceWorkers.h"

#include <QThread>

ServiceWorkers::ServiceWorkers(int readThreads, int changeThreads, std::function<void()> atExit)
    : m_atExit(std::move(atExit))
{
    m_lanes[int(Lane::Reads)].threads = qMax(1, readThreads);
    m_lanes[int(Lane::Changes)].threads = qMax(1, changeThreads);
}

ServiceWorkers::~ServiceWorkers()
{
    stop();
}

void ServiceWorkers::setLimit(int jobs)
{
    QMutexLocker locked(&m_lock);
    m_limit = qMax(1, jobs);
}

bool ServiceWorkers::post(Lane lane, std::function<void()> job)
{
    QMutexLocker locked(&m_lock);
    Queue &queue = m_lanes[int(lane)];
    // Running jobs count as well as waiting ones: with a limit of 2, one running and one queued,
    // the next post is refused.
    if (m_stopping || qsizetype(queue.jobs.size()) + queue.running >= m_limit)
        return false;
    queue.jobs.push_back(std::move(job));
    if (m_threads.empty()) {
        int n = 0;
        for (Queue &q : m_lanes) {
            for (int i = 0; i < q.threads; ++i) {
                QThread *thread = QThread::create([this, &q] { loop(q); });
                thread->setObjectName(QStringLiteral("service-worker-%1").arg(++n));
                m_threads.push_back(thread);
                thread->start();
            }
        }
    }
    queue.wake.wakeOne();
    return true;
}

void ServiceWorkers::stop()
{
    std::vector<QThread *> threads;
    {
        QMutexLocker locked(&m_lock);
        m_stopping = true;
        for (Queue &q : m_lanes) {
            q.jobs.clear();
            q.wake.wakeAll();
        }
        // The list is taken under the lock but joined outside it, since a thread needs that lock
        // to leave loop(). A second stop() finds it empty.
        threads.swap(m_threads);
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
}

void ServiceWorkers::loop(Queue &queue)
{
    for (;;) {
        std::function<void()> job;
        {
            QMutexLocker locked(&m_lock);
            while (queue.jobs.empty() && !m_stopping)
                queue.wake.wait(&m_lock);
            if (m_stopping)
                break;
            job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
            ++queue.running;
        }
        job();
        // The job's captures go before it counts as done.
        job = nullptr;
        QMutexLocker locked(&m_lock);
        --queue.running;
    }
    if (m_atExit)
        m_atExit();
}
