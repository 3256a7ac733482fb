#include "ServiceWorkers.h"

#include <QThread>

ServiceWorkers::ServiceWorkers(int threads, std::function<void()> atExit)
    : m_count(qMax(1, threads))
    , m_atExit(std::move(atExit))
{
}

ServiceWorkers::~ServiceWorkers()
{
    stop();
}

void ServiceWorkers::post(std::function<void()> job)
{
    QMutexLocker locked(&m_lock);
    if (m_stopping)
        return;
    m_jobs.push_back(std::move(job));
    if (m_threads.empty()) {
        for (int i = 0; i < m_count; ++i) {
            QThread *thread = QThread::create([this] { loop(); });
            thread->setObjectName(QStringLiteral("service-worker-%1").arg(i + 1));
            m_threads.push_back(thread);
            thread->start();
        }
    }
    m_wake.wakeOne();
}

void ServiceWorkers::stop()
{
    std::vector<QThread *> threads;
    {
        QMutexLocker locked(&m_lock);
        m_stopping = true;
        m_jobs.clear();
        threads.swap(m_threads);
        m_wake.wakeAll();
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
}

void ServiceWorkers::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            QMutexLocker locked(&m_lock);
            while (m_jobs.empty() && !m_stopping)
                m_wake.wait(&m_lock);
            if (m_stopping)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    if (m_atExit)
        m_atExit();
}
