#pragma once
// A few threads that run requests' database work off the service's event loop, so that one
// request waiting on a lock or reading a long list holds up no other. Jobs run in the order
// posted, each on whichever thread is free; a job posts its answer back itself.

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <vector>

class QThread;

class ServiceWorkers
{
public:
    // `atExit` runs on each thread as it ends (its database connection is closed there).
    ServiceWorkers(int threads, std::function<void()> atExit);
    ~ServiceWorkers();
    ServiceWorkers(const ServiceWorkers &) = delete;
    ServiceWorkers &operator=(const ServiceWorkers &) = delete;

    // The threads start with the first job.
    void post(std::function<void()> job);
    // Lets the running jobs finish, drops the queued ones and ends the threads.
    void stop();

private:
    void loop();

    const int m_count;
    std::function<void()> m_atExit;
    QMutex m_lock;
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<QThread *> m_threads;
    bool m_stopping = false;
};
