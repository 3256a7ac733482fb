#pragma once
// A few threads that run requests' database work off the service's event loop, so that one
// request waiting on a lock or reading a long list holds up no other. Two lanes: changes (SQLite
// takes one writer at a time, so more threads there would only wait for each other's lock) and
// reads, so that writes waiting on a lock never hold a read up. Jobs of a lane run in the order
// posted, each on whichever of its threads is free; a job posts its answer back itself.

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <vector>

class QThread;

class ServiceWorkers
{
public:
    enum class Lane { Reads, Changes };

    // `atExit` runs on each thread as it ends (its database connection is closed there).
    ServiceWorkers(int readThreads, int changeThreads, std::function<void()> atExit);
    ~ServiceWorkers();
    ServiceWorkers(const ServiceWorkers &) = delete;
    ServiceWorkers &operator=(const ServiceWorkers &) = delete;

    // Jobs a lane holds at most, running and waiting; past it post() refuses.
    void setLimit(int jobs);
    // The threads start with the first job. False when the lane is full or stopping.
    bool post(Lane lane, std::function<void()> job);
    // Lets the running jobs finish, drops the queued ones and ends the threads.
    void stop();

private:
    struct Queue
    {
        int threads = 1;
        std::deque<std::function<void()>> jobs;
        int running = 0;
        QWaitCondition wake;
    };
    void loop(Queue &queue);

    std::function<void()> m_atExit;
    QMutex m_lock;
    Queue m_lanes[2];
    std::vector<QThread *> m_threads;
    int m_limit = 256;
    bool m_stopping = false;
};
